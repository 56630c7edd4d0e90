/*
 * Splits answer lines into values, with quoting, null values and early termination. Reads go
 * through NextLine, which tells the end of the input from a failed read; readers that await a
 * value go through NextAwaitedLine, which also limits runs of blank lines. ReadValues keeps its
 * position in a local line, so whatever is left of that line is dropped when it returns.
 */
#include "tools/common/free_format_input.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(const std::string& line, std::size_t pos) {
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    return pos;
}

// Reads a quoted value starting at the opening quote; returns the position after it.
std::size_t ReadQuoted(const std::string& line, std::size_t pos, std::string& value) {
    // A doubled quote adds one quote and reading goes on, so 'it''s' gives it's. Without a closing
    // quote the value runs to the end of the line.
    const char quote = line[pos++];
    while (pos < line.size()) {
        if (line[pos] == quote) {
            if (pos + 1 < line.size() && line[pos + 1] == quote) {
                value += quote;
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        value += line[pos++];
    }
    return pos;
}

std::size_t ReadUnquoted(const std::string& line, std::size_t pos, std::string& value) {
    const std::size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != ',' && line[pos] != '/')
        ++pos;
    value = line.substr(start, pos - start);
    return pos;
}

bool IsBlankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

FreeFormatNoAnswer::FreeFormatNoAnswer()
    : std::runtime_error("no answer, only " + std::to_string(FreeFormatInput::BLANK_LINE_LIMIT) +
                         " blank lines in a row") {}

bool FreeFormatInput::NextLine(std::string& line) {
    if (lines_.Read(line))
        return true;
    // Read returns false both at the end and on an error; only Failed separates the two.
    if (lines_.Failed())
        throw FreeFormatReadError("answer line " + std::to_string(lines_.LineNumber()) +
                                  " cannot be read: " + lines_.Error());
    return false;
}

std::string FreeFormatInput::ReadLine() {
    std::string line;
    if (!NextLine(line))
        throw FreeFormatEndOfInput();
    return line;
}

// The caller owns the count, which decides how far a run reaches. The blank line that brings it to
// BLANK_LINE_LIMIT throws instead of being returned.
bool FreeFormatInput::NextAwaitedLine(std::string& line, int& blankLines) {
    if (!NextLine(line))
        return false;
    if (!IsBlankLine(line))
        blankLines = 0;
    else if (++blankLines >= BLANK_LINE_LIMIT)
        throw FreeFormatNoAnswer();
    return true;
}

std::string FreeFormatInput::ReadNonBlankLine() {
    std::string line;
    for (int blankLines = 0;;) {
        if (!NextAwaitedLine(line, blankLines))
            throw FreeFormatEndOfInput();
        if (!IsBlankLine(line))
            return line;
    }
}

std::vector<std::optional<std::string>> FreeFormatInput::ReadValues(std::size_t count) {
    std::vector<std::optional<std::string>> values(count);
    std::string line;
    std::size_t pos = 0;
    bool haveLine = false;
    int blankLines = 0;
    for (std::size_t index = 0; index < count;) {
        if (haveLine)
            pos = SkipBlanks(line, pos);
        if (!haveLine || pos >= line.size()) {
            if (!NextAwaitedLine(line, blankLines))
                throw FreeFormatEndOfInput();
            haveLine = true;
            pos = 0;
            continue;
        }
        const char c = line[pos];
        if (c == '/')
            break;
        // A comma met here has no value before it, so its slot stays null.
        if (c == ',') {
            ++pos;
            ++index;
            continue;
        }
        std::string value;
        pos =
            (c == '\'' || c == '"') ? ReadQuoted(line, pos, value) : ReadUnquoted(line, pos, value);
        values[index++] = value;
        // Takes the one comma that belongs to this value, so that only a second one makes a null.
        // After "5," at a line end, the next value is awaited from the next line.
        pos = SkipBlanks(line, pos);
        if (pos < line.size() && line[pos] == ',')
            ++pos;
    }
    return values;
}

bool FreeFormatInput::ReadSeparatedLine(std::string& line) {
    // The count is a member because each call returns a single line, so a run of blanks spans
    // several calls.
    return NextAwaitedLine(line, separatingBlankLines_);
}
