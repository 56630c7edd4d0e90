#include "tools/common/run_terminations.h"

#include "platform/name_removal.h"
#include "platform/test_hooks.h"
#include "tools/common/output_place.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::array<int, 3> kEnding = {SIGTERM, SIGHUP, SIGINT};

sigset_t EndingSignals() {
    sigset_t signals{};
    sigemptyset(&signals);
    for (const int signal : kEnding)
        sigaddset(&signals, signal);
    return signals;
}

struct Temporary {
    std::string path;            // for messages
    platform::HeldFolder folder; // where it stands
    std::string name;            // in that folder
    platform::HeldFile own;      // the file the run made there, held
    std::atomic<bool> live{false};
    bool stays = false;       // the handler could not remove it
    unsigned long serial = 0; // of the note that holds the entry now
};
static_assert(std::atomic<bool>::is_always_lock_free);

// Never destroyed: a signal may come while the program ends.
struct Registry {
    std::deque<Temporary> entries; // grows only while the signals are blocked
    std::vector<std::size_t> free;
    unsigned long notes = 0;
};

Registry& Temporaries() {
    static Registry* registry = new Registry();
    return *registry;
}

void Say(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// The steps under way that a signal must not cut (TerminationsBlocked), and the first signal
// that came during one: it ends the run when the last of them ends. Kept by the program, not
// the kernel's signal mask, so that a step costs no system call.
std::atomic<int> blockedSteps{0};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The handler: removes the run's temporaries, says so when there were any, and ends the
// run by the signal; during a blocked step it only notes the signal.
void EndRun(int signal) {
    if (blockedSteps.load() > 0) {
        int none = 0;
        deferredSignal.compare_exchange_strong(none, signal);
        return;
    }
    // A signal that comes while the run ends waits for nothing more.
    blockedSteps.store(1);
    Registry& registry = Temporaries();
    bool any = false;
    bool left = false;
    for (Temporary& temporary : registry.entries) {
        if (!temporary.live.load())
            continue;
        any = true;
        temporary.stays = !platform::RemoveOwnNameInHandler(temporary.folder.Descriptor(),
                                                            temporary.name, temporary.own);
        left = left || temporary.stays;
    }
    if (any) {
        Say(" Error: the run was ended (");
        Say(TERMINATION_NAME(signal));
        if (!left) {
            Say("); its temporary files are removed\n");
        } else {
            Say("); of its temporary files, these could not be removed:");
            for (const Temporary& temporary : registry.entries)
                if (temporary.live.load() && temporary.stays) {
                    Say(" ");
                    Say(temporary.path.c_str());
                }
            Say("\n");
        }
    }
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

void InstallHandlerOnce() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction ending {};
    ending.sa_handler = &EndRun;
    ending.sa_mask = EndingSignals();
    for (const int signal : kEnding) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction(signal, &ending, nullptr);
    }
}

} // namespace

TerminationsBlocked::TerminationsBlocked() {
    InstallHandlerOnce();
    blockedSteps.fetch_add(1);
}

TerminationsBlocked::~TerminationsBlocked() {
    if (blockedSteps.fetch_sub(1) == 1 && deferredSignal.load() != 0)
        EndRun(deferredSignal.load());
}

RunTemporaryNote NoteRunTemporary(const std::string& path, const platform::HeldFolder& folder,
                                  const std::string& name, const platform::HeldFile& own) {
    const TerminationsBlocked blocked;
    Registry& registry = Temporaries();
    std::size_t slot = registry.entries.size();
    if (registry.free.empty()) {
        registry.entries.emplace_back();
    } else {
        slot = registry.free.back();
        registry.free.pop_back();
    }
    Temporary& temporary = registry.entries[slot];
    temporary.path = path;
    temporary.folder = folder;
    temporary.name = name;
    temporary.own = own;
    temporary.stays = false;
    temporary.serial = ++registry.notes;
    temporary.live.store(true);
    return {slot, temporary.serial};
}

void ForgetRunTemporary(const RunTemporaryNote& note) {
    const TerminationsBlocked blocked;
    Registry& registry = Temporaries();
    if (note.serial == 0 || note.slot >= registry.entries.size())
        return;
    Temporary& temporary = registry.entries[note.slot];
    if (temporary.serial != note.serial)
        return;
    // Out of the handler's sight first, then its file let go.
    temporary.live.store(false);
    temporary.own = {};
    temporary.folder = {};
    temporary.serial = 0;
    registry.free.push_back(note.slot);
}

void RemovalPointForTests() {
    static const long long stopAt =
        platform::TestHookNumber("TESSARY_TEST_STOP_AT_REMOVAL", LLONG_MAX).value_or(-1);
    static long long removals = 0;
    if (++removals == stopAt)
        ::kill(::getpid(), SIGSTOP);
}
