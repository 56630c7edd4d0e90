// Named inputs opened without ever waiting. Only a regular file has an end that a reader
// is sure to reach: a FIFO with no writer would hold the open for ever, and a FIFO fed
// without end, a device or a socket would be read for ever. Every other kind of file is
// refused at the open, which never blocks, with a reason in words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace platform {

struct InputOpening {
    enum class Outcome {
        Open,       // the stream reads the regular file that was checked
        Missing,    // no file has the name
        Folder,     // the name is a folder
        NotRegular, // a FIFO, a device or a socket
        TooLarge,   // a regular file larger than the reader's bound
        Failed,     // the system refused the open (no permission, a name too long, ...)
    };
    Outcome outcome = Outcome::Failed;
    // Why the file was not opened, in words: the system's reason ("Is a directory" for a
    // folder), or what kind of file it is ("it is a FIFO, not a regular file").
    std::string reason;

    bool IsOpen() const { return outcome == Outcome::Open; }
};

constexpr std::uintmax_t NO_SIZE_LIMIT = std::numeric_limits<std::uintmax_t>::max();

// Opens the named regular file for reading on `in` (binary). A file of more than
// `sizeLimit` bytes is refused ("it holds N bytes, more than the limit of L bytes").
InputOpening OpenInputFile(const std::string& name, std::ifstream& in,
                           std::uintmax_t sizeLimit = NO_SIZE_LIMIT);

// The same for a C stream: `file` is the open stream ("rb") or null.
InputOpening OpenInputFile(const std::string& name, std::FILE*& file,
                           std::uintmax_t sizeLimit = NO_SIZE_LIMIT);

// Reads the named regular file whole into `text` (emptied first), at most `sizeLimit`
// bytes: a file that holds more, or grows beyond them while it is read, is refused
// (TooLarge), and a read error is a failure (Failed, with the system's reason).
InputOpening ReadInputFile(const std::string& name, std::string& text, std::uintmax_t sizeLimit);

} // namespace platform
