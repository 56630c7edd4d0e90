// The answers of a console program come on standard input, usually from an answer file.
#pragma once

// Notes the file that standard input reads from, when it is a regular file, as one of the
// run's inputs (NOTE_INPUT_FILE): no output of the run, diagnostics included, is ever
// written over the answers, by any name or link.
void NOTE_ANSWER_INPUT();
