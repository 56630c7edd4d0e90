// zmesh.zst appears only when a run ends normally: the planner writes it under a
// temporary name, and the run's normal end renames it.
#pragma once

namespace oltrane {

inline constexpr const char* kZmeshName = "zmesh.zst";
inline constexpr const char* kZmeshTemporaryName = "zmesh.zst.part";

// Removes a zmesh.zst of an earlier run and makes sure that the temporary file is removed
// when the program ends without COMMIT_ZMESH. Called before the temporary file is opened.
void BEGIN_ZMESH();

// Renames the finished temporary file to zmesh.zst; does nothing when the run wrote none.
// The main program calls it once, when the run has ended normally.
void COMMIT_ZMESH();

} // namespace oltrane
