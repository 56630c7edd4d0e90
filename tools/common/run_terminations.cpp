#include "tools/common/run_terminations.h"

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
#include <unordered_map>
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

// A file's handle as the file system gives it, for a temporary the run holds no descriptor
// of.
struct HandleBytes {
    int type = 0;
    int mount = 0;
    unsigned size = 0;
    unsigned char bytes[MAX_HANDLE_SZ]{};
};

// The handle of the open file `fd` or, with AT_FDCWD, of the entry `path` itself; false
// where the file system gives none. Safe in a signal handler: one system call.
bool ReadHandle(int fd, const char* path, HandleBytes& handle) {
    union {
        file_handle head;
        unsigned char room[sizeof(file_handle) + MAX_HANDLE_SZ];
    } buffer{};
    buffer.head.handle_bytes = MAX_HANDLE_SZ;
    if (::name_to_handle_at(fd, path, &buffer.head, &handle.mount,
                            fd == AT_FDCWD ? 0 : AT_EMPTY_PATH) != 0)
        return false;
    handle.type = buffer.head.handle_type;
    handle.size = buffer.head.handle_bytes;
    std::memcpy(handle.bytes, buffer.head.f_handle, handle.size);
    return true;
}

struct Temporary {
    std::string path;
    platform::OwnFile own; // keeps `fd` open while the entry is live
    int fd = -1;           // the run's descriptor of the file, or -1
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<HandleBytes> handle; // where the run holds no descriptor of it
    std::atomic<bool> live{false};
    bool stays = false; // the handler could not remove it
};
static_assert(std::atomic<bool>::is_always_lock_free);

// Never destroyed: a signal may come while the program ends.
struct Registry {
    std::deque<Temporary> entries; // grows only while the signals are blocked
    std::unordered_map<std::string, std::size_t> byPath;
    std::vector<std::size_t> free;
};

Registry& Temporaries() {
    static Registry* registry = new Registry();
    return *registry;
}

// Whether the temporary's name still holds the file the run made: its entry is that file,
// by the descriptor the run holds open (whose number no other file takes meanwhile) or by
// the file's handle.
bool HoldsRunFile(const Temporary& temporary) {
    struct stat entry {};
    if (::lstat(temporary.path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) ||
        entry.st_dev != temporary.device || entry.st_ino != temporary.inode)
        return false;
    if (temporary.fd >= 0) {
        struct stat held {};
        return ::fstat(temporary.fd, &held) == 0 && held.st_dev == entry.st_dev &&
               held.st_ino == entry.st_ino;
    }
    HandleBytes now;
    const HandleBytes* then = temporary.handle.get();
    return then != nullptr && ReadHandle(AT_FDCWD, temporary.path.c_str(), now) &&
           now.type == then->type && now.mount == then->mount && now.size == then->size &&
           std::memcmp(now.bytes, then->bytes, now.size) == 0;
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

// The handler: removes the run's temporaries, says so when there were any, and ends the
// run by the signal.
void EndRun(int signal) {
    Registry& registry = Temporaries();
    bool any = false;
    bool left = false;
    for (Temporary& temporary : registry.entries) {
        if (!temporary.live.load())
            continue;
        any = true;
        temporary.stays =
            HoldsRunFile(temporary) && ::unlink(temporary.path.c_str()) != 0 && errno != ENOENT;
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
    const sigset_t ending = EndingSignals();
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

TerminationsBlocked::~TerminationsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void NoteRunTemporary(const std::string& path, const platform::OwnFile& own, int fd) {
    InstallHandlerOnce();
    ForgetRunTemporary(path);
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
    temporary.own = own;
    temporary.fd = own.Descriptor();
    temporary.device = own.Status().st_dev;
    temporary.inode = own.Status().st_ino;
    temporary.handle.reset();
    if (temporary.fd < 0) {
        auto handle = std::make_unique<HandleBytes>();
        if (ReadHandle(fd, "", *handle))
            temporary.handle = std::move(handle);
    }
    temporary.stays = false;
    temporary.live.store(true);
    registry.byPath[path] = slot;
}

void ForgetRunTemporary(const std::string& path) {
    Registry& registry = Temporaries();
    const auto found = registry.byPath.find(path);
    if (found == registry.byPath.end())
        return;
    Temporary& temporary = registry.entries[found->second];
    // Out of the handler's sight first, then its descriptor let go.
    temporary.live.store(false);
    temporary.own = {};
    temporary.handle.reset();
    registry.free.push_back(found->second);
    registry.byPath.erase(found);
}

void RemovalPointForTests() {
    static const long long stopAt =
        platform::TestHookNumber("TESSARY_TEST_STOP_AT_REMOVAL", LLONG_MAX).value_or(-1);
    static long long removals = 0;
    if (++removals == stopAt)
        ::kill(::getpid(), SIGSTOP);
}
