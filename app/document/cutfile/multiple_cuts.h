// A series of cut positions computed by pelmora from a "multiple_cuts" entry.
#pragma once

#include <string>

class CAddCuts;
class CMultipleCut;

// Why pelmora is not run for the entry, or empty: from, to, the shift and the ratio must be
// numbers, and the number of mesh points a whole number from 1 to the most planes the
// converter plans (its points become cut planes).
std::string MultipleCutProblem(const CMultipleCut& entry);

// Empties `cuts`; an entry with a MultipleCutProblem is reported and nothing runs. Writes the
// answers "mesh_ratio.txt" into `projectFolder`, runs pelmora of `programFolder` on them there and
// takes the interior points of "tmp1dmesh.txt" when their count is mesh_count - 1 and every one of
// them can be read. Both folders end with
// "/". Answers that cannot be written and a run that failed (it could not start, was
// killed or exited non-zero, whatever it wrote) are reported and leave `cuts` empty; what
// pelmora printed stays in "pelmora.log" of the project folder.
void GenerateMultipleCuts(const std::string& projectFolder, const std::string& programFolder,
                          const CMultipleCut& entry, CAddCuts& cuts);
