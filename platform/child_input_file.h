// A file that the window writes for a child to read as its standard input (an answer file),
// held open from its write on: the child is given this very file (ChildProgram::
// stdinDescriptor), never a new open of its name, so that a file another process renames
// over the name after it was written is not what the child reads.
#pragma once

#include "platform/held_file.h"

#include <string>
#include <string_view>

namespace platform {

class ChildInputFile {
public:
    ChildInputFile() = default;
    ~ChildInputFile();
    ChildInputFile(const ChildInputFile&) = delete;
    ChildInputFile& operator=(const ChildInputFile&) = delete;

    // Writes `text` to `path` as a fresh file (WriteFreshFile, replacing what stands there as
    // a name) and holds it. False, with `why` set when given, when it cannot be written or
    // put in place.
    bool Write(const std::string& path, std::string_view text, std::string* why = nullptr);
    // The file written, open for reading; -1 before a Write succeeded.
    int Descriptor() const { return fd_; }
    // The file put in place, as its name holds it while no other process replaced it.
    const HeldFile& Placed() const { return placed_; }

private:
    int fd_ = -1;
    HeldFile placed_;
};

} // namespace platform
