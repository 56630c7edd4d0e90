// The structure files of a save put in place as one set: zmesh.zst vouches for the
// geometry decks "geo<n>.in" beside it, so it stands only over every deck of its save.
#pragma once

#include <string>
#include <vector>

// Replaces the structure files in `folder` with `zstText` and `decks` (the deck of segment
// n at n - 1), under the folder's exclusive lock with terminations held: the earlier
// zmesh.zst goes first, then the earlier decks of no segment, then each deck is put in
// place and zmesh.zst last. A stop at any step leaves the earlier set with its marker or a
// set without one. False, said once the lock is released, when it failed; a failure after
// the earlier zmesh.zst went leaves none over the decks and says so.
bool PlaceStructureFiles(const std::string& folder, const std::string& zstText,
                         const std::vector<std::string>& decks);
