/*
 * Runs a child with its output going to a log file, and reads such logs back for messages. A run
 * goes through Attach, which creates the log and hands its descriptor to the child, then the run
 * itself, then Finish, which adds a failure note and puts the file under its final name. The order
 * matters: the path to show is known only after Finish. The readers at the end load a bounded
 * piece of a log and cut it to whole lines where they can.
 */
#include "platform/child_log.h"

#include "platform/child_outcome.h"
#include "platform/descriptor_write.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/run_temporary_name.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Adds one line to the end of the open log, on a line of its own.
void AppendNote(int fd, const std::string& note) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // Starting from a line end covers the empty log, which needs no extra break. A log ending in
    // "abc" gets a line break before the note.
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1)
        last = '\n';
    WriteAll(fd, (last == '\n' ? "" : "\n") + note + "\n");
}

// The lines of a text, each without its line end ("\n" or "\r\n"), blank lines at the
// end left out.
std::vector<std::string> SplitLines(const std::string& text) {
    // "a\r\nb\n\n" gives "a", "b" and an empty line, which the last loop drops. A final line
    // without a line end is kept.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        from = end + 1;
    }
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos)
        lines.pop_back();
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text;
}

} // namespace

// An empty folder gives the bare name, "tool.log", which the HeldFolder constructor relies on;
// "/tmp" and "/tmp/" both give "/tmp/tool.log".
std::string ChildLogPath(const std::string& folder, const std::string& program) {
    const bool separated = folder.empty() || folder.back() == '/';
    return folder + (separated ? "" : "/") + program + ".log";
}

ChildLog::ChildLog(const std::string& folder, const std::string& program)
    : file_(ChildLogPath(folder, std::filesystem::path(program).filename().string())) {}

ChildLog::ChildLog(const HeldFolder& folder, const std::string& program)
    : file_(folder, ChildLogPath("", std::filesystem::path(program).filename().string())) {}

// When the log cannot be created, the child keeps the output settings it came with, and Finish
// then does nothing.
void ChildLog::Attach(ChildProgram& child) {
    if (file_.Descriptor() < 0 && !file_.Create())
        return;
    child.stdoutDescriptor = file_.Descriptor();
    child.stdoutFile.clear();
}

void ChildLog::Finish(const std::string& program, const ChildResult& result) {
    if (file_.Descriptor() < 0)
        return;
    // The note goes in before Place, so the log is complete when it appears under its final name.
    if (const std::string failure = ChildFailure(program, result); !failure.empty())
        AppendNote(file_.Descriptor(), failure);
    if (file_.Place()) {
        path_ = file_.Target();
    } else {
        // The log could not be put in place: its temporary is kept and becomes the path reported,
        // so the output is not lost.
        file_.Keep();
        path_ = file_.Temporary();
    }
}

bool LoggedRun::Succeeded() const {
    return ChildSucceeded(result);
}

std::string LoggedRun::FailureMessage(const std::string& message) const {
    return FailedRunMessage(message, program, result, log);
}

std::string LoggedRun::WithOutput(const std::string& message) const {
    return WithChildOutput(message, log);
}

LoggedRun RunChildLogged(ChildProgram child, const std::string& logFolder) {
    ChildLog log(logFolder, child.program);
    log.Attach(child);
    // The token must be set before the run, because the cleanup afterwards uses the same one to
    // find the run's temporaries.
    if (child.runToken.empty())
        child.runToken = DrawRunToken();
    // The log path stays empty here and is filled in after Finish.
    LoggedRun run{child.program, RunChild(child), {}};
    // A console program that ended before its end (stopped, killed) leaves its temporaries.
    RemoveRunTemporaries(child.folder, child.runToken);
    log.Finish(child.program, run.result);
    run.log = log.Path();
    return run;
}

bool RunChildReported(ChildProgram child, const std::string& logFolder,
                      const std::string& failureMessage) {
    const LoggedRun run = RunChildLogged(std::move(child), logFolder);
    if (run.Succeeded())
        return true;
    ShowMessage(run.FailureMessage(failureMessage));
    return false;
}

std::string LastLinesOf(const std::string& path, std::size_t maxLines, std::size_t maxBytes) {
    platform::InputStream in;
    if (maxLines == 0 || !OpenInputFile(path, in).IsOpen())
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return {};
    // With 10,000 bytes and a limit of 4,000, reading starts at 6,000; a file within the limit is
    // read from 0.
    const std::streamoff start =
        size > std::streamoff(maxBytes) ? size - std::streamoff(maxBytes) : 0;
    std::string tail(std::size_t(size - start), '\0');
    in.seekg(start);
    in.read(tail.data(), std::streamsize(tail.size()));
    // Fewer bytes may arrive than the size promised, so the tail shrinks to what was read.
    tail.resize(std::size_t(in.gcount()));
    // The logs are UTF-8: a cut inside a character leaves out the rest of it.
    if (start > 0) {
        // Continuation bytes have the form 10xxxxxx, and a UTF-8 character has at most three of
        // them, so the loop stops there.
        std::size_t cut = 0;
        while (cut < 3 && cut < tail.size() &&
               (static_cast<unsigned char>(tail[cut]) & 0xC0) == 0x80)
            ++cut;
        tail.erase(0, cut);
    }

    // If the tail is one long line, it is kept although its start may be missing; dropping it
    // would leave nothing to show.
    std::vector<std::string> lines = SplitLines(tail);
    // The first line may have been cut by the byte limit.
    if (start > 0 && lines.size() > 1)
        lines.erase(lines.begin());
    if (lines.size() > maxLines)
        lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(maxLines));
    return JoinLines(lines);
}

std::string FirstLinesOf(const std::string& path, std::size_t maxLines, std::size_t maxBytes,
                         bool* more) {
    if (more)
        *more = false;
    platform::InputStream in;
    if (maxLines == 0 || !OpenInputFile(path, in).IsOpen())
        return {};
    std::string head(maxBytes, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    // A read that stops short of the limit leaves the stream failed, so nothing was cut. After a
    // full read, peek tells a file of exactly maxBytes from a longer one.
    const bool cut = in && in.peek() != std::istream::traits_type::eof();
    std::vector<std::string> lines = SplitLines(head);
    // The last line may have been cut by the byte limit.
    bool dropped = false;
    // A head that ends in a line break has no half line to drop, and a single line is kept even
    // when cut.
    if (cut && lines.size() > 1 && head.back() != '\n') {
        lines.pop_back();
        dropped = true;
    }
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        dropped = true;
    }
    // True also when the byte limit cut the text but no line was dropped.
    if (more)
        *more = dropped || cut;
    return JoinLines(lines);
}

// An empty or unreadable log adds nothing, so callers need not check it first.
std::string WithChildOutput(const std::string& message, const std::string& logFile) {
    const std::string tail = LastLinesOf(logFile);
    if (tail.empty())
        return message;
    return message + "\n\nThe last lines of " + logFile + ":\n" + tail;
}

} // namespace platform
