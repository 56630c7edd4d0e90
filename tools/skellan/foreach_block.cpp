/*
 * Resolves one foreach block of a main deck for a single segment. EXPAND_FOREACH takes the body
 * from the caller's DeckLines, has ParseForeachHeader turn the header into a ForeachLoop and asks
 * that loop whether the segment is one of its values. The body is then written once with its seg
 * options cut out, or only as comments. A missing "end", a nested loop or a bad header stops the
 * run before any body line is written.
 */
#include "tools/skellan/foreach_block.h"

#include "tools/skellan/skellan_console.h"

#include <sstream>
#include <vector>

namespace {

SkellanStop HeaderStop(const std::string& message, const std::string& header) {
    return SkellanStop{{message, TrimTrailing(TrimLeading(header)), ABORTING_LINE}};
}

SkellanStop WrongFormat(const std::string& header) {
    return HeaderStop("Error: 'foreach' command has wrong format:", header);
}

int ReadLoopValue(const std::string& word) {
    return ReadIntegerOrStop("a 'foreach' value", word);
}

// The first word after the first occurrence of `key` in the header.
std::string WordAfter(const std::string& header, std::size_t keyPos, std::size_t keyLength) {
    return FirstWord(TrimLeading(header.substr(keyPos + keyLength)));
}

} // namespace

// `to` need not be hit: 1 to 9 step 3 gives a count of (8 + 3) / 3 = 3, the values 1, 4 and 7. A
// falling loop works the same way: 10 to 1 step -3 gives (-9 - 3) / -3 = 4 values. `step` must not
// be zero, which ParseForeachHeader ensures.
bool ForeachLoop::Contains(long long value) const {
    const long long count = (to - from + step) / step;
    const long long offset = value - from;
    return offset % step == 0 && offset / step >= 0 && offset / step < count;
}

ForeachLoop ParseForeachHeader(const std::string& header) {
    const auto toPos = header.find(" to ");
    if (toPos == std::string::npos)
        throw HeaderStop("Error: 'foreach' command has no key word of 'to':", header);

    // The from-value is the last of at least two words before " to ", "(" allowed in front.
    std::istringstream before(header.substr(0, toPos));
    std::vector<std::string> words;
    for (std::string word; before >> word;)
        words.push_back(word);
    // "foreach (1 to 5)" gives the words "foreach" and "(1"; "foreach(1 to 5)" gives a single word
    // and stops here.
    if (words.size() < 2)
        throw WrongFormat(header);
    std::string fromWord = words.back();
    if (const auto paren = fromWord.find('('); paren != std::string::npos) {
        if (paren != 0)
            throw WrongFormat(header);
        fromWord.erase(0, 1);
    }
    if (!IsDigitsOnly(fromWord))
        throw WrongFormat(header);

    // A closing parenthesis directly behind the to-value closes a header without a step.
    std::string toWord = WordAfter(header, toPos, 4);
    // A lone ")" is kept, so that the digit check below refuses it.
    if (toWord.size() > 1 && toWord.back() == ')')
        toWord.pop_back();
    if (!toWord.empty() && !IsDigitsOnly(toWord))
        throw WrongFormat(header);

    ForeachLoop loop;
    loop.from = ReadLoopValue(fromWord);
    loop.to = ReadLoopValue(toWord);
    if (const auto stepPos = header.find(" step "); stepPos != std::string::npos) {
        std::string stepWord = WordAfter(header, stepPos, 6);
        // A step may be negative, so "-" is allowed here, unlike in the from- and to-values.
        if (const auto paren = stepWord.find(')'); paren != std::string::npos) {
            stepWord.erase(paren);
            if (stepWord.find_first_not_of("0123456789-") != std::string::npos)
                throw WrongFormat(header);
        }
        loop.step = ReadLoopValue(stepWord);
    }
    if (loop.step == 0)
        throw HeaderStop("Error: 'step' in 'foreach' can not be zero:", header);
    // Equal ends pass with either sign of the step and give one value. A falling loop has to name
    // its step, as the default of 1 stops here.
    if ((loop.from > loop.to && loop.step > 0) || (loop.from < loop.to && loop.step < 0))
        throw HeaderStop("Error: loop relationship in 'foreach' is wrong:", header);
    return loop;
}

void EXPAND_FOREACH(const std::string& header, int segment, DeckLines& input, DeckWriter& out) {
    std::vector<std::string> body;
    std::string closing;
    bool closed = false;
    for (std::string line; input.Read(line);) {
        // The first line that begins with "end" closes the block. Reading stops there, so the
        // caller goes on with the line after it.
        if (BeginsWith(line, "end")) {
            closing = line;
            closed = true;
            break;
        }
        body.push_back(line);
    }
    if (!closed)
        throw SkellanStop{
            {"Error: 'foreach' command has no corresponding 'end' command!", ABORTING_LINE}};
    if (body.empty())
        PrintLine("Message: there's no content inside 'foreach' section.");
    for (const std::string& line : body) {
        if (BeginsWith(line, "fore"))
            throw SkellanStop{
                {"Error: 'foreach' loop can not include other inside 'foreach' loops!",
                 ABORTING_LINE}};
    }

    const bool applies = ParseForeachHeader(header).Contains(segment);
    for (const std::string& line : body) {
        const auto segPos = line.find(" seg");
        if (!applies) {
            out.WriteCommented(line);
        } else if (segPos == std::string::npos) {
            out.Write(line);
        } else {
            std::string value;
            std::size_t restPos = 0;
            if (!FindOptionValue(line, segPos, value, restPos) || value.empty())
                throw SkellanStop{{"Error: format wrong:", TrimTrailing(line), ABORTING_LINE}};
            out.WriteCommented(line);
            // The option's value is not compared with the segment, since the header has already
            // decided. "etch seg=3 time=5" becomes "etch time=5"; segPos + 1 keeps the blank in
            // front of the option.
            out.Write(line.substr(0, segPos + 1) + TrimLeading(line.substr(restPos)));
        }
    }
    out.WriteCommented(closing);
}
