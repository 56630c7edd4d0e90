// A series of cut positions computed by pelmora from a "multiple_cuts" entry.
#pragma once

#include <string>

class CAddCuts;
class CMultipleCut;

// Why pelmora is not run for the entry, or empty: from, to, the shift and the ratio must be
// numbers as pelmora reads them (from and to within the single-precision range the project
// keeps), none that pelmora refuses (platform/pelmora_rules.h), and the number of mesh
// points a whole number from 1 to the most planes the converter plans (its points become
// cut planes). `field`, when given, receives the refused field's name as the problem names
// it: "from", "to", "number of mesh points", "shift of the center point" or "ratio".
std::string MultipleCutProblem(const CMultipleCut& entry, std::string* field = nullptr);

// Empties `cuts`; without a project folder nothing runs, and an entry with a
// MultipleCutProblem is reported and nothing runs. Runs pelmora of `programFolder` (ending
// with "/") in a private folder on the answers "mesh_ratio.txt" and takes the interior points
// of its "tmp1dmesh.txt" when their count is mesh_count - 1 and every one of them can be
// read; the project folder gets none of its files. A private folder or answers that cannot
// be made and a run that failed (it could not start, was killed or exited non-zero, whatever
// it wrote) are reported, with the end of pelmora's log, and leave `cuts` empty.
void GenerateMultipleCuts(const std::string& projectFolder, const std::string& programFolder,
                          const CMultipleCut& entry, CAddCuts& cuts);
