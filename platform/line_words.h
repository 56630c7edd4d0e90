// The words of a line as the console programs split it. Every reader of the converter's
// text input and of the setup programs' list answers splits its lines so, and the window
// checks what it writes for them with the same rules:
//  - a line is `lineLength` characters; a word running past them stops the reading, the
//    rest of a longer line after a blank is never looked at; a word keeps at most
//    `wordLength` characters;
//  - words are separated by WORD_SEPARATORS; a tab belongs to a word;
//  - "$" ends the line (text before it in the same word still makes a word); "&&" preceded
//    by a blank ends the line and marks a continuation, "&&" after anything else stops the
//    reading.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The characters that separate the words of a line, and a label or name the programs read
// as one word must not hold: blanks, "=", the brackets and the comma.
inline constexpr std::string_view WORD_SEPARATORS = " =()[]{},";

bool IsWordSeparator(char c);

struct LineWords {
    enum class Stop {
        None,
        TooManyWords,             // more than the words a line may hold
        TooLong,                  // a word runs past the line's length
        ContinuationWithoutBlank, // "&&" not preceded by a blank
    };
    std::vector<std::string> words;
    bool blank = false;        // nothing but blanks within the line's length
    bool continuation = false; // the line ends with " &&"
    // Text of the line that no word holds as typed: after "$" or "&&", beyond the line's
    // length, or beyond the length of a word.
    bool shortened = false;
    Stop stop = Stop::None;
};

// Splits `line` into at most `wordLimit` words.
LineWords SplitLineWords(std::string_view line, int lineLength, int wordLength, int wordLimit);

} // namespace platform
