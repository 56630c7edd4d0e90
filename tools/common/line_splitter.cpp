/*
 * Turns one input line into entries of a word table that counts from 1, leaving the lexical work
 * to platform::SplitLineWords. CHSEP888 first clears the table's tail, then splits, stops the
 * program on a split error and only then stores the words, so the table never receives words of a
 * faulty line.
 */
#include "tools/common/line_splitter.h"

#include "tools/common/output_file.h"
#include "tools/common/program_stop.h"

#include <cstdio>

namespace {

// One static string, so that operator[] can return a reference for an index without a word.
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
    // Indexes skipped by the growth hold empty strings, which read the same as absent words.
    if (static_cast<std::size_t>(i) >= words_.size())
        words_.resize(static_cast<std::size_t>(i) + 1);
    words_[static_cast<std::size_t>(i)] = std::move(word);
}

void WordTable::ClearFrom(int first) {
    if (first < 1)
        first = 1;
    // Keeps the slots below `first`: with first = 3, words 1 and 2 stay.
    if (static_cast<std::size_t>(first) < words_.size())
        words_.resize(static_cast<std::size_t>(first));
}

bool IS_WORD_SEPARATOR(char c) {
    return platform::IsWordSeparator(c);
}

void STOP_ON_SPLIT_ERROR(const platform::LineWords& split, const std::string& line,
                         int lineLength) {
    switch (split.stop) {
    case platform::LineWords::Stop::None:
        return;
    case platform::LineWords::Stop::TooManyWords:
        StopWithLines(
            {"error: too many parameters on one line.", "error: too many parameters on one line."},
            true);
    case platform::LineWords::Stop::TooLong: {
        std::string text = line.substr(0, std::size_t(lineLength));
        // Pads a shorter line with blanks, so the message shows exactly lineLength characters.
        text.resize(std::size_t(lineLength), ' ');
        StopWithLines({"error: input statements too long:", text}, true);
    }
    case platform::LineWords::Stop::ContinuationWithoutBlank:
        StopWithLines({"=====>Input string error:", "continuation character && must be preceded",
                       "by a blank space."},
                      false);
    }
}

void CHSEP888(const std::string& line, int lineLength, WordTable& words, int wordLength, int limit,
              int first, int& last, int& continuation) {
    words.ClearFrom(first);
    // `limit` is the highest index allowed, not a count per line: with limit 299 and first 11,
    // this line may hold 289 words.
    const platform::LineWords split =
        platform::SplitLineWords(line, lineLength, wordLength, limit - first + 1);
    if (split.blank) {
        last = 0;
        return;
    }
    STOP_ON_SPLIT_ERROR(split, line, lineLength);
    // The count starts one below `first` because it is raised before each store; should there be
    // no words, `last` becomes first - 1, not the 0 of a blank line.
    int count = first - 1;
    for (const std::string& word : split.words)
        words.Set(++count, word);
    last = count;
    continuation = split.continuation ? 1 : 0;
}

void CHSEP888(const std::string& line, WordTable& words, int limit, int first, int& last,
              int& continuation) {
    CHSEP888(line, LINE_LENGTH_888, words, WORD_LENGTH_68, limit, first, last, continuation);
}
