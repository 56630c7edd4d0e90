/*
 * Checks a number, a typed text or a word against what a program can read, and words the refusal.
 * An empty result means accepted. A typed text is first read by ReadFieldNumber and, for
 * whole-number bounds, tested for its written form; the number then goes to BoundProblem. Number
 * refusals are built by Refusal from the bound's field, range and reason, so a shared bound has to
 * be given its field name through Named before its message makes sense.
 */
#include "app/model/field_bounds.h"

#include "app/model/field_number.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/line_words.h"

#include <cmath>
#include <cstdio>

namespace {

// A whole number in full, any other as "%g" writes it.
std::string Number(double value) {
    char text[64];
    // Below 1e15 a double holds whole numbers exactly, so 2147483647 prints in full where "%g"
    // would give 2.14748e+09. The cap also keeps "%.0f" within the 64 characters; 1e300 would need
    // 301 digits.
    const bool whole = value == std::trunc(value) && std::fabs(value) < 1e15;
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%g", value);
    return text;
}

// "at least 1", "greater than 0", "from 1 to 9996", "greater than 0 and at most 5".
std::string RangeText(const FieldBound& bound) {
    const bool low = std::isfinite(bound.lowest);
    const bool high = std::isfinite(bound.highest);
    std::string text;
    // An excluded lower end can't be worded as "from", so it falls through and is joined from two
    // parts.
    if (low && high && bound.lowestTaken)
        return "from " + Number(bound.lowest) + " to " + Number(bound.highest);
    if (low)
        text = (bound.lowestTaken ? "at least " : "greater than ") + Number(bound.lowest);
    if (high)
        text += (text.empty() ? "at most " : " and at most ") + Number(bound.highest);
    return text.empty() ? "a number" : text;
}

// Digits after an optional sign: the only form of a whole number that the programs' integer
// readers take ("1e3" or "3.0" would be read as another number, or not at all).
bool IsIntegerText(const std::string& text) {
    // Index of the first digit, so that the size test below refuses a lone "+" as well as the
    // empty text.
    const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string::npos;
}

std::string Refusal(const FieldBound& bound, const std::string& given) {
    const std::string kind = bound.whole ? "a whole number " : "";
    std::string text = bound.field + " must be " + kind + RangeText(bound) + ", not " + given;
    if (!bound.reason.empty())
        text += ": " + bound.reason;
    return text + ".";
}

} // namespace

const FieldBound MESH_COUNT_BOUND{
    "", 1, true, 2147483647, true, "the converter needs at least one mesh interval"};
// The reciprocal of 1e-300 is 1e300, still a finite double. HUGE_VAL is infinite, so RangeText
// names only the lower end.
const FieldBound MESH_RATIO_BOUND{"",       1e-300, true,
                                  HUGE_VAL, false,  "the converter divides the mesh spacing by it"};

// With a zero before the point, 1e98 is written 0.1E+99; 1e99 would already need a third exponent
// digit.
const FieldBound DECK_SIZE_BOUND{
    "", 1e-99, true, 1e98, false, "the decks write it with at most two exponent digits"};
const FieldBound MASK_THICKNESS_BOUND{"",
                                      double(UNSET_MASK_THICKNESS),
                                      false,
                                      HUGE_VAL,
                                      false,
                                      "a smaller one counts as not set, and the mask decks "
                                      "need a mask of some thickness"};

// Carries its field name itself, so it can be checked without Named.
const FieldBound VIRTUAL_ZSPACE_BOUND{
    "virtual_zspace",
    0,
    false,
    HUGE_VAL,
    false,
    "the converter puts the planes beside an edge this far from it, and at 0 they fall together"};

// Takes the bound by value, which leaves the shared constant unnamed for the next field.
FieldBound Named(FieldBound bound, const std::string& field) {
    bound.field = field;
    return bound;
}

std::string BoundProblem(const FieldBound& bound, double value) {
    // Every comparison with NaN is false, so a NaN fails here whatever the bound.
    const bool above = bound.lowestTaken ? value >= bound.lowest : value > bound.lowest;
    const bool fits =
        above && value <= bound.highest && (!bound.whole || value == std::trunc(value));
    return fits && !std::isnan(value) ? std::string() : Refusal(bound, Number(value));
}

std::string NotANumberProblem(const FieldBound& bound, const std::string& text) {
    return Refusal(bound, text.empty() ? "an empty text" : "\"" + text + "\"");
}

std::string TextBoundProblem(const FieldBound& bound, const std::string& text) {
    const auto value = ReadFieldNumber(text);
    // The second test catches texts that are numbers but not written as integers: "1e3" reads as
    // 1000 and is still refused for a whole bound.
    if (!value || (bound.whole && !IsIntegerText(Trim(text))))
        return NotANumberProblem(bound, text);
    return BoundProblem(bound, *value);
}

// Sets the flag on its own copy, so even a bound that allows fractions refuses "10.0" here, and
// the message asks for a whole number.
std::string WholeTextBoundProblem(FieldBound bound, const std::string& text) {
    bound.whole = true;
    const std::string trimmed = Trim(text);
    if (!IsIntegerText(trimmed))
        return NotANumberProblem(bound, text);
    return TextBoundProblem(bound, trimmed);
}

std::string WordProblem(const std::string& field, const std::string& word,
                        const std::string& reason) {
    // A single "&" is allowed; only the pair is refused, which is why it needs a search of its
    // own.
    if (!word.empty() && word.size() <= CONVERTER_WORD_LIMIT &&
        word.find_first_of(std::string(platform::WORD_SEPARATORS) + "\t\r\n$") ==
            std::string::npos &&
        word.find("&&") == std::string::npos)
        return {};
    return field + " must be one word of at most " + std::to_string(CONVERTER_WORD_LIMIT) +
           " characters, without blanks or any of = ( ) [ ] { } , $ &&: " + reason + ".";
}
