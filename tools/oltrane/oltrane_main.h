// The converter's main program: arguments, banner, the three answers on standard input,
// the control-file pre-scan and pass, and the stages in their fixed order.
#pragma once

int OLTRANE_MAIN(int argc, char** argv);
