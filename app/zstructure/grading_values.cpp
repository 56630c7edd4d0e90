/*
 * Converts between a direction text and its position in GRADING_DIRECTIONS, so "+y" and 2 stand
 * for each other.
 */
#include "app/zstructure/grading_values.h"

int GradingDirectionIndex(const std::string& direction) {
    for (int index = 0; index < static_cast<int>(GRADING_DIRECTIONS.size()); ++index)
        if (GRADING_DIRECTIONS[index] == direction)
            return index;
    return -1;
}

std::string GradingDirectionText(int index) {
    // Covers -1, the value for no checked radio.
    if (index < 0 || index >= static_cast<int>(GRADING_DIRECTIONS.size()))
        return {};
    return GRADING_DIRECTIONS[index];
}
