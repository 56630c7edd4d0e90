// The dialogue of the structure tools: the answers of one block of planes (substrate,
// x and y mesh, elimination) and the project's base name, read one whole line each.
#pragma once

#include "platform/name_replacement.h"
#include "tools/common/free_format_input.h"

#include <string>
#include <vector>

// The answers of one block of planes; the initial values are the defaults that an empty
// answer takes.
struct SetupBlock {
    std::string CHSUB = "silicon"; // substrate material
    double XS_MAX = 5.0;           // x-size of the substrate, um
    double YS_MAX = 5.0;           // thickness of the substrate, um
    int NUM_XS = 10;               // mesh points in x
    double XRATIO = 3.0;           // maximum over minimum x spacing
    std::vector<double> XDENS;     // x densify positions, in the order given
    int NDENSX = 0;
    int NUM_YS = 10;
    double YRATIO = 3.0;
    std::vector<double> YDENS;
    int NDENSY = 0;
    double Y_ELIM = 1.0; // depth below which excessive mesh is eliminated, um
    int N_ELIM = 0;      // number of times to eliminate; 0: none
};

// One answer line, its line end removed; a stop when the input has ended.
std::string ReadAnswerLine(FreeFormatInput& input);

// True when the line holds nothing but blanks.
bool IsBlankAnswer(const std::string& line);

// A real answer: empty gives `fallback`, otherwise the first value on the line, which must be
// a finite number.
double ReadRealAnswer(FreeFormatInput& input, double fallback);

// An integer answer: empty gives `fallback`, otherwise the first value, a whole number.
int ReadIntegerAnswer(FreeFormatInput& input, int fallback);

// Steps 1 to 11 of the dialogue: prints each question and reads its answer into `block`.
// Sizes and spacing ratios must be greater than 0 (a ratio small enough that its reciprocal
// overflows is refused too), mesh-point counts at least 1.
void ReadBlockAnswers(FreeFormatInput& input, SetupBlock& block);

// The base-name question and the confirmation: returns the base name without trailing
// blanks ("untitled", a name the program derives, for an empty answer) and who chose it
// (ANSWERED_NAME_ORIGIN). `generatedFiles` is the list that the confirmation question names,
// e.g. "(.in, geoX.in)". A name holding "/" or NUL is refused.
struct BaseName {
    std::string name;
    platform::NameOrigin origin = platform::NameOrigin::Derived;
};
BaseName ReadBaseName(FreeFormatInput& input, const std::string& generatedFiles);
