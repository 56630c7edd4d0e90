// The one check of a number that a sheet or dialog stores for a program: the bounds the
// program reads it within, and the reason it gives, named with the field.
#pragma once

#include <limits>
#include <string>

struct FieldBound {
    std::string field; // the field's name as the dialog shows it
    double lowest = -std::numeric_limits<double>::infinity();
    bool lowestTaken = true; // false: the value must lie above `lowest`
    double highest = std::numeric_limits<double>::infinity(); // always taken
    bool whole = false;                                       // a whole number only
    std::string reason = {};                                  // why the program needs it
};

// The bound with the name of the field that a dialog shows.
FieldBound Named(FieldBound bound, const std::string& field);

// A count of mesh lines or points, which the programs read as a 32-bit whole number.
extern const FieldBound MESH_COUNT_BOUND;
// A minimum-over-maximum mesh spacing ratio: the programs divide the spacing by it, and
// below this bound its reciprocal would not be finite.
extern const FieldBound MESH_RATIO_BOUND;

// A size that the decks write in an exponent form of two exponent digits: a smaller or a
// larger one would lose its exponent letter ("0.100000-100") or its value.
extern const FieldBound DECK_SIZE_BOUND;

// A mask thickness: the cut file takes one at or below UNSET_MASK_THICKNESS for none set
// (a layer's then falls back to the global one), and the mask decks deposit masks this
// thick.
extern const FieldBound MASK_THICKNESS_BOUND;

// virtual_zspace, the distance of the planes the converter puts beside a mask edge.
extern const FieldBound VIRTUAL_ZSPACE_BOUND;

// Empty when `value` lies within the bound; otherwise what the field must be, the value
// that was given and the reason: "<field> must be at least 1, not -3: <reason>."
std::string BoundProblem(const FieldBound& bound, double value);

// The refusal of a text that does not read as a number at all.
std::string NotANumberProblem(const FieldBound& bound, const std::string& text);

// The same for a typed text, which must first read whole as a finite number; when the bound
// asks for a whole number, one written in digits after an optional sign.
std::string TextBoundProblem(const FieldBound& bound, const std::string& text);

// The same for a text that a program reads as a whole number: it must be written as one
// (an optional sign and digits, blanks around them allowed), not as "10.0" or "1e3".
std::string WholeTextBoundProblem(FieldBound bound, const std::string& text);

// Empty when `word` is one word that the console programs read whole: not empty, at most
// CONVERTER_WORD_LIMIT characters, no blank and none of the characters their line splitter
// separates words at; otherwise "<field> must be one word of ...: <reason>."
std::string WordProblem(const std::string& field, const std::string& word,
                        const std::string& reason);
