/*
 * Cuts and tests the text of deck lines for skellan's readers, and opens and reads the decks
 * themselves. The string helpers keep no state; FindOptionValue also hands back a position, so
 * that a caller can cut an option out of its line. OpenDeck reports a failure as an outcome, while
 * DeckLines throws SkellanStop.
 */
#include "tools/skellan/deck_text.h"

#include "tools/skellan/skellan_console.h"

#include <algorithm>

std::string TrimLeading(const std::string& text) {
    const auto start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string TrimTrailing(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// Tabs count as blanks here but not in TrimLeading, so a tab in front of a word hides it from
// BeginsWith.
bool IsCommentOrBlankLine(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '$' || line[first] == '#';
}

bool BeginsWith(const std::string& line, const std::string& word) {
    return TrimLeading(line).compare(0, word.size(), word) == 0;
}

std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

bool IsDigitsOnly(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// For "etch seg=3 time=5" with `keyPos` at " seg", `value` becomes "3" and `restPos` the blank
// before "time". Nothing after the "=" still gives true, with an empty `value`, so callers test
// for that themselves.
bool FindOptionValue(const std::string& text, std::size_t keyPos, std::string& value,
                     std::size_t& restPos) {
    if (keyPos == std::string::npos)
        return false;
    const auto equals = text.find('=', keyPos);
    if (equals == std::string::npos)
        return false;
    auto start = text.find_first_not_of(' ', equals + 1);
    if (start == std::string::npos)
        start = text.size();
    auto end = text.find(' ', start);
    if (end == std::string::npos)
        end = text.size();
    value = text.substr(start, end - start);
    restPos = end;
    return true;
}

platform::InputOpening OpenDeck(const std::string& name, platform::InputStream& deck) {
    if (name.empty())
        return {platform::InputOpening::Outcome::Missing, "no file is named"};
    return platform::OpenInputFile(name, deck);
}

bool DeckLines::Read(std::string& line) {
    if (lines_.Read(line))
        return true;
    // The reader returns false both at the end and on a failure; only Failed() tells them apart.
    if (lines_.Failed())
        throw SkellanStop{{"Error: line " + std::to_string(lines_.LineNumber()) + " of " +
                               Quoted(name_) + " can not be read: " + lines_.Error() + ".",
                           ABORTING_LINE}};
    return false;
}

std::string StoredFileName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
