// "2D save and cut": the converter run on a copy of the project's cut file narrowed to one
// cut line, the z-segment that line falls into, skellan's extraction of that segment from
// temp.in into main_2d.in, and the mask decks cut down to that segment's statements.
#pragma once

#include <string>

class CKORVEXDoc;

namespace platform {
class HeldFolder;
}

// What the "2D Simulation" dialog answers.
struct Cut2DRequest {
    std::string direction = "x"; // its first character becomes the cut direction
    float location = 0.0f;
};

namespace cut2d {
inline const std::string TEMP_CUT_FILE = "cutfile_temp.cut";
inline const std::string SKELLAN_ANSWERS = "skellan_input.txt";
inline const std::string DECK_2D = "main_2d.in";
// Half the width of the simulation area around the cut location.
constexpr float MARGIN = 0.0001f;
// How far a segment may lie from the cut location (2^-23).
constexpr double TOLERANCE = 1.1920928955078125e-07;
} // namespace cut2d

// Empty when the text names a direction the converter cuts along ("x" or "y", blanks
// around it allowed); otherwise why it is refused.
std::string Cut2DDirectionProblem(const std::string& direction);

// Empty when the text reads as a cut location that the narrowed project file carries as
// given (six significant digits); otherwise why it is refused.
std::string Cut2DLocationProblem(const std::string& location);

// Runs the cut for the request on a project with a project file that does not use
// mixed-coordinate cutting. False when the run stopped before the mask decks were
// rewritten (reported to the user, except for a project without a project file).
bool RunSaveAndCut2D(CKORVEXDoc& document, const Cut2DRequest& request);

// Keeps the statements of the deck `leaf` of the held `folder` with "segm" equal to `segment`,
// without "segm", one a line with CR LF; drops every other line. The deck is read and replaced
// in that folder, wherever it is moved meanwhile. False (the deck as it was) when it cannot be
// read or replaced; `why`, when given, receives the system's reason when it could be read
// but not replaced.
bool FilterMaskDeck(const platform::HeldFolder& folder, const std::string& leaf, int segment,
                    std::string* why = nullptr);
