// The pass over the .cut control file: the open file, the current line split into words,
// and the values that the keyword handlers hand to the main program. Every keyword handler
// receives the pass; block keywords read their further lines through READ_CONTROL_LINE.
#pragma once

#include "tools/common/line_splitter.h"

#include <istream>
#include <string>

struct ControlPass {
    std::istream* in = nullptr; // the control file
    std::string fileName;       // its name, for messages
    long lineNumber = 0;        // number of the line last read

    std::string wholeLine; // the line last read, without its line end
    std::string LINE888;   // its first 888 characters
    WordTable CHWK;        // its words, as SPLIT_LINE leaves them
    int N = 0;             // number of words
    int continuation = 0;  // 1 when the line ended with " &&"

    // Set by gdstxt_file: the polygon file and the sizes of its listed layers.
    std::string FIL1;
    bool gdstxtRead = false;
    int MAX_LAYER = 1;
    int MAX_POL = 1;
    int MAX_PNT_POL = 3;
    int MAX_PNT = 0;
};

// Reads the next line of the control file into wholeLine and LINE888 (a trailing "\r" is
// dropped); false at the end of the file.
bool READ_CONTROL_LINE(ControlPass& pass);

// Splits LINE888 into CHWK and N (first word at index 1, at most 299 words of 68 characters).
void SPLIT_LINE(ControlPass& pass);

// While the line last split ends with " &&", reads the next line and puts its words after
// those gathered so far (a blank line adds none); the end of the file stops the run.
void GATHER_CONTINUATION_LINES(ControlPass& pass);

// Splits the whole line with words of any length (for file names).
void SPLIT_LINE_LONG_WORDS(ControlPass& pass);

// Word i of the line as a text (file names, materials, tags, switches); a missing word stops
// the run with a message that names the line.
const std::string& TEXT_WORD(ControlPass& pass, int i);

// Word i of the line read as a real / an integer; a missing or unreadable value word stops
// the run with a message that names the line.
double REAL_WORD(ControlPass& pass, int i);
int INT_WORD(ControlPass& pass, int i);

// Stops the run unless gdstxt_file has created the per-layer tables.
void NEED_LAYER_TABLES(ControlPass& pass, const std::string& keyword);

// Stops the run unless the layer lies within the per-layer tables (0..MAX_LAYER).
void CHECK_TABLE_LAYER(ControlPass& pass, int layer);

// Stops the run unless the layer number lies within 0..65535, the layer numbers of GDSII.
void CHECK_LAYER_NUMBER(ControlPass& pass, int layer);

// Stops the run at the end of the file inside a block that `closing` would have ended.
[[noreturn]] void END_OF_FILE_IN_BLOCK(ControlPass& pass, const std::string& block,
                                       const std::string& closing);

// Prints "Sorry, " + text, names the current line and stops the run (STOP_MEM).
[[noreturn]] void CONTROL_FILE_ERROR(ControlPass& pass, const std::string& text);

// The first k characters of the line equal the keyword (k = the keyword's length).
bool LINE_STARTS_WITH(const std::string& line, const std::string& keyword);

// The line, blank-padded, equals the text exactly (nothing before it, only blanks after).
bool LINE_IS(const std::string& line, const std::string& text);
