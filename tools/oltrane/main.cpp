/*
 * Runs OLTRANE_MAIN through RUN_CONVERTER_PROGRAM, whose result becomes the exit status.
 */
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/oltrane_main.h"

int main(int argc, char** argv) {
    return RUN_CONVERTER_PROGRAM([&] { return OLTRANE_MAIN(argc, argv); });
}
