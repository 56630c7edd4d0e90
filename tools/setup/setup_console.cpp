#include "tools/setup/setup_console.h"

#include "tools/common/answer_input.h"
#include "tools/common/interrupted_runs.h"
#include "tools/common/output_file.h"
#include "tools/common/program_stop.h"

#include <iostream>
#include <string>

void Say(const std::string& text) {
    std::cout << ' ' << text << '\n' << std::flush;
}

int RunSetupProgram(void (*mainRoutine)()) {
    FINISH_INTERRUPTED_RUNS();
    return RUN_GUARDED(
        [mainRoutine] {
            try {
                NOTE_ANSWER_INPUT();
                mainRoutine();
            } catch (const SetupStop& stop) {
                for (const std::string& line : stop.lines)
                    Say(line);
                return 1;
            }
            KEEP_OUTPUT_FILES();
            return 0;
        },
        [](const std::string& reason) { Say("Error: " + reason); });
}
