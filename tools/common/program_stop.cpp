#include "tools/common/program_stop.h"

#include "platform/standard_streams.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

StopHook stopHook = nullptr;

// Telling may need memory too: a run that cannot even say why still ends with its status.
void Tell(const std::function<void(const std::string&)>& say, const char* reason) {
    try {
        say(reason);
    } catch (...) {
    }
}

} // namespace

StopHook SET_STOP_HOOK(StopHook hook) {
    StopHook previous = stopHook;
    stopHook = hook;
    return previous;
}

void STOP_PROGRAM(int exitStatus) {
    if (stopHook)
        stopHook(exitStatus);
    std::exit(exitStatus);
}

int RUN_GUARDED(const std::function<int()>& routine,
                const std::function<void(const std::string& reason)>& say) {
    platform::OpenClosedStandardStreams();
    // A reader of the program's output that has gone is no reason to end the run: a write
    // to it fails (EPIPE), and a notice that cannot be written is dropped.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return routine();
    } catch (const std::bad_alloc&) {
        Tell(say, "out of memory");
    } catch (const std::exception& error) {
        Tell(say, error.what());
    } catch (...) {
        Tell(say, "an unexpected error");
    }
    return 1;
}
