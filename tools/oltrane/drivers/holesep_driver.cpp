// Trial run of the hole separation on "tmp.txt" in the current folder.
#include "tools/oltrane/holesep_run.h"

int main() {
    oltrane::TMPTEST();
    return 0;
}
