// Helpers shared by the test suites: a scratch folder, whole-file reads and writes,
// and running a built program on an answer file.
#pragma once

#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "platform/process_runner.h"
#include "platform/test_hooks.h"
#include "tests/support/hang_guard.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Sets a test hook (platform/test_hooks.h) for this test process and the programs it
// starts: the variable, and TESSARY_TEST_RUN naming this process.
inline void SetTestHook(const std::string& name, const std::string& value) {
    setenv(platform::kTestRunVariable, std::to_string(getpid()).c_str(), 1);
    setenv(name.c_str(), value.c_str(), 1);
}

// Folder of the built programs (build/bin/), set by the build.
inline std::string BinFolder() {
    return TESSARY_BIN_DIR;
}
// Folder of the checked-in test fixtures (tests/).
inline std::string FixtureFolder() {
    return TESSARY_TEST_SOURCE_DIR;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        auto base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("tessary-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as text, ending with "/".
    std::string Text() const { return path_.string() + "/"; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything read from `fd` (a pipe's reading end) until its writers have gone.
inline std::string ReadToEnd(int fd) {
    std::string text;
    char piece[4096];
    for (ssize_t got; (got = ::read(fd, piece, sizeof piece)) > 0;)
        text.append(piece, static_cast<std::size_t>(got));
    return text;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The record of what was converted, as a conversion of the project file `cutPath` (mask
// name `maskBase`) leaves it in the file's folder: for result sets a test writes by hand.
inline void WriteSourceRecord(const std::filesystem::path& cutPath, const std::string& maskBase) {
    const std::filesystem::path folder = cutPath.parent_path();
    WriteFile(folder / std::string(platform::SOURCE_RECORD),
              platform::SourceRecordText(
                  {cutPath.string(), maskBase, (folder / "").lexically_normal().string()}));
}

// A stand-in program at `path`: a shell script with this body. A stand-in converter also
// leaves the record of what it converts, as the converter does: the .cut that the window's
// answer file inp.txt names, with its mask name, in the current folder. The record is written
// first under a temporary name of the run's token and takes its name when the script ends
// with status 0: a run that fails or is ended puts no record in place.
inline void WriteStandInProgram(const std::filesystem::path& path, const std::string& body) {
    const std::string record =
        path.filename().string() == platform::CONVERTER_PROGRAM
            ? "cut=$(head -n 1 inp.txt 2>/dev/null | tr -d '\\r')\n"
              "mask=$(sed -n 's/^mask_outfile //p' \"$cut\" 2>/dev/null | tr -d '\\r' | head -n "
              "1)\n"
              "record=\"" +
                  std::string(platform::SOURCE_RECORD) +
                  ".oltrane-${TESSARY_RUN_TOKEN#*:}.part\"\n"
                  "printf 'cut_file %s\\r\\nmask_outfile %s\\r\\nresult_folder %s/\\r\\n' "
                  "\"$PWD/$cut\" \"$mask\" \"$PWD\" > \"$record\"\n"
                  "trap 'status=$?; [ $status -eq 0 ] && mv \"$record\" " +
                  std::string(platform::SOURCE_RECORD) + "; exit $status' EXIT\n"
            : "";
    WriteFile(path, "#!/bin/sh\n" + record + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Replaces every "\n" by "\r\n" (the text must hold only LF line ends).
inline std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// A file open for a child to read as its standard input (ChildProgram::stdinDescriptor), as
// the window gives a child its answers; closed when this ends.
class AnswerFile {
public:
    explicit AnswerFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~AnswerFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;
    int Descriptor() const { return fd_; }

private:
    const int fd_;
};

struct ProgramRun {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// Runs a program of build/bin in `folder` with `answers` on its standard input.
inline ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& args,
                             const std::filesystem::path& folder, const std::string& answers = {}) {
    auto answerFile = folder / ".test-stdin";
    auto outputFile = folder / ".test-output";
    WriteFile(answerFile, answers);
    const AnswerFile answered(answerFile);
    platform::ChildProgram child{BinFolder() + name, args, folder.string(), outputFile.string()};
    child.stdinDescriptor = answered.Descriptor();
    auto result = platform::RunChild(child, HANG_GUARD_SECONDS);
    ProgramRun run{result.finished ? result.exitCode : -1, ReadFile(outputFile)};
    std::filesystem::remove(answerFile);
    std::filesystem::remove(outputFile);
    // The folder's lock file, which the output file's making and the run's locks leave
    // (platform/folder_lock.h), is no file of the run's: the tests count the others.
    const auto lockFile = folder / platform::kFolderLockFileName;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(lockFile)))
        std::filesystem::remove(lockFile);
    return run;
}

} // namespace testsupport
