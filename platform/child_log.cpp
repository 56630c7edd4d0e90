#include "platform/child_log.h"

#include "platform/child_outcome.h"

#include <fstream>
#include <vector>

namespace platform {
namespace {

// Adds one line to the end of the log, on a line of its own.
void AppendNote(const std::string& logFile, const std::string& note) {
    bool endsWithLine = true;
    {
        std::ifstream in(logFile, std::ios::binary | std::ios::ate);
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            endsWithLine = in.get() == '\n';
        }
    }
    std::ofstream out(logFile, std::ios::binary | std::ios::app);
    out << (endsWithLine ? "" : "\n") << note << '\n';
}

// The lines of a text, each without its line end ("\n" or "\r\n"), blank lines at the
// end left out.
std::vector<std::string> SplitLines(const std::string& text) {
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

std::string ChildLogPath(const std::string& folder, const std::string& program) {
    const bool separated = folder.empty() || folder.back() == '/';
    return folder + (separated ? "" : "/") + program + ".log";
}

ChildResult RunChildLogged(ChildProgram child, const std::string& logFile) {
    const bool logWritable = std::ofstream(logFile, std::ios::binary | std::ios::trunc).is_open();
    child.stdoutFile = logWritable ? logFile : std::string();
    ChildResult result = RunChild(child);
    if (!logWritable)
        return result;
    if (const std::string failure = ChildFailure(child.program, result); !failure.empty())
        AppendNote(logFile, failure);
    return result;
}

std::string LastLinesOf(const std::string& path, std::size_t maxLines, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || maxLines == 0)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return {};
    const std::streamoff start =
        size > std::streamoff(maxBytes) ? size - std::streamoff(maxBytes) : 0;
    std::string tail(std::size_t(size - start), '\0');
    in.seekg(start);
    in.read(tail.data(), std::streamsize(tail.size()));
    tail.resize(std::size_t(in.gcount()));
    // The logs are UTF-8: a cut inside a character leaves out the rest of it.
    if (start > 0) {
        std::size_t cut = 0;
        while (cut < 3 && cut < tail.size() &&
               (static_cast<unsigned char>(tail[cut]) & 0xC0) == 0x80)
            ++cut;
        tail.erase(0, cut);
    }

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
    std::ifstream in(path, std::ios::binary);
    if (!in || maxLines == 0)
        return {};
    std::string head(maxBytes, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    const bool cut = in && in.peek() != std::ifstream::traits_type::eof();
    std::vector<std::string> lines = SplitLines(head);
    // The last line may have been cut by the byte limit.
    bool dropped = false;
    if (cut && lines.size() > 1 && head.back() != '\n') {
        lines.pop_back();
        dropped = true;
    }
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        dropped = true;
    }
    if (more)
        *more = dropped || cut;
    return JoinLines(lines);
}

std::string WithChildOutput(const std::string& message, const std::string& logFile) {
    const std::string tail = LastLinesOf(logFile);
    if (tail.empty())
        return message;
    return message + "\n\nThe last lines of " + logFile + ":\n" + tail;
}

} // namespace platform
