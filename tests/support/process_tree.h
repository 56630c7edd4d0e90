// Stand-in programs that start a process of their own, and a bounded look at whether the
// processes of such a tree are gone.
#pragma once

#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The number of a process that has surely ended: a child that was waited for.
inline pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The body of a shell stand-in that starts a sleeper in the background, writes its own
// process id and the sleeper's to `pidFile` ("<own> <sleeper>\n") and waits for the
// sleeper. The sleeper outlives every wait of ProcessesGone, so that only its being ended
// makes it go.
inline std::string TreeScriptBody(const std::filesystem::path& pidFile) {
    return "sleep " + std::to_string(3 * HANG_GUARD_SECONDS) + " &\necho $$ $! > '" +
           pidFile.string() + ".part'\nmv '" + pidFile.string() + ".part' '" + pidFile.string() +
           "'\nwait\n";
}

// The process ids such a stand-in wrote, once it has written them (within `seconds`);
// empty when it did not.
inline std::vector<int> TreeProcessIds(const std::filesystem::path& pidFile,
                                       int seconds = HANG_GUARD_SECONDS) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::filesystem::exists(pidFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::istringstream in(ReadFile(pidFile));
    std::vector<int> ids;
    for (int id = 0; in >> id;)
        ids.push_back(id);
    return ids;
}

// What /proc/<pid>/stat holds; empty when there is no such process, also when it goes while
// its line is read (the read then fails with ESRCH).
inline std::string StatLineOf(int pid) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string line = ReadToEnd(fd);
    ::close(fd);
    return line;
}

// No such process, or only one that has ended and waits to be reaped.
inline bool ProcessGone(int pid) {
    const std::string stat = StatLineOf(pid);
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z' ||
           stat[name + 2] == 'X';
}

// What /proc/<pid>/stat says of a process: its state letter ('R', 'S', 'T', 'Z', ...), its
// parent and its name; state 0 when there is no such process.
struct ProcessStatus {
    char state = 0;
    int parent = 0;
    std::string name;
};
inline ProcessStatus StatusOfProcess(int pid) {
    const std::string stat = StatLineOf(pid);
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
        return {};
    ProcessStatus status;
    status.name = stat.substr(open + 1, close - open - 1);
    std::istringstream rest(stat.substr(close + 2));
    rest >> status.state >> status.parent;
    return status;
}

// The process started by `parent` as `name` that has stopped itself (SIGSTOP, as the test
// hooks stop a run), looked for once; 0 when there is none now.
inline pid_t StoppedChildNow(pid_t parent, const std::string& name) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string id = entry->path().filename().string();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const ProcessStatus status = StatusOfProcess(std::stoi(id));
        if (status.parent == parent && status.state == 'T' && status.name == name)
            return std::stoi(id);
    }
    return 0;
}

// The same, waited for: 0 when none stopped within the hang guard, or when `parent`, a child
// of this process, ended first.
inline pid_t StoppedChildOf(pid_t parent, const std::string& name) {
    pid_t found = 0;
    WaitUntil([&] {
        found = StoppedChildNow(parent, name);
        return found != 0 ||
               (parent != ::getpid() && ::waitpid(parent, nullptr, WNOHANG) == parent);
    });
    return found;
}

// Whether every process of `ids` is gone within `seconds`.
inline bool ProcessesGone(const std::vector<int>& ids, int seconds = HANG_GUARD_SECONDS) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        bool all = true;
        for (int id : ids)
            all = all && ProcessGone(id);
        if (all || std::chrono::steady_clock::now() >= deadline)
            return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace testsupport
