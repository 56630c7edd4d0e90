// How a program of the converter (oltrane or a trial run) runs and stops.
#pragma once

#include <functional>

// The common stop: releases XYCUTCM when it exists, discards result files that the run
// has not finished and ends the program through STOP_PROGRAM (whose hook may end only the
// run). Callers print their messages first; a fatal stop ends with status 1, the help with
// status 0.
[[noreturn]] void STOP_MEM(int exitStatus = 1);

// Runs a program of the converter (oltrane or a trial run) and returns its exit status: a
// routine that ends by an exception (memory running out) stops the run with a message and
// status 1 through STOP_MEM.
int RUN_CONVERTER_PROGRAM(const std::function<int()>& routine);
