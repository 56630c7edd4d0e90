// Running a built program in a forked child, as the tests need it: in a folder, with its
// standard input from a descriptor or a file of any kind, as another user, with test
// variables, limits, or without /proc. An alarm ends a program that does not end by itself
// (it waits on a FIFO, reads an endless input), so that such a fault fails the test instead
// of holding it.
#pragma once

#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct GuardedRun {
    int exitCode = -1;  // -1 when the program did not end by itself
    int signal = 0;     // the signal that ended it, if one did
    std::string output; // standard output and error together
};

// The standard input of a guarded run: a descriptor open in the test, or a file of any kind
// (a FIFO too) that the program's own process opens, within its alarm.
struct GuardedInput {
    int fd = -1;
    std::filesystem::path path{};
};

struct RunUser {
    uid_t uid;
    gid_t gid;
};

// How the child runs besides its program, arguments, folder and input.
struct GuardedSettings {
    rlim_t addressLimit = 0;    // bytes of address space, 0: no limit
    rlim_t descriptorLimit = 0; // its soft and hard limit of descriptors, 0: the test's
    unsigned alarmSeconds = HANG_GUARD_SECONDS;
    std::map<std::string, std::string> variables{}; // set in its environment
    std::optional<RunUser> user{};                  // taken when the tests run as root
    bool withoutProc = false; // /proc covered by an empty folder, as in a chroot
    // The kernel's call that changes the mode of the file a descriptor stands for
    // (fchmodat2) answers ENOSYS, as on a kernel before 6.6 (see HideModeCall).
    bool withoutModeCall = false;
    std::optional<mode_t> umask{};
    // The program runs in a PID namespace of its own, as on a machine of its own (see
    // EnterOwnPidNamespace).
    bool ownPidNamespace = false;
    // 1 or 2: that standard stream (output or error) is a pipe whose reader has gone, and
    // SIGPIPE has its default action, as a shell pipeline whose reader has ended leaves it.
    int readerGone = 0;
    // The standard streams (0, 1, 2) that are closed when the program starts.
    std::vector<int> closedStreams{};
    // A descriptor of the test (a pipe's end) that is the program's standard output; its
    // errors still go to the output file.
    int outputFd = -1;
    // Descriptors of the test that the program is started with, as a shell passes them
    // (`3>file`, `>(cmd)`): its number in the program -> the test's descriptor.
    std::map<int, int> passed{};
};

// The variables that preload the library `shim` into a program: LD_PRELOAD, and the sanitizers'
// options that let a preloaded library come before their run time, where there is one.
inline std::map<std::string, std::string> Preloading(const std::string& shim) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    return {{"LD_PRELOAD", shim},
            {"ASAN_OPTIONS",
             std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0"}};
}

// Whether the programs the tests run can run without /proc: the sanitizers' run time reads
// its options and ends with a leak check through it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool PROGRAMS_RUN_WITHOUT_PROC = false;
#else
inline constexpr bool PROGRAMS_RUN_WITHOUT_PROC = true;
#endif

// Exit codes of a child that could not be set up as asked.
constexpr int NO_USER = 125;   // the user could not be taken
constexpr int NO_HIDDEN = 124; // /proc or fchmodat2 could not be hidden
constexpr int NO_SETUP = 127;  // anything else

// Covers /proc with an empty read-only folder for this process and its children, in a mount
// namespace of its own, as a chroot or a small container has none; false when the system
// refuses (not root, no namespaces).
inline bool HideProc() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", "/proc", "tmpfs", MS_RDONLY, nullptr) == 0;
}

// The number of the kernel's fchmodat2, the same on every architecture of the common table.
constexpr long MODE_CALL = 452;

// Makes fchmodat2 fail with ENOSYS in this process and the programs it starts, as a kernel
// before 6.6 answers a call it does not have: a seccomp filter that lets every other call
// through. False when the system refuses it.
inline bool HideModeCall() {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(MODE_CALL), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]),
                            program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// What `check` gives in a forked child of the test whose /proc is hidden (HideProc);
// nothing when the system refuses to hide it.
inline std::optional<bool> CheckWithoutProc(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0)
        _exit(!HideProc() ? 2 : check() ? 0 : 1);
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == 2)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

// Puts the rest of a forked child in a PID namespace of its own, with a /proc of its own as a
// machine has (the processes there by their numbers there, which the sanitizers' leak check
// reads): it returns in the process that goes on to run the program, number 2 there (the
// namespace's first process ignores the signals it sends itself, as the test hooks' stops
// and kills). The child it was called
// in stays outside and mirrors that process for the test: it stops when the program stops,
// lets it go on when continued, and ends as it ends (a program ended by a signal ends it
// by the same signal).
inline void EnterOwnPidNamespace() {
    int stopped[2], resumed[2];
    if (unshare(CLONE_NEWPID) != 0 || pipe(stopped) != 0 || pipe(resumed) != 0)
        _exit(NO_SETUP);
    const pid_t first = fork();
    if (first < 0)
        _exit(NO_SETUP);
    if (first == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            _exit(NO_SETUP);
        const pid_t program = fork();
        if (program == 0) {
            for (const int fd : {stopped[0], stopped[1], resumed[0], resumed[1]})
                close(fd);
            return;
        }
        close(stopped[0]);
        close(resumed[1]);
        for (;;) {
            int status = 0;
            if (waitpid(program, &status, WUNTRACED) != program)
                _exit(NO_SETUP);
            if (!WIFSTOPPED(status))
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
            char byte = 0;
            if (write(stopped[1], "s", 1) != 1 || read(resumed[0], &byte, 1) != 1)
                _exit(NO_SETUP);
            kill(program, SIGCONT);
        }
    }
    close(stopped[1]);
    close(resumed[0]);
    char byte = 0;
    while (read(stopped[0], &byte, 1) == 1) {
        raise(SIGSTOP);
        if (write(resumed[1], "c", 1) != 1)
            break;
    }
    int status = 0;
    if (waitpid(first, &status, 0) != first || !WIFEXITED(status))
        _exit(NO_SETUP);
    if (WEXITSTATUS(status) > 128) {
        signal(WEXITSTATUS(status) - 128, SIG_DFL);
        raise(WEXITSTATUS(status) - 128);
    }
    _exit(WEXITSTATUS(status));
}

// Starts a program of build/bin in `folder` with `args`, standard input from `input` and
// standard output and error into `output`; returns its process id.
inline pid_t StartGuarded(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& folder, const GuardedInput& input,
                          const std::filesystem::path& output,
                          const GuardedSettings& settings = {}) {
    const std::string path = BinFolder() + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (settings.ownPidNamespace)
        EnterOwnPidNamespace();
    alarm(settings.alarmSeconds);
    if (settings.umask)
        ::umask(*settings.umask);
    const rlimit limit{settings.addressLimit, settings.addressLimit};
    const int in = input.fd >= 0 ? input.fd : open(input.path.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if ((settings.addressLimit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) || in < 0 || out < 0 ||
        dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
        _exit(NO_SETUP);
    if (settings.readerGone != 0) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0 || close(pipeEnds[0]) != 0 ||
            dup2(pipeEnds[1], settings.readerGone) < 0)
            _exit(NO_SETUP);
        signal(SIGPIPE, SIG_DFL);
    }
    if (settings.outputFd >= 0 && dup2(settings.outputFd, 1) < 0)
        _exit(NO_SETUP);
    // Each passed descriptor is first moved above every number the program gets, so that
    // none is closed or overwritten before it takes its own number.
    std::map<int, int> passed;
    for (const auto& [number, fd] : settings.passed) {
        passed[number] = fcntl(fd, F_DUPFD, 1000);
        if (passed[number] < 0)
            _exit(NO_SETUP);
    }
    for (const int fd : {in, out, settings.outputFd})
        if (fd > 2)
            close(fd);
    for (const auto& [number, fd] : passed)
        if (dup2(fd, number) < 0 || close(fd) != 0)
            _exit(NO_SETUP);
    // The program starts with its standard streams and the passed descriptors alone: a
    // descriptor the test process happens to hold open (one its own runner passed it) is no
    // descriptor a case gives the program.
    unsigned next = 3;
    for (const auto& [number, fd] : passed) {
        if (static_cast<unsigned>(number) > next)
            close_range(next, static_cast<unsigned>(number) - 1, 0);
        next = static_cast<unsigned>(number) + 1;
    }
    close_range(next, ~0U, 0);
    for (const int stream : settings.closedStreams)
        close(stream);
    const rlimit descriptors{settings.descriptorLimit, settings.descriptorLimit};
    if (settings.descriptorLimit != 0 && setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
        _exit(NO_SETUP);
    if (settings.withoutProc && !HideProc())
        _exit(NO_HIDDEN);
    if (settings.withoutModeCall && !HideModeCall())
        _exit(NO_HIDDEN);
    const RunUser* user = settings.user ? &*settings.user : nullptr;
    if (user && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(user->gid) != 0 || setuid(user->uid) != 0 ||
         geteuid() == 0))
        _exit(NO_USER);
    if (chdir(folder.c_str()) != 0)
        _exit(NO_SETUP);
    // The test's hooks are for this run (platform/test_hooks.h).
    setenv(platform::kTestRunVariable, std::to_string(getppid()).c_str(), 1);
    for (const auto& [name, value] : settings.variables)
        setenv(name.c_str(), value.c_str(), 1);
    execv(path.c_str(), argv.data());
    _exit(NO_SETUP);
}

// Waits for a child of StartGuarded; `output` is the file it wrote to.
inline GuardedRun FinishGuarded(pid_t child, const std::filesystem::path& output) {
    GuardedRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    run.output = ReadFile(output);
    return run;
}

// Runs a program of build/bin to its end (StartGuarded, FinishGuarded).
inline GuardedRun RunGuarded(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder, const GuardedInput& input,
                             const GuardedSettings& settings = {}) {
    TempFolder scratch;
    const std::filesystem::path output = scratch / "output.txt";
    return FinishGuarded(StartGuarded(program, args, folder, input, output, settings), output);
}

// The same with `answers` as its standard input.
inline GuardedRun RunWithAnswers(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& folder, const std::string& answers,
                                 const GuardedSettings& settings = {}) {
    TempFolder scratch;
    WriteFile(scratch / "answers.txt", answers);
    return RunGuarded(program, args, folder, {.path = scratch / "answers.txt"}, settings);
}

inline bool Says(const GuardedRun& run, const std::string& text) {
    return run.output.find(text) != std::string::npos;
}

} // namespace testsupport
