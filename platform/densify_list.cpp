/*
 * Splits an answer line into words and converts them in order up to the first failure.
 */
#include "platform/densify_list.h"

#include "platform/fortran_real.h"

namespace platform {

DensifyList ReadDensifyList(std::string_view line) {
    DensifyList list;
    list.split = SplitLineWords(line, DENSIFY_LINE_LENGTH, DENSIFY_WORD_LENGTH, DENSIFY_WORD_LIMIT);
    for (const std::string& word : list.split.words) {
        double value = 0;
        if (!ReadFortranReal(word, value)) {
            // For the words "1d3", "x", "7", `values` holds only 1000 and "7" is never tried.
            list.notNumber = word;
            break;
        }
        list.values.push_back(value);
    }
    return list;
}

} // namespace platform
