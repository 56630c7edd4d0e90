// Named inputs opened without ever waiting. Only a regular file has an end that a reader
// is sure to reach: a FIFO with no writer would hold the open for ever, and a FIFO fed
// without end, a device or a socket would be read for ever. Every other kind of file is
// refused at the open, which never blocks, with a reason in words. The reader reads the very
// file that was checked, through the descriptor the check was made on: a file put in the
// name's place meanwhile is never read, and no path of the system's (/proc) is needed.
#pragma once

#include "platform/held_folder.h"

#include <cstdint>
#include <cstdio>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>
#include <vector>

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

// The buffer of an InputStream: reads its descriptor, which it owns. A failed read throws
// std::system_error with errno set (so LineReader tells it from the end); seeking moves the
// descriptor, so a reader may go back to the start for another pass over the same file.
class DescriptorReadBuffer : public std::streambuf {
public:
    DescriptorReadBuffer() = default;
    ~DescriptorReadBuffer() override;
    DescriptorReadBuffer(const DescriptorReadBuffer&) = delete;
    DescriptorReadBuffer& operator=(const DescriptorReadBuffer&) = delete;

    // Takes the descriptor, closing the one held before.
    void Attach(int fd);
    void Close();
    int Descriptor() const { return fd_; }

protected:
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    int fd_ = -1;
    std::vector<char> data_;
};

// A named regular file open for reading (binary), as OpenInputFile leaves it.
class InputStream : public std::istream {
public:
    InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    bool is_open() const { return buffer_.Descriptor() >= 0; }
    void close();
    // The descriptor read, -1 when closed.
    int Descriptor() const { return buffer_.Descriptor(); }
    // Goes back to the start of the file for another pass; false, with errno set, when the
    // stream is closed or the system refuses.
    bool Rewind();

private:
    friend InputOpening OpenInputFile(const std::string& name, InputStream& in,
                                      std::uintmax_t sizeLimit);
    DescriptorReadBuffer buffer_;
};

constexpr std::uintmax_t NO_SIZE_LIMIT = std::numeric_limits<std::uintmax_t>::max();

// Opens the named regular file for reading on `in`. A file of more than `sizeLimit` bytes is
// refused ("it holds N bytes, more than the limit of L bytes").
InputOpening OpenInputFile(const std::string& name, InputStream& in,
                           std::uintmax_t sizeLimit = NO_SIZE_LIMIT);

// The same for a C stream: `file` is the open stream ("rb") or null.
InputOpening OpenInputFile(const std::string& name, std::FILE*& file,
                           std::uintmax_t sizeLimit = NO_SIZE_LIMIT);
// The same for the entry `leaf` of the held `folder` (a link there is not followed).
InputOpening OpenInputFile(const HeldFolder& folder, const std::string& leaf, std::FILE*& file,
                           std::uintmax_t sizeLimit = NO_SIZE_LIMIT);

// Reads the named regular file whole into `text` (emptied first), at most `sizeLimit`
// bytes: a file that holds more, or grows beyond them while it is read, is refused
// (TooLarge), and a read error is a failure (Failed, with the system's reason).
InputOpening ReadInputFile(const std::string& name, std::string& text, std::uintmax_t sizeLimit);
// The same for the entry `leaf` of the held `folder` (a link there is not followed).
InputOpening ReadInputFile(const HeldFolder& folder, const std::string& leaf, std::string& text,
                           std::uintmax_t sizeLimit);

} // namespace platform
