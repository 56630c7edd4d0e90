#include "tools/setup/setup_console.h"

#include "tools/common/answer_input.h"
#include "tools/common/output_file.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>

void Say(const std::string& text) {
    std::cout << ' ' << text << '\n' << std::flush;
}

int RunSetupProgram(void (*mainRoutine)(), std::initializer_list<std::string_view> markers) {
    try {
        NOTE_ANSWER_INPUT();
        mainRoutine();
    } catch (const SetupStop& stop) {
        for (const std::string& line : stop.lines)
            Say(line);
        return 1;
    } catch (const std::bad_alloc&) {
        Say("Error: not enough memory for these answers.");
        return 1;
    } catch (const std::exception& error) {
        Say(std::string("Error: ") + error.what());
        return 1;
    }
    KEEP_OUTPUT_FILES(markers);
    return 0;
}
