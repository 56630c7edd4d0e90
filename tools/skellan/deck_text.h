// Text helpers for deck lines: blanks here are space characters, as in the decks.
#pragma once

#include "platform/input_file.h"
#include "platform/line_reader.h"

#include <istream>
#include <string>
#include <utility>

// The text without its leading blanks.
std::string TrimLeading(const std::string& text);
// The text without its trailing blanks.
std::string TrimTrailing(const std::string& text);
// True when the text holds nothing but blanks.
bool IsBlankText(const std::string& text);
// True for a line that skellan's readers pass over as saying nothing: empty, blanks and tabs
// only, or a comment, whose first character after its blanks and tabs is "$" or "#".
bool IsCommentOrBlankLine(const std::string& line);
// True when the first characters after the leading blanks are `word`.
bool BeginsWith(const std::string& line, const std::string& word);
// The text up to the first blank.
std::string FirstWord(const std::string& text);
// True when the text is not empty and holds the digits 0 to 9 only.
bool IsDigitsOnly(const std::string& text);

// The value of the option whose key stands at `keyPos` in `text` (npos: no key): the text
// after the first "=" that follows the key, without leading blanks, up to the next blank.
// `restPos` receives the position just after the value. False when there is no key or no
// "=" after it.
bool FindOptionValue(const std::string& text, std::size_t keyPos, std::string& value,
                     std::size_t& restPos);

// Opens a deck that a run reads. Only a regular file is opened: a folder would read as an
// empty deck, and a FIFO or a device might never end. An empty name names no file.
platform::InputOpening OpenDeck(const std::string& name, platform::InputStream& deck);

// The lines of a deck that a run reads. A line that cannot be read (an I/O error, a line
// longer than any deck holds) stops the run with SkellanStop: it is never the deck's end.
class DeckLines {
public:
    DeckLines(std::istream& in, std::string name) : lines_(in), name_(std::move(name)) {}

    // The next whole line, without its line end (LF or CR LF); false at the deck's end.
    bool Read(std::string& line);

private:
    platform::LineReader lines_;
    std::string name_;
};

// A file name stored in a deck, ready to open: "\" separators of decks made on Windows
// become "/".
std::string StoredFileName(std::string name);
