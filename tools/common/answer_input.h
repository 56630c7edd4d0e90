// The answers of a console program come on standard input, usually from an answer file.
#pragma once

#include "platform/name_replacement.h"

#include <istream>

// Standard input as a console program reads its answers from it: before each read every
// line the program has printed (through stdio or std::cout) is on the screen, so that each
// prompt is shown before the program waits for its answer, also when the output is a pipe.
std::istream& CONSOLE_ANSWERS();

// Notes the file that standard input reads from, when it is a regular file, as one of the
// run's inputs (NOTE_INPUT_FILE): no output of the run, diagnostics included, is ever
// written over the answers, by any name or link.
void NOTE_ANSWER_INPUT();

// Who chose a file name read as an answer (platform/name_replacement.h): the user, when it
// was typed at a prompt on a terminal; a name read from an answer file or a pipe (as the
// window's runs read theirs, from a file in the project folder that the folder's other
// writers may change) is one the program found, and is written as a derived name.
platform::NameOrigin ANSWERED_NAME_ORIGIN();
