#include "tools/oltrane/console.h"
#include "tools/oltrane/module_data.h"
#include "tools/oltrane/oltrane_main.h"

#include <exception>
#include <new>
#include <string>

int main(int argc, char** argv) {
    try {
        return OLTRANE_MAIN(argc, argv);
    } catch (const std::bad_alloc&) {
        SAY("Sorry, out of memory: the polygon data is too large for this computer");
    } catch (const std::exception& error) {
        SAY(std::string("Sorry, the run failed: ") + error.what());
    }
    STOP_MEM();
}
