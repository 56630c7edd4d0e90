// Variables that tests set to shorten a wait or to end or pause a run at a chosen point
// (TESSARY_TEST_*). A hook changes a run only when TESSARY_TEST_RUN holds the process id of
// the run itself or of the process that started it, which a test sets to its own: a hook
// left in a user's shell changes no run of theirs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The variable that names the test process whose runs the hooks are for.
inline constexpr const char* kTestRunVariable = "TESSARY_TEST_RUN";

// The hook's value as a whole number of at most `high` (a larger one is `high`); nothing
// when it is unset, not set for this run, or anything but digits.
std::optional<long long> TestHookNumber(const char* name, long long high);

// Kills this process (SIGKILL) when the hook `name` holds `point`: a test ends a step that
// must never stop half done just before its n-th change, as a kill or a power cut would.
void KillAtTestPoint(const char* name, std::size_t point);
// Stops this process (SIGSTOP) until it is continued when the hook `name` holds `point`: a test
// changes what the process would find between two of its steps.
void StopAtTestPoint(const char* name, std::size_t point);

} // namespace platform
