#include "platform/line_words.h"

namespace platform {

bool IsWordSeparator(char c) {
    return WORD_SEPARATORS.find(c) != std::string_view::npos;
}

LineWords SplitLineWords(std::string_view line, int lineLength, int wordLength, int wordLimit) {
    LineWords split;
    const auto size = static_cast<int>(line.size());
    // Position p (1-based) of the line as a blank-padded text of lineLength characters.
    const auto at = [&](int p) { return p <= size ? line[std::size_t(p - 1)] : ' '; };
    split.blank = true;
    for (int p = 1; p <= lineLength && p <= size && split.blank; ++p)
        split.blank = at(p) == ' ';
    if (split.blank)
        return split;

    int start = 1;
    bool inWord = true;
    // Stores the characters from the word start to the one before `end` as the next word.
    const auto storeWord = [&](int end) {
        if (int(split.words.size()) >= wordLimit) {
            split.stop = LineWords::Stop::TooManyWords;
            return false;
        }
        split.shortened = split.shortened || end - start > wordLength;
        const int length = std::min(end - start, wordLength);
        std::string word;
        for (int k = start; k < start + length; ++k)
            word += at(k);
        split.words.push_back(std::move(word));
        return true;
    };
    for (int p = 1;; ++p) {
        if (p > lineLength) {
            if (inWord)
                split.stop = LineWords::Stop::TooLong;
            split.shortened =
                line.find_first_not_of(' ', std::size_t(lineLength)) != std::string_view::npos;
            return split;
        }
        const char c = at(p);
        if (c == '$') {
            // Text before the comment mark in the same word is kept as a word.
            split.shortened = true;
            if (inWord && p > start)
                storeWord(p);
            return split;
        }
        if (p >= 2 && c == '&' && at(p - 1) == '&') {
            if (p - 1 == 1 || at(p - 2) != ' ')
                split.stop = LineWords::Stop::ContinuationWithoutBlank;
            split.continuation = split.stop == LineWords::Stop::None;
            split.shortened = true;
            return split;
        }
        if (!IsWordSeparator(c)) {
            inWord = true;
            continue;
        }
        if (p >= 2 && inWord && !storeWord(p))
            return split;
        inWord = false;
        start = p + 1;
    }
}

} // namespace platform
