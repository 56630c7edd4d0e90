// skellan's three questions and the checks of each answer.
#pragma once

#include "platform/input_file.h"
#include "tools/common/free_format_input.h"

#include <string>

// The answers as the checks leave them.
struct SkellanAnswers {
    std::string inputName;       // the 3D main input, normalised
    platform::InputStream input; // that file, open once it is checked
    std::string segmentText;     // the second answer as read
    int segmentNumber = 0;       // the z-segment to extract, at least 1
    std::string outputName;      // the 2D deck to write, normalised
};

// The answer of one question: a single free-format text value (blank for a null value).
// Stops with a message when the input has ended.
std::string ReadAnswer(FreeFormatInput& input);

// The answer of a question for a file name: the whole line without the blanks around it,
// so that a name keeps its blanks, commas and folders ("my deck.in", "decks/out.in"). A
// name in apostrophes or double quotes is read as a quoted free-format text; a line that
// begins with a comma gives a blank name. Empty lines are skipped. Stops with a message
// when the input has ended.
std::string ReadNameAnswer(FreeFormatInput& input);

// Normalises the input name and opens the file: a name that is no readable regular file
// stops the run before the next question.
void CHECK_INPUT_FILE(SkellanAnswers& answers);

// Turns the segment text into the segment number and checks it against "zmesh.zst".
void READ_SEGMENT_NUMBER(SkellanAnswers& answers);

// Asks for, normalises and checks the output name.
void ASK_OUTPUT_FILE(FreeFormatInput& input, SkellanAnswers& answers);
