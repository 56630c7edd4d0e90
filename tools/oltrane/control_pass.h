// The pass over the .cut control file: the open file, the current line split into words,
// and the values that the keyword handlers hand to the main program. Every keyword handler
// receives the pass; block keywords read their further lines through READ_CONTROL_LINE.
#pragma once

#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "tools/common/line_splitter.h"

#include <memory>
#include <string>

class PolygonFile;

struct ControlPass {
    std::unique_ptr<platform::LineReader> lines; // the control file's lines
    std::string fileName;                        // its name, for messages
    long lineNumber = 0;                         // number of the line last read

    // The line last read, without its line end; of a line longer than CONTROL_LINE_LIMIT
    // only the first CONTROL_LINE_LIMIT characters (wholeLineCut is then set).
    std::string wholeLine;
    bool wholeLineCut = false;
    std::string LINE888;  // its first 888 characters
    WordTable CHWK;       // its words, as SPLIT_LINE leaves them
    int N = 0;            // number of words
    int continuation = 0; // 1 when the line ended with " &&"

    // Set by gdstxt_file: the polygon file's name, the file opened once for every pass
    // over it, and the sizes of its listed layers.
    std::string FIL1;
    std::shared_ptr<PolygonFile> polygonFile;
    bool gdstxtRead = false;
    int MAX_LAYER = 1;
    int MAX_POL = 1;
    int MAX_PNT_POL = 3;
    int MAX_PNT = 0;
};

// The characters of a control-file line that are kept: more than any statement, file names
// included, can use. The rest of a longer line is skipped.
constexpr std::size_t CONTROL_LINE_LIMIT = std::size_t(1) << 16;

// Opens the control file for reading; a name that is no readable regular file (a folder, a
// FIFO, a device) stops the run. Every pass over the control file reads this one open file,
// so that a file put in its name's place during the run is never read.
void OPEN_CONTROL_FILE(const std::string& fileName, platform::InputStream& file);

// Starts a pass over the open control file from its first line; a file that cannot be read
// from its start again stops the run.
void START_CONTROL_PASS(ControlPass& pass, platform::InputStream& file,
                        const std::string& fileName);

// Reads the next line of the control file into wholeLine and LINE888 (a trailing "\r" is
// dropped); false at the end of the file. A line that cannot be read stops the run.
bool READ_CONTROL_LINE(ControlPass& pass);

// The file name after the keyword at the start of the line, whole: of any length, with
// blanks, "$", "&&" and brackets (a project named "my chip$1" has the polygon file
// "my chip$1_polygon.txt"). Blanks and "=" before it are skipped; a later "#" or "$" after a
// blank begins a comment. Names written on Windows may use "\\". "" when there is none.
std::string CONTROL_FILE_NAME(const std::string& line, const std::string& keyword);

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
