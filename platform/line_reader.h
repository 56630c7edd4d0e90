// Text lines read in bounded memory, with a failed read told apart from the end of the input.
// A line keeps at most `limit` characters; what a longer line holds beyond them is read and
// dropped (Cut tells) up to SKIP_LIMIT characters, or, when the reader refuses long lines,
// the line is a failed read. Blanks (and a "\r") after the limit that only end the line are
// no part of it: such a line is neither cut nor refused.
// One trailing "\r" is dropped, so LF and CR LF files read alike. A read that fails (an I/O
// error, a folder read as a file, memory exhausted) ends the reading with Failed set: it is
// never the end of the input. Before each read the output tied to the stream is flushed, as
// a stream's own reads do.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace platform {

class LineReader {
public:
    enum class LongLines {
        Cut,    // keep the first `limit` characters, drop the rest
        Refuse, // a longer line fails the read
    };

    // Enough for every line that the programs' text files hold, megabyte-long names too.
    static constexpr std::size_t DEFAULT_LIMIT = std::size_t(1) << 24;
    // The longest line whose rest is skipped: a longer one (an endless source) fails.
    static constexpr std::size_t SKIP_LIMIT = std::size_t(1) << 30;

    explicit LineReader(std::istream& in, std::size_t limit = DEFAULT_LIMIT,
                        LongLines longLines = LongLines::Refuse);

    // The next line without its line end. False at the end of the input and after a failed
    // read; the reader reads nothing more after either.
    bool Read(std::string& line);

    // A read failed; Error says why (the system's reason, "out of memory" or that the line
    // is too long).
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }
    // The line last read was longer than the limit and kept only its first characters.
    bool Cut() const { return cut_; }
    // The number of the line last read, or of the line whose read failed.
    long LineNumber() const { return lineNumber_; }
    // After a failed read of the file `fileName`: "Cannot read line N of FILE: reason".
    std::string FailureText(const std::string& fileName) const;

private:
    void Fail(std::string reason);

    std::istream& in_;
    std::size_t limit_;
    LongLines longLines_;
    long lineNumber_ = 0;
    bool cut_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

} // namespace platform
