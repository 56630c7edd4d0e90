#include "tools/common/line_splitter.h"

#include "tools/common/output_file.h"
#include "tools/common/program_stop.h"

#include <cstdio>

namespace {

const std::string& EmptyWord() {
    static const std::string empty;
    return empty;
}

// Prints the lines on the console (each after one blank), also into fort.16 when asked,
// and ends the program.
[[noreturn]] void StopWithLines(const std::vector<std::string>& lines, bool alsoFort16) {
    for (const auto& text : lines)
        std::printf(" %s\n", text.c_str());
    std::fflush(stdout);
    if (alsoFort16) {
        // The run's error output: it keeps its name although the run stops.
        OutputFile fort16("fort.16");
        for (const auto& text : lines)
            fort16.Stream() << ' ' << text << "\r\n";
        fort16.KeepNow();
    }
    STOP_PROGRAM(1);
}

} // namespace

const std::string& WordTable::operator[](int i) const {
    if (i < 1 || static_cast<std::size_t>(i) >= words_.size())
        return EmptyWord();
    return words_[static_cast<std::size_t>(i)];
}

void WordTable::Set(int i, std::string word) {
    if (i < 1)
        return;
    if (static_cast<std::size_t>(i) >= words_.size())
        words_.resize(static_cast<std::size_t>(i) + 1);
    words_[static_cast<std::size_t>(i)] = std::move(word);
}

void WordTable::ClearFrom(int first) {
    if (first < 1)
        first = 1;
    if (static_cast<std::size_t>(first) < words_.size())
        words_.resize(static_cast<std::size_t>(first));
}

bool IS_WORD_SEPARATOR(char c) {
    switch (c) {
    case ' ':
    case '=':
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case ',':
        return true;
    default:
        return false;
    }
}

void CHSEP888(const std::string& line, int lineLength, WordTable& words, int wordLength, int limit,
              int first, int& last, int& continuation) {
    // Position p (1-based) of the line as a blank-padded text of lineLength characters.
    auto at = [&](int p) -> char {
        return p <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(p - 1)] : ' ';
    };
    words.ClearFrom(first);

    bool blank = true;
    for (int p = 1; p <= lineLength && p <= static_cast<int>(line.size()); ++p) {
        if (line[static_cast<std::size_t>(p - 1)] != ' ') {
            blank = false;
            break;
        }
    }
    if (blank) {
        last = 0;
        return;
    }

    int count = first - 1;
    int start = 1;
    int p = 1;
    bool inWord = true;
    continuation = 0;
    // Stores the characters from the word start to the one before `end` as the next word.
    auto storeWord = [&](int end) {
        ++count;
        if (count > limit)
            StopWithLines({"error: too many parameters on one line.",
                           "error: too many parameters on one line."},
                          true);
        std::string word;
        for (int k = start; k < end && static_cast<int>(word.size()) < wordLength; ++k)
            word += at(k);
        words.Set(count, std::move(word));
    };
    while (true) {
        if (p > lineLength) {
            if (inWord) {
                std::string text(static_cast<std::size_t>(lineLength), ' ');
                for (int k = 1; k <= lineLength; ++k)
                    text[static_cast<std::size_t>(k - 1)] = at(k);
                StopWithLines({"error: input statements too long:", text}, true);
            }
            break;
        }
        const char c = at(p);
        if (c == '$') {
            // Text before the comment mark in the same word is kept as a word.
            if (inWord && p > start)
                storeWord(p);
            break;
        }
        if (p >= 2 && c == '&' && at(p - 1) == '&') {
            if (p - 1 == 1 || at(p - 2) != ' ')
                StopWithLines({"=====>Input string error:",
                               "continuation character && must be preceded", "by a blank space."},
                              false);
            continuation = 1;
            break;
        }
        if (!IS_WORD_SEPARATOR(c)) {
            inWord = true;
            ++p;
            continue;
        }
        if (p >= 2 && inWord)
            storeWord(p);
        inWord = false;
        start = p + 1;
        ++p;
    }
    last = count;
}

void CHSEP888(const std::string& line, WordTable& words, int limit, int first, int& last,
              int& continuation) {
    CHSEP888(line, LINE_LENGTH_888, words, WORD_LENGTH_68, limit, first, last, continuation);
}
