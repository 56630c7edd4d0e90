// What a killed run left half renamed in the current folder: every console program deals
// with it first, before it reads anything, so that no run starts beside a mix of two runs'
// results (see platform/rename_journal.h).
#pragma once

// Finishes or drops the result sets that ended runs left unfinished in the current folder
// and says on standard output what was done with each.
void FINISH_INTERRUPTED_RUNS();
