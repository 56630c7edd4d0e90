/*
 * Merges two sets of changes to one list of strings by aligning each changed version with the
 * version both started from. CommonRows gives the alignments; MergeEditedRows inverts them, marks
 * the rows of `current` to drop, files the new rows by the place they go to, and writes the result
 * in one pass over `current`. Rows are compared as whole strings, so a changed row counts as one
 * dropped and one added.
 */
#include "app/editing/row_merge.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int NONE = -1;

// For each row of `from`, the row of `to` it keeps in a longest common subsequence, or NONE.
std::vector<int> CommonRows(const std::vector<std::string>& from,
                            const std::vector<std::string>& to) {
    const std::size_t rows = from.size(), columns = to.size();
    // length[i][j] is the common length of the tails from[i..] and to[j..]. The extra zero row and
    // column stand for empty tails, and filling from the end lets the walk below go forwards.
    std::vector<std::vector<int>> length(rows + 1, std::vector<int>(columns + 1, 0));
    for (std::size_t i = rows; i-- > 0;)
        for (std::size_t j = columns; j-- > 0;)
            length[i][j] = from[i] == to[j] ? length[i + 1][j + 1] + 1
                                            : std::max(length[i + 1][j], length[i][j + 1]);
    std::vector<int> match(rows, NONE);
    std::size_t i = 0, j = 0;
    while (i < rows && j < columns) {
        if (from[i] == to[j]) {
            match[i++] = int(j++);
        } else if (length[i + 1][j] >= length[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

} // namespace

std::vector<std::string> MergeEditedRows(const std::vector<std::string>& loaded,
                                         const std::vector<std::string>& edited,
                                         const std::vector<std::string>& current) {
    if (current == loaded)
        return edited;
    const std::vector<int> toEdited = CommonRows(loaded, edited);
    const std::vector<int> toCurrent = CommonRows(loaded, current);
    // Which row of `loaded` each row of `edited` and `current` is, if any.
    std::vector<int> editedFrom(edited.size(), NONE), currentFrom(current.size(), NONE);
    std::vector<bool> keep(current.size(), true);
    // With loaded A B C, edited A X C and current A B C D, B is dropped here, X is filed before
    // B's place, and the result is A X C D.
    for (std::size_t row = 0; row < loaded.size(); ++row) {
        if (toEdited[row] != NONE)
            editedFrom[std::size_t(toEdited[row])] = int(row);
        if (toCurrent[row] != NONE) {
            currentFrom[std::size_t(toCurrent[row])] = int(row);
            if (toEdited[row] == NONE)
                keep[std::size_t(toCurrent[row])] = false;
        }
    }
    // Rows added in `edited`, by the place in `current` they go before.
    std::vector<std::vector<std::string>> added(current.size() + 1);
    std::size_t place = 0;
    const auto skipNewRows = [&]() {
        while (place < current.size() && currentFrom[place] == NONE)
            ++place;
    };
    skipNewRows();
    for (std::size_t row = 0; row < edited.size(); ++row) {
        // A row from `loaded` that `current` no longer has matches neither branch, so it is not
        // brought back.
        if (editedFrom[row] == NONE) {
            added[place].push_back(edited[row]);
        } else if (const int kept = toCurrent[std::size_t(editedFrom[row])]; kept != NONE) {
            place = std::max(place, std::size_t(kept) + 1);
            skipNewRows();
        }
    }
    std::vector<std::string> merged;
    for (std::size_t row = 0; row <= current.size(); ++row) {
        merged.insert(merged.end(), added[row].begin(), added[row].end());
        if (row < current.size() && keep[row])
            merged.push_back(current[row]);
    }
    return merged;
}
