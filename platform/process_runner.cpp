#include "platform/process_runner.h"

#include "platform/child_run_watch.h"
#include "platform/descriptor_reserve.h"
#include "platform/fresh_file.h"
#include "platform/run_temporary_name.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// Makes a relative program path absolute before the child changes its folder, so it
// names the same file for the child as for the caller. Bare names are left for PATH.
std::string ResolveProgram(const std::string& program) {
    if (program.find('/') == std::string::npos)
        return program;
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(program, ignored);
    return absolute.empty() ? program : absolute.string();
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// A descriptor closed when it goes.
struct OutputDescriptor {
    int fd = -1;
    OutputDescriptor() = default;
    OutputDescriptor(const OutputDescriptor&) = delete;
    OutputDescriptor& operator=(const OutputDescriptor&) = delete;
    ~OutputDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A fresh, empty file under `name`, put in place at once (a link under the name is
// replaced, never written through); its descriptor, or -1 with `why` set.
int OpenFreshOutput(const std::string& name, std::string& why) {
    FreshFile file(name);
    if (!file.Create()) {
        why = file.Error();
        return -1;
    }
    const int fd = ::fcntl(file.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || !file.Place()) {
        why = fd < 0 ? name + ": " + std::strerror(errno) : file.Error();
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// A descriptor for a child to read the open file `fd` from its start, never opened by a name:
// a read-only description of its own, opened through this process's descriptor (/proc/self/
// fd) and proven by its identity to be that file, so that the child's reads move no offset of
// the caller's; where that cannot be opened (no /proc), a duplicate of `fd` itself, set to its
// start. -1, with errno set, when neither can be had.
int InputFromStart(int fd) {
    struct stat held {};
    if (::fstat(fd, &held) != 0)
        return -1;
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    const int opened = ::open(own.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0) {
        struct stat status {};
        if (::fstat(opened, &status) == 0 && status.st_dev == held.st_dev &&
            status.st_ino == held.st_ino)
            return opened;
        ::close(opened);
        errno = ESTALE;
        return -1;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return -1;
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The environment of a child: this process's, without a token given to this process, with
// the child's own token when it has one.
std::vector<std::string> ChildEnvironment(const std::string& runToken) {
    const std::string variable = std::string(kRunTokenVariable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with(variable))
            entries.emplace_back(*entry);
    if (!runToken.empty())
        entries.push_back(RunTokenEntry(runToken));
    return entries;
}

// Starts the child; on failure returns 0 with the reason in `error` and the errno-style
// code in `code`.
int SpawnChild(const ChildProgram& child, std::string* error, int* code) {
    auto fail = [&](const std::string& why, int errorCode) {
        if (error)
            *error = why;
        if (code)
            *code = errorCode;
        return 0;
    };
    if (child.program.empty())
        return fail("no program given", ENOENT);

    const std::string program = ResolveProgram(child.program);
    SpawnActions actions;
    OutputDescriptor output;
    OutputDescriptor input;
    if (child.stdinDescriptor >= 0) {
        input.fd = InputFromStart(child.stdinDescriptor);
        if (input.fd < 0) {
            const int unreadable = errno;
            return fail("cannot read the child's input: " + std::string(std::strerror(unreadable)),
                        unreadable);
        }
        posix_spawn_file_actions_adddup2(actions.get(), input.fd, STDIN_FILENO);
    } else if (isatty(STDIN_FILENO)) {
        // The child runs in a process group of its own, which a terminal would stop at
        // its first read: it reads nothing instead.
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (child.stdoutDescriptor >= 0) {
        posix_spawn_file_actions_adddup2(actions.get(), child.stdoutDescriptor, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    } else if (!child.stdoutFile.empty()) {
        // A fresh file, put in place once the child has it: a link under the name is
        // replaced, never written through.
        std::string why;
        output.fd = OpenFreshOutput(child.stdoutFile, why);
        if (output.fd < 0)
            return fail("cannot write " + why, EIO);
        posix_spawn_file_actions_adddup2(actions.get(), output.fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(actions.get(), STDOUT_FILENO, STDERR_FILENO);
    }
    if (child.heldFolder) {
        if (!child.heldFolder->Exists())
            return fail("cannot enter the folder " + child.heldFolder->Name() + ": " +
                            std::strerror(child.heldFolder->OpenError()),
                        child.heldFolder->OpenError());
        posix_spawn_file_actions_addfchdir_np(actions.get(), child.heldFolder->Descriptor());
    } else if (!child.folder.empty())
        posix_spawn_file_actions_addchdir_np(actions.get(), child.folder.c_str());
    // Each child leads a process group of its own, so that stopping it reaches every
    // process it started.
    SpawnAttributes attributes;
    posix_spawnattr_setpgroup(attributes.get(), 0);
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> words;
    words.reserve(child.args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), child.args.begin(), child.args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = ChildEnvironment(child.runToken);
    std::vector<char*> envp;
    for (auto& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int status = 0;
    WithStartingDescriptorLimit([&] {
        status = posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(),
                              envp.data());
    });
    if (status != 0)
        return fail("cannot start " + child.program + ": " + std::strerror(status), status);
    return pid;
}

std::mutex observerLock;
ChildRunObserver runObserver;
std::thread::id observerThread;

// The observer when the calling thread installed it, else none.
ChildRunObserver ObserverOfThisThread() {
    std::lock_guard<std::mutex> hold(observerLock);
    if (observerThread != std::this_thread::get_id())
        return {};
    return runObserver;
}

// Waits like WaitForChild, through the calling thread's observer when it has one. A run
// that was asked to end is waited for to its end, whatever the time-out.
void WaitObserved(int pid, const std::string& program, int timeoutSeconds, ChildResult& result) {
    const ChildRunObserver observer = ObserverOfThisThread();
    if (!observer) {
        WaitForChild(pid, timeoutSeconds, result);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    ChildRunWatch watch(pid, program);
    bool done = false;
    const auto ended = [&] {
        done = done || watch.Poll(result) ||
               (timeoutSeconds >= 0 && !watch.StopAsked() && Clock::now() >= deadline);
        return done;
    };
    observer(watch, ended);
    while (!ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

void WaitForStop(ChildRunWatch& watch, ChildResult& result) {
    watch.Stop();
    bool done = false;
    const auto ended = [&] {
        done = done || watch.Poll(result);
        return done;
    };
    if (const ChildRunObserver observer = ObserverOfThisThread())
        observer(watch, ended);
    while (!ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void SignalProcessGroup(int pid, int signal) {
    if (::kill(-pid_t(pid), signal) != 0 && errno == ESRCH)
        ::kill(pid_t(pid), signal);
}

ChildRunObserver SetChildRunObserver(ChildRunObserver observer) {
    std::lock_guard<std::mutex> hold(observerLock);
    std::swap(runObserver, observer);
    observerThread = std::this_thread::get_id();
    return observer;
}

int StartChild(const ChildProgram& child, std::string* error) {
    return SpawnChild(child, error, nullptr);
}

void WaitForChild(int pid, int timeoutSeconds, ChildResult& result) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, timeoutSeconds < 0 ? 0 : WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return;
        if (timeoutSeconds >= 0) {
            if (Clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

ChildResult RunChild(const ChildProgram& child, int timeoutSeconds) {
    ChildResult result;
    int pid = StartChild(child, &result.error);
    if (pid == 0)
        return result;
    result.started = true;
    WaitObserved(pid, child.program, timeoutSeconds, result);
    return result;
}

std::string FindProgram(const std::string& name) {
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? variable : "/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = path.find(':', from);
        std::string folder = path.substr(from, colon == std::string::npos ? colon : colon - from);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            return {};
        from = colon + 1;
    }
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            std::size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\')
                ++run;
            inWord = true;
            if (i + run < text.size() && text[i + run] == '"') {
                // 2n backslashes before a quote give n backslashes and a quote that
                // groups; 2n+1 give n backslashes and a literal quote.
                word.append(run / 2, '\\');
                i += run;
                if (run % 2 == 1)
                    word += '"';
                else
                    quoted = !quoted;
            } else {
                word.append(run, '\\');
                i += run - 1;
            }
        } else if (c == '"') {
            inWord = true;
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string QuoteString(const std::string& text) {
    if (text.empty() || text.front() == '"')
        return text;
    return '"' + text + '"';
}

void ExpandLongPath(std::string&) {}

bool RunProcess(std::string program, std::string arguments, std::string folder, bool wait, bool) {
    if (program.empty())
        return false;
    ExpandLongPath(program);
    ChildProgram child{program, SplitCommandLine(arguments), folder};
    std::string error;
    int pid = StartChild(child, &error);
    if (pid == 0)
        return false;
    ChildResult result;
    if (wait)
        WaitObserved(pid, program, -1, result);
    else
        std::thread([pid] {
            ChildResult ignored;
            WaitForChild(pid, -1, ignored);
        }).detach();
    return true;
}

int RunProcessWithTimeout(const std::string& program, const std::string& arguments, int seconds,
                          const std::string& folder, bool) {
    ChildProgram child{program, SplitCommandLine(arguments), folder};
    ChildResult result;
    int errorCode = 0;
    int pid = SpawnChild(child, &result.error, &errorCode);
    if (pid == 0)
        return errorCode;
    WaitObserved(pid, program, seconds, result);
    if (!result.finished) // the child goes on; reap it when it ends
        std::thread([pid] {
            ChildResult ignored;
            WaitForChild(pid, -1, ignored);
        }).detach();
    return 0;
}

namespace {

// Starts `child` on a detached worker thread that waits for it.
void StartInThread(const ChildProgram& child) {
    std::thread([child] {
        std::string error;
        const int pid = child.program.empty() ? 0 : StartChild(child, &error);
        ChildResult ignored;
        if (pid != 0)
            WaitForChild(pid, -1, ignored);
    }).detach();
}

} // namespace

void RunProgramInThread(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, unsigned short) {
    StartInThread({program, arguments, folder});
}

void RunProgramInThread(const std::string& program, const std::vector<std::string>& arguments,
                        const HeldFolder& folder, unsigned short) {
    ChildProgram child;
    child.program = program;
    child.args = arguments;
    child.heldFolder = folder;
    StartInThread(child);
}

} // namespace platform
