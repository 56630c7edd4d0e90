/*
 * Hands out a word as text, stopping the run when the line is too short.
 */
#include "tools/oltrane/control_words.h"

const std::string& TEXT_WORD(ControlPass& pass, int i) {
    if (i > pass.N)
        CONTROL_FILE_ERROR(pass, "a value is missing after \"" + pass.CHWK[i - 1] + "\"");
    return pass.CHWK[i];
}
