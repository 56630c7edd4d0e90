// Two windows may edit one list of rows: what one confirms is laid onto the list as it is
// then, so that neither drops what the other confirmed.
#pragma once

#include <string>
#include <vector>

// The rows `current` becomes when the edits that turned `loaded` into `edited` are made on
// it: rows of `loaded` that `edited` dropped (or changed) go from `current`, and rows that
// `edited` added go in after the row of `current` they followed in `edited`, behind the rows
// that came into `current` at that place meanwhile. When `current` is still `loaded`, the
// result is `edited`.
std::vector<std::string> MergeEditedRows(const std::vector<std::string>& loaded,
                                         const std::vector<std::string>& edited,
                                         const std::vector<std::string>& current);
