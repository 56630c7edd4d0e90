// Free-format (list-directed) reads of answers from a text stream, as the console tools
// take them from standard input.
//
// One read takes its values in order from the next non-empty line, and from further lines
// while values are still missing. Values are separated by blanks, commas or line ends. A
// text value ends at a blank, a comma, a slash or the line end, unless it is enclosed in
// apostrophes or double quotes (a doubled quote inside stands for one). A comma with no
// value before it gives a null value; a slash ends the read, leaving the values not yet
// found null. The rest of the last line read is discarded. Blank lines while a value is
// awaited are skipped, but only BLANK_LINE_LIMIT of them in a row: an endless run of them
// (`yes ''`) is no answer and throws FreeFormatNoAnswer. Lines may end in CR LF; a line
// longer than any answer (platform::LineReader::DEFAULT_LIMIT) or one that cannot be read
// throws FreeFormatReadError. The values come back as texts; READ_LIST_REAL and READ_LIST_INTEGER
// (list_directed.h) convert them.
#pragma once

#include "platform/line_reader.h"

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The end of the input came before a read had all its values.
class FreeFormatEndOfInput : public std::runtime_error {
public:
    FreeFormatEndOfInput() : std::runtime_error("end of input") {}
};

// A line of the input could not be read: never taken for the end of the input.
class FreeFormatReadError : public std::runtime_error {
public:
    explicit FreeFormatReadError(const std::string& reason) : std::runtime_error(reason) {}
};

// Only blank lines came, BLANK_LINE_LIMIT of them in a row, where a value was awaited.
class FreeFormatNoAnswer : public std::runtime_error {
public:
    FreeFormatNoAnswer();
};

class FreeFormatInput {
public:
    // More blank lines in a row than any answer file holds between two answers.
    static constexpr int BLANK_LINE_LIMIT = 1000;

    explicit FreeFormatInput(std::istream& in) : lines_(in) {}

    // One read of `count` values: the text of each, or nullopt for a null value.
    // Throws FreeFormatEndOfInput when the input ends first, FreeFormatReadError when a
    // line cannot be read.
    std::vector<std::optional<std::string>> ReadValues(std::size_t count);

    // The next whole line, without its line end. Throws FreeFormatEndOfInput at the end.
    std::string ReadLine();

    // The next line that holds more than blanks and tabs, without its line end. Throws
    // FreeFormatEndOfInput at the end, FreeFormatNoAnswer after too many blank lines.
    std::string ReadNonBlankLine();

    // The next line, blank or not, without its line end, for a reader to which blank lines
    // separate the values it awaits; false at the end. Throws FreeFormatNoAnswer after
    // BLANK_LINE_LIMIT blank lines in a row, FreeFormatReadError when a line cannot be read.
    bool ReadSeparatedLine(std::string& line);

    // The number of the line last read.
    long LineNumber() const { return lines_.LineNumber(); }

private:
    bool NextLine(std::string& line);
    // NextLine for a reader awaiting a value: counts the blank lines in a row.
    bool NextAwaitedLine(std::string& line, int& blankLines);

    platform::LineReader lines_;
    int separatingBlankLines_ = 0; // in a row, for ReadSeparatedLine
};
