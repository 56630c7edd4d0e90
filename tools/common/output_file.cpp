#include "tools/common/output_file.h"

#include "tools/common/program_stop.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <streambuf>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// The longest name of one folder entry.
constexpr std::size_t kNameMax = NAME_MAX;
const std::string kTemporarySuffix = ".part";

struct Registry {
    std::unordered_set<std::string> names; // removed unless the run keeps its files
    bool kept = false;
};

void RemoveUnkeptFiles();

// Never destroyed: the exit handler still uses it after static destruction.
Registry& Files() {
    static Registry* registry = [] {
        std::atexit(RemoveUnkeptFiles);
        return new Registry();
    }();
    return *registry;
}

void RemoveUnkeptFiles() {
    Registry& registry = Files();
    if (registry.kept)
        return;
    for (const std::string& name : registry.names) {
        std::error_code ignored;
        if (std::filesystem::symlink_status(name, ignored).type() ==
            std::filesystem::file_type::regular)
            std::filesystem::remove(name, ignored);
    }
    registry.names.clear();
}

// Names are kept whole, so that a change of the current folder cannot redirect them.
std::string Whole(const std::string& name) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(name, error);
    return error ? name : whole.string();
}

void Note(const std::string& name) {
    Files().names.insert(Whole(name));
}

void Forget(const std::string& name) {
    Files().names.erase(Whole(name));
}

} // namespace

// A stream buffer on a file descriptor that keeps the error of the first write that failed;
// after it every write fails.
class OutputFile::Buffer : public std::streambuf {
public:
    explicit Buffer(int fd) : fd_(fd), data_(1 << 16) {
        setp(data_.data(), data_.data() + data_.size());
    }
    ~Buffer() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Error() const { return error_; }
    bool Failed() const { return failed_; }

    // Writes what is buffered and closes the descriptor; false on any failure.
    bool Close() {
        const bool flushed = sync() == 0;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && !failed_)
            Fail(errno);
        return flushed && !failed_;
    }

protected:
    int_type overflow(int_type c) override {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override {
        const char* p = pbase();
        const char* end = pptr();
        while (!failed_ && p < end) {
            const ssize_t written = ::write(fd_, p, static_cast<std::size_t>(end - p));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                Fail(written < 0 ? errno : ENOSPC);
            else
                p += written;
        }
        setp(data_.data(), data_.data() + data_.size());
        return failed_ ? -1 : 0;
    }

private:
    void Fail(int error) {
        failed_ = true;
        error_ = error;
    }

    int fd_;
    std::vector<char> data_;
    bool failed_ = false;
    int error_ = 0;
};

std::string OUTPUT_TEMPORARY_NAME(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t leafLength = name.size() - leafStart;
    const std::size_t keep = std::min(leafLength, kNameMax - kTemporarySuffix.size());
    return name.substr(0, leafStart + keep) + kTemporarySuffix;
}

void REMOVE_UNLESS_KEPT(const std::string& name) {
    Note(name);
}

void KEEP_OUTPUT_FILES() {
    Registry& registry = Files();
    registry.kept = true;
    registry.names.clear();
}

void STOP_ON_OUTPUT_ERROR(const std::string& name, int error) {
    std::string message = " Error: cannot write the file \"" + name + "\"";
    if (error != 0)
        message += ": " + std::string(std::strerror(error));
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    STOP_PROGRAM(1);
}

OutputFile::OutputFile(std::string name, Mode mode)
    : name_(std::move(name)),
      writeName_(mode == Mode::Replace ? OUTPUT_TEMPORARY_NAME(name_) : name_), mode_(mode) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    flags |= mode == Mode::Append ? O_APPEND : O_TRUNC;
    if (name_.empty())
        STOP_ON_OUTPUT_ERROR(name_, ENOENT);
    // Noted before it exists, so that a stop between the two cannot leave it behind.
    Note(writeName_);
    const int fd = ::open(writeName_.c_str(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        Forget(writeName_);
        STOP_ON_OUTPUT_ERROR(name_, error);
    }
    buffer_ = std::make_unique<Buffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() {
    stream_.reset();
    buffer_.reset();
    if (mode_ == Mode::Replace && !committed_) {
        std::error_code ignored;
        std::filesystem::remove(writeName_, ignored);
        Forget(writeName_);
    }
}

std::ostream& OutputFile::Stream() {
    return *stream_;
}

void OutputFile::Write(std::string_view text) {
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    Check();
}

void OutputFile::Check() {
    if (!*stream_ || buffer_->Failed())
        STOP_ON_OUTPUT_ERROR(name_, buffer_->Error());
}

void OutputFile::Close() {
    if (closed_)
        return;
    closed_ = true;
    if (!*stream_ || !buffer_->Close())
        STOP_ON_OUTPUT_ERROR(name_, buffer_->Error());
}

void OutputFile::Commit() {
    Close();
    if (mode_ != Mode::Replace || committed_)
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    // A regular file of that name goes first: renaming over it would make some file systems
    // wait for the disk on every file, and a program may write thousands.
    if (fs::symlink_status(name_, error).type() == fs::file_type::regular)
        fs::remove(name_, error);
    Note(name_);
    fs::rename(writeName_, name_, error);
    if (error) {
        Forget(name_);
        STOP_ON_OUTPUT_ERROR(name_, error.value());
    }
    Forget(writeName_);
    committed_ = true;
}
