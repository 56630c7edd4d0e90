// The console programs' line splitter. Every reader of the converter's text input (the
// .cut control file, its pre-scan, the polygon text headers) and the structure tools split
// a line into words with CHSEP888, so its rules are the lexical rules of those files:
//  - a line is 888 characters (the rest of a longer line is never looked at), a word keeps
//    at most 68 characters;
//  - words are separated by blanks and by = ( ) [ ] { } and the comma; a tab belongs to a
//    word;
//  - "$" ends the line (text before it in the same word still makes a word); "&&" preceded
//    by a blank ends the line and marks a continuation.
#pragma once

#include "platform/line_words.h"

#include <string>
#include <vector>

constexpr int LINE_LENGTH_888 = 888;
constexpr int WORD_LENGTH_68 = 68;
constexpr int WORD_LIMIT_299 = 299;

// A word table: words indexed from 1; an index that holds no word reads as "".
class WordTable {
public:
    const std::string& operator[](int i) const;
    void Set(int i, std::string word);
    // Empties the entries from index `first` on.
    void ClearFrom(int first);

private:
    std::vector<std::string> words_; // words_[0] is not used
};

// True for the characters that separate words (platform::WORD_SEPARATORS).
bool IS_WORD_SEPARATOR(char c);

// Ends the program with the message of a line that stopped its splitting, as CHSEP888 does;
// returns when the line split without a stop.
void STOP_ON_SPLIT_ERROR(const platform::LineWords& split, const std::string& line, int lineLength);

// Splits `line` (taken as `lineLength` characters, blank-padded or cut) into words of at
// most `wordLength` characters stored from index `first` on; `last` receives the index of
// the last word stored (0 for a blank line) and `continuation` 1 when the line ends with
// " &&" (it is left unchanged by a blank line). The entries from `first` on are cleared
// first, so no word of an earlier line remains.
// Fatal input errors (a word running past the line's end, more than `limit` words, "&&"
// without a blank before it) print their messages, the first two also into the file
// fort.16 of the current folder, and end the program with status 1.
void CHSEP888(const std::string& line, int lineLength, WordTable& words, int wordLength, int limit,
              int first, int& last, int& continuation);

// The usual call: 888-character line, 68-character words.
void CHSEP888(const std::string& line, WordTable& words, int limit, int first, int& last,
              int& continuation);
