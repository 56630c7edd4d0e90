// Result files whose existence callers take as success (zmesh.zst, viewlayer.gnu) are
// written under a temporary name in the same folder and get their own name only when the
// run has ended normally; a run that stops leaves none of them behind.
#pragma once

#include <string>

// Registers `name` as a result of this run and returns the temporary name to write it
// under. An older file of that name is removed at once, so that it cannot pass for the
// result of this run.
std::string BEGIN_RESULT_FILE(const std::string& name);

// Renames every registered result to its own name (end of a normal run); a rename that
// fails stops the run.
void COMMIT_RESULT_FILES();

// Removes the temporary files of every registered result (any stop).
void DISCARD_RESULT_FILES();

// The name to write a result under: its temporary name while the run is on, or the name
// itself when it was not registered.
std::string RESULT_WRITE_NAME(const std::string& name);
