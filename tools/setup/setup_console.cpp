#include "tools/setup/setup_console.h"

#include <iostream>
#include <new>

void Say(const std::string& text) {
    std::cout << ' ' << text << '\n' << std::flush;
}

int RunSetupProgram(void (*mainRoutine)()) {
    try {
        mainRoutine();
    } catch (const SetupStop& stop) {
        for (const std::string& line : stop.lines)
            Say(line);
        return 1;
    } catch (const std::bad_alloc&) {
        Say("Error: not enough memory for these answers.");
        return 1;
    }
    return 0;
}
