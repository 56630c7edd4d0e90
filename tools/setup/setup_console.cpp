/*
 * Runs a tool's main routine inside RUN_GUARDED and turns its outcome into an exit status, with
 * messages going out through Say.
 */
#include "tools/setup/setup_console.h"

#include "tools/common/answer_input.h"
#include "tools/common/output_file.h"
#include "tools/common/program_stop.h"

#include <iostream>
#include <string>

void Say(const std::string& text) {
    std::cout << ' ' << text << '\n' << std::flush;
}

int RunSetupProgram(void (*mainRoutine)(), std::initializer_list<std::string_view> markers) {
    return RUN_GUARDED(
        [mainRoutine, markers] {
            try {
                NOTE_ANSWER_INPUT();
                mainRoutine();
            } catch (const SetupStop& stop) {
                for (const std::string& line : stop.lines)
                    Say(line);
                return 1;
            }
            // Reached only when the main routine returned normally; a stop has left with status 1
            // before this.
            KEEP_OUTPUT_FILES(markers);
            return 0;
        },
        [](const std::string& reason) { Say("Error: " + reason); });
}
