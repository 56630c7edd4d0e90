// A series of cut positions computed by pelmora from a "multiple_cuts" entry.
#pragma once

#include <string>

class CAddCuts;
class CMultipleCut;

// Empties `cuts`, writes the answers "mesh_ratio.txt" into `projectFolder`, runs pelmora
// of `programFolder` on them there and takes the interior points of "tmp1dmesh.txt" when
// their count is mesh_count - 1 and every one of them can be read. Both folders end with
// "/". Answers that cannot be written and a run that failed (it could not start, was
// killed or exited non-zero, whatever it wrote) are reported and leave `cuts` empty; what
// pelmora printed stays in "pelmora.log" of the project folder.
void GenerateMultipleCuts(const std::string& projectFolder, const std::string& programFolder,
                          const CMultipleCut& entry, CAddCuts& cuts);
