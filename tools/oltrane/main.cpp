#include "tools/oltrane/oltrane_main.h"

int main(int argc, char** argv) {
    return OLTRANE_MAIN(argc, argv);
}
