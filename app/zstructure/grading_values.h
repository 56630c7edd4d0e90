// The values of the composition grading dialog (`CGrading`): the graded composition
// parameter runs from one value to another in one of four directions.
#pragma once

#include <array>
#include <string>

// The direction texts in the order of the dialog's radio buttons.
inline const std::array<std::string, 4> GRADING_DIRECTIONS = {"+x", "-x", "+y", "-y"};

struct CGradingValues {
    float from = 0.0f;
    float to = 0.0f;
    int direction = -1; // index into GRADING_DIRECTIONS; -1 when no radio is checked
    // 1 puts the focus into "grading_from:", 2 makes both edits read-only.
    int mode = 0;
};

// The radio index of a direction text; -1 for any other text.
int GradingDirectionIndex(const std::string& direction);
// The text of a radio index; empty for -1 or any index without a radio.
std::string GradingDirectionText(int index);
