// How long a test lets one step take (a program's run, a wait for a file, a prompt or a
// window) before it takes the step for hung. The bound is far above the work of any step
// in any build, the sanitizer build on a machine busy with other work included: only a
// hang reaches it, so no verdict depends on how fast the machine is at that moment. A wait
// ends as soon as what it waits for is there.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

constexpr unsigned HANG_GUARD_SECONDS = 300;
constexpr std::chrono::seconds HANG_GUARD{HANG_GUARD_SECONDS};
constexpr int HANG_GUARD_MS = HANG_GUARD_SECONDS * 1000;

// Whether `ready` holds within the hang guard, asked again every few milliseconds.
template <typename Ready> bool WaitUntil(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace testsupport
