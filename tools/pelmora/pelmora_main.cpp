// pelmora: places mesh points between two positions x1 and x2 and writes the points it
// adds to "tmp1dmesh.txt". Answers on standard input: x1 and x2, the number of points to
// add, the mesh ratio, the shift of the centre point and one confirmation line. A run that
// stops leaves an earlier "tmp1dmesh.txt" as it was (the main program removes that file
// itself before each run).
#include "platform/pelmora_rules.h"
#include "tools/common/answer_input.h"
#include "tools/common/free_format_input.h"
#include "tools/common/list_directed.h"
#include "tools/common/output_file.h"
#include "tools/common/pgmsh00.h"
#include "tools/common/program_stop.h"
#include "tools/pelmora/mesh_point_file.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

const std::string MESH_FILE_NAME = "tmp1dmesh.txt";

// A stop with its console line; the program ends with exit status 1.
struct PelmoraStop {
    std::string message;
};

void Say(const std::string& text) {
    std::cout << ' ' << text << '\n' << std::flush;
}

std::vector<std::string> ReadValues(FreeFormatInput& input, std::size_t count) {
    std::vector<std::string> texts;
    try {
        for (const auto& value : input.ReadValues(count)) {
            if (!value)
                throw PelmoraStop{"Error: an answer gives no value."};
            texts.push_back(*value);
        }
    } catch (const FreeFormatEndOfInput&) {
        throw PelmoraStop{"Error: the input ended before all answers were given."};
    }
    return texts;
}

double ToReal(const std::string& text) {
    double value = 0;
    if (!READ_LIST_REAL(text, value))
        throw PelmoraStop{"Error: \"" + text + "\" is not a number."};
    return value;
}

int ToInteger(const std::string& text) {
    int value = 0;
    if (!READ_LIST_INTEGER(text, value))
        throw PelmoraStop{"Error: \"" + text + "\" is not a whole number."};
    return value;
}

void PELMORA_MAIN() {
    NOTE_ANSWER_INPUT();
    FreeFormatInput input(CONSOLE_ANSWERS());
    Say("Welcome to Veritane simple 1D mesh generator.");
    Say("We assume there is already mesh point at x1 and x2.");
    Say("This program adds mesh point between x1 and x2.");
    Say("Please enter x1 and x2");
    const auto ends = ReadValues(input, 2);
    const double x1 = ToReal(ends[0]);
    const double x2 = ToReal(ends[1]);
    Say("Please enter number of mesh points you wish to add");
    const int count = ToInteger(ReadValues(input, 1)[0]);
    Say("Please enter mesh ratio=delta_x_next/delta_previous,");
    Say("with ratio=1 meaning uniform mesh.");
    Say("(negative ratio = using absolute value up to a center");
    Say("point and using different mesh pattern for the rest)");
    // A value that does not read as a finite number is refused by ToReal.
    const std::string ratioText = ReadValues(input, 1)[0];
    double ratio = ToReal(ratioText);
    if (const std::string refusal = platform::MeshRatioRefusal(ratioText, ratio); !refusal.empty())
        throw PelmoraStop{"Error: " + refusal};
    Say("Please enter shift of the center point");
    const std::string shiftText = ReadValues(input, 1)[0];
    const double shift = ToReal(shiftText);
    if (const std::string refusal = platform::CentreShiftRefusal(shiftText, shift, ratio);
        !refusal.empty())
        throw PelmoraStop{"Error: " + refusal};

    if (const std::string refusal = platform::MeshRangeRefusal(x1, x2); !refusal.empty())
        throw PelmoraStop{"Error: " + refusal};
    if (count == std::numeric_limits<int>::max())
        throw PelmoraStop{"Error: too many mesh points."};
    std::vector<double> points;
    int placed = 0;
    PGMSH00(x1, x2, ratio, count + 1, placed, points, shift);
    for (double point : points) {
        if (!std::isfinite(point))
            throw PelmoraStop{"Error: this ratio and shift give mesh points that are not finite "
                              "numbers; no mesh is saved."};
    }
    // Rounding can make an extreme ratio put points on each other or past an end.
    const double direction = x2 > x1 ? 1.0 : -1.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!((points[i] - points[i - 1]) * direction > 0.0))
            throw PelmoraStop{"Error: this ratio and shift give mesh points that do not lie "
                              "in order strictly between x1 and x2; no mesh is saved."};
    }

    Say("Please enter again to save mesh in " + MESH_FILE_NAME);
    try {
        input.ReadLine();
    } catch (const FreeFormatEndOfInput&) {
        throw PelmoraStop{
            "Error: the input ended before the mesh was confirmed; no mesh is saved."};
    }
    WriteMeshPointFile(MESH_FILE_NAME, points);
}

} // namespace

int main() {
    return RUN_GUARDED(
        [] {
            try {
                PELMORA_MAIN();
            } catch (const PelmoraStop& stop) {
                Say(stop.message);
                return 1;
            }
            KEEP_OUTPUT_FILES();
            return 0;
        },
        [](const std::string& reason) { Say("Error: " + reason); });
}
