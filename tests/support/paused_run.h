// Console runs paused by a test hook where they hold their results under their temporary
// names, and stopped there as the window stops a run (its Cancel, or a signal to the window).
#pragma once

#include "platform/child_run_watch.h"
#include "platform/process_runner.h"
#include "tests/support/hang_guard.h"
#include "tests/support/process_tree.h"
#include "tests/support/test_files.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace testsupport {

// The hook that pauses a console run (SIGSTOP) just before its `rename`-th rename, for the
// runs this test process starts, while the object lives.
class PauseAtRename {
public:
    explicit PauseAtRename(int rename) {
        SetTestHook("TESSARY_TEST_STOP_AT_RENAME", std::to_string(rename));
    }
    ~PauseAtRename() { ::unsetenv("TESSARY_TEST_STOP_AT_RENAME"); }
    PauseAtRename(const PauseAtRename&) = delete;
    PauseAtRename& operator=(const PauseAtRename&) = delete;
};

// While the object lives, the blocking runs of this thread are watched by `during`, called
// with the run's watch once its program has paused itself; the run is then waited for to its
// end.
class PausedRunObserver {
public:
    explicit PausedRunObserver(std::function<void(platform::ChildRunWatch&)> during) {
        previous_ = platform::SetChildRunObserver(
            [during](platform::ChildRunWatch& watch, const std::function<bool()>& ended) {
                if (StoppedChildOf(::getpid(), watch.Program()) != 0)
                    during(watch);
                WaitUntil(ended);
            });
    }
    ~PausedRunObserver() { platform::SetChildRunObserver(previous_); }
    PausedRunObserver(const PausedRunObserver&) = delete;
    PausedRunObserver& operator=(const PausedRunObserver&) = delete;

private:
    platform::ChildRunObserver previous_;
};

} // namespace testsupport
