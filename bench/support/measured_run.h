// One run of a real program for the benchmarks: started without a shell, its output and
// errors to a log file, and measured: wall time, CPU time and peak resident memory.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Figures {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    int exitCode = -1; // -1 also when the program could not be started
};

struct RunRequest {
    std::string program;
    std::vector<std::string> arguments{};
    std::filesystem::path log;
    std::filesystem::path folder{};    // working folder; empty: this program's
    std::filesystem::path stdinFile{}; // empty: this program's standard input
};

inline Figures MeasureRun(const RunRequest& request) {
    std::vector<std::string> words{request.program};
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logName = request.log.string(), inputName = request.stdinFile.string(),
                      folderName = request.folder.string();
    if (!inputName.empty())
        posix_spawn_file_actions_addopen(&actions, 0, inputName.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!folderName.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folderName.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    Figures figures;
    const int spawned =
        posix_spawn(&child, request.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return figures;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakMiB = double(usage.ru_maxrss) / 1024;
    figures.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figures;
}

} // namespace bench
