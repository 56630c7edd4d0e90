/*
 * Walks a control file line by line and turns its words into checked values, all through one
 * shared ControlPass. START_CONTROL_PASS comes first, then each READ_CONTROL_LINE replaces
 * wholeLine and LINE888. SPLIT_LINE fills CHWK and N from that line, and TEXT_WORD, REAL_WORD and
 * INT_WORD read from those, so a new line needs a new split before its words are asked for. A
 * refused statement ends in CONTROL_FILE_ERROR, which quotes the line last read and stops the run.
 */
#include "tools/oltrane/control_pass.h"

#include "platform/control_values.h"
#include "tools/common/list_directed.h"
#include "tools/common/text_utils.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/module_data.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

void OPEN_CONTROL_FILE(const std::string& fileName, platform::InputStream& file) {
    const platform::InputOpening opening = platform::OpenInputFile(fileName, file);
    if (opening.IsOpen())
        return;
    SAY("Sorry, cannot open the control file " + fileName + ": " +
        (opening.outcome == platform::InputOpening::Outcome::Folder
             ? "it is a folder, not a control file"
             : opening.reason));
    STOP_MEM();
}

void START_CONTROL_PASS(ControlPass& pass, platform::InputStream& file,
                        const std::string& fileName) {
    if (!file.Rewind()) {
        SAY("Sorry, cannot read the control file " + fileName +
            " again from its start: " + std::strerror(errno));
        STOP_MEM();
    }
    pass.lines = std::make_unique<platform::LineReader>(file, CONTROL_LINE_LIMIT,
                                                        platform::LineReader::LongLines::Cut);
    pass.fileName = fileName;
    pass.lineNumber = 0;
}

bool READ_CONTROL_LINE(ControlPass& pass) {
    // A pass that was never started has no reader and behaves like a file already at its end.
    if (!pass.lines)
        return false;
    // Read gives false both at the end and on an error; without the Failed test a read error would
    // pass for a control file that simply ends early.
    if (!pass.lines->Read(pass.wholeLine)) {
        if (pass.lines->Failed()) {
            SAY("Sorry, cannot read line " + std::to_string(pass.lines->LineNumber()) + " of " +
                pass.fileName + ": " + pass.lines->Error());
            STOP_MEM();
        }
        return false;
    }
    pass.lineNumber = pass.lines->LineNumber();
    pass.wholeLineCut = pass.lines->Cut();
    pass.LINE888 = pass.wholeLine.substr(0, LINE_LENGTH_888);
    return true;
}

std::string CONTROL_FILE_NAME(const std::string& line, const std::string& keyword) {
    // Only the keyword's length is used here, so the caller must already have matched it.
    std::size_t start = keyword.size();
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t' || line[start] == '='))
        ++start;
    // The comment search starts one character into the name, so a name may itself begin with "#"
    // or "$". In "gdstxt_file = my chip$1.txt # old" the "$" follows a "p" and stays, while the
    // "#" follows a blank and ends the name, giving "my chip$1.txt".
    std::size_t end = start < line.size() ? start + 1 : start;
    while (end < line.size() && !((line[end] == '#' || line[end] == '$') &&
                                  (line[end - 1] == ' ' || line[end - 1] == '\t')))
        ++end;
    while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    std::string name = line.substr(start, end - start);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void SPLIT_LINE(ControlPass& pass) {
    CHSEP888(pass.LINE888, pass.CHWK, WORD_LIMIT_299, 1, pass.N, pass.continuation);
}

void GATHER_CONTINUATION_LINES(ControlPass& pass) {
    while (pass.continuation == 1) {
        if (!READ_CONTROL_LINE(pass))
            CONTROL_FILE_ERROR(pass, "the file ends where the statement continues (\"&&\")");
        // A blank line leaves `last` at 0; a separate variable keeps that from wiping the count so
        // far. With N = 5, three further words go to 6..8 and N becomes 8.
        int last = 0;
        CHSEP888(pass.LINE888, pass.CHWK, WORD_LIMIT_299, pass.N + 1, last, pass.continuation);
        if (last > 0)
            pass.N = last;
    }
}

void SPLIT_LINE_LONG_WORDS(ControlPass& pass) {
    // No word can be longer than its line, so this limit cuts none; the 1 keeps it above zero for
    // an empty line.
    const int length = static_cast<int>(pass.wholeLine.size()) + 1;
    CHSEP888(pass.wholeLine, length, pass.CHWK, length, WORD_LIMIT_299, 1, pass.N,
             pass.continuation);
}

const std::string& TEXT_WORD(ControlPass& pass, int i) {
    // Needs i of at least 1, since the message quotes the word before the missing one.
    if (i > pass.N)
        CONTROL_FILE_ERROR(pass, platform::MissingValueRefusal(pass.CHWK[i - 1]));
    return pass.CHWK[i];
}

namespace {

// Word i read by `read`; a word it refuses stops the run, saying it is no number (no
// integer when `integer`).
template <typename Number, typename Reader>
Number NumberWord(ControlPass& pass, int i, Reader read, bool integer) {
    const std::string& word = TEXT_WORD(pass, i);
    Number value{};
    if (!read(word, value))
        CONTROL_FILE_ERROR(pass, platform::NotANumberRefusal(word, integer));
    return value;
}

} // namespace

double REAL_WORD(ControlPass& pass, int i) {
    return NumberWord<double>(pass, i, READ_LIST_REAL, false);
}

int INT_WORD(ControlPass& pass, int i) {
    return NumberWord<int>(pass, i, READ_LIST_INTEGER, true);
}

void NEED_LAYER_TABLES(ControlPass& pass, const std::string& keyword) {
    if (!XYCUTCM::ALLOCATED)
        CONTROL_FILE_ERROR(pass, keyword + " must follow the gdstxt_file line");
}

void CHECK_TABLE_LAYER(ControlPass& pass, int layer) {
    // The upper bound comes from the loaded polygon data, unlike the fixed range of
    // CHECK_LAYER_NUMBER.
    if (layer < 0 || layer > XYCUTCM::MAX_LAYER)
        CONTROL_FILE_ERROR(pass, "layer " + std::to_string(layer) +
                                     " is not a listed layer of the polygon data (0 to " +
                                     std::to_string(XYCUTCM::MAX_LAYER) + ")");
}

void CHECK_LAYER_NUMBER(ControlPass& pass, int layer) {
    if (const std::string refusal = platform::LayerNumberRefusal(layer); !refusal.empty())
        CONTROL_FILE_ERROR(pass, refusal);
}

void END_OF_FILE_IN_BLOCK(ControlPass& pass, const std::string& block, const std::string& closing) {
    SAY("Sorry, the " + block + " block in " + pass.fileName + " has no " + closing + " line");
    STOP_MEM();
}

// After GATHER_CONTINUATION_LINES the line named is the last one gathered, not the one that began
// the statement.
void CONTROL_FILE_ERROR(ControlPass& pass, const std::string& text) {
    SAY("Sorry, " + text);
    SAY("in line " + std::to_string(pass.lineNumber) + " of " + pass.fileName + ":");
    SAY(TRIM_RIGHT(pass.LINE888));
    STOP_MEM();
}

bool LINE_STARTS_WITH(const std::string& line, const std::string& keyword) {
    // A line shorter than the keyword does not match, and leading blanks are not skipped.
    return line.compare(0, keyword.size(), keyword) == 0;
}

bool LINE_IS(const std::string& line, const std::string& text) {
    return TRIM_RIGHT(line) == text;
}
