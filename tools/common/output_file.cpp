#include "tools/common/output_file.h"

#include "tools/common/program_stop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Result {
    OutputPlace place;
    bool complete = false;
};

struct InputFile {
    std::string name;
    dev_t device;
    ino_t inode;
};

struct Registry {
    std::vector<Result> results; // under temporary names, complete ones in completion order
    std::vector<InputFile> inputs;
    std::vector<OutputPlace> outputs; // every output that existed when it was opened
};

void RemoveTemporaryFiles();

// Never destroyed: the exit handler still uses it after static destruction.
Registry& Files() {
    static Registry* registry = [] {
        std::atexit(RemoveTemporaryFiles);
        return new Registry();
    }();
    return *registry;
}

// A run that ends before KEEP_OUTPUT_FILES leaves no temporary file.
void RemoveTemporaryFiles() {
    for (const Result& result : Files().results) {
        std::error_code ignored;
        if (std::filesystem::symlink_status(result.place.writeName, ignored).type() ==
            std::filesystem::file_type::regular)
            std::filesystem::remove(result.place.writeName, ignored);
    }
    Files().results.clear();
}

std::vector<Result>::iterator FindResult(const std::string& finalName) {
    auto& results = Files().results;
    return std::find_if(results.begin(), results.end(),
                        [&](const Result& result) { return result.place.finalName == finalName; });
}

std::string InputReason(const std::string& input) {
    return "it is the input file \"" + input + "\" of this run; it is not overwritten";
}

void StopWhenInput(const OutputPlace& place) {
    if (!place.exists)
        return;
    for (const InputFile& input : Files().inputs)
        if (input.device == place.device && input.inode == place.inode)
            STOP_ON_OUTPUT_ERROR(place.name, InputReason(input.name));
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

void NOTE_INPUT_FILE(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0)
        return;
    for (const OutputPlace& output : Files().outputs)
        if (output.device == status.st_dev && output.inode == status.st_ino)
            STOP_ON_OUTPUT_ERROR(output.name, InputReason(name));
    Files().inputs.push_back({name, status.st_dev, status.st_ino});
}

void KEEP_OUTPUT_FILES(std::initializer_list<std::string_view> last) {
    auto& results = Files().results;
    auto rank = [&](const Result& result) {
        const auto named = std::find(last.begin(), last.end(), result.place.name);
        return named - last.begin();
    };
    std::stable_sort(results.begin(), results.end(),
                     [&](const Result& a, const Result& b) { return rank(a) < rank(b); });
    while (!results.empty()) {
        const Result result = results.front();
        results.erase(results.begin());
        std::error_code ignored;
        if (!result.complete) {
            std::filesystem::remove(result.place.writeName, ignored);
            continue;
        }
        if (const int error = FINISH_OUTPUT_PLACE(result.place)) {
            std::filesystem::remove(result.place.writeName, ignored);
            STOP_ON_OUTPUT_ERROR(result.place.name, error);
        }
    }
    Files().inputs.clear();
    Files().outputs.clear();
}

void STOP_ON_OUTPUT_ERROR(const std::string& name, int error) {
    STOP_ON_OUTPUT_ERROR(name, error != 0 ? std::string(std::strerror(error)) : std::string());
}

void STOP_ON_OUTPUT_ERROR(const std::string& name, const std::string& reason) {
    std::string message = " Error: cannot write the file \"" + name + "\"";
    if (!reason.empty())
        message += ": " + reason;
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    STOP_PROGRAM(1);
}

OutputFile::OutputFile(std::string name, Mode mode) : mode_(mode) {
    if (const int error = FIND_OUTPUT_PLACE(name, place_))
        STOP_ON_OUTPUT_ERROR(name, OUTPUT_ERROR_TEXT(place_, error));
    StopWhenInput(place_);
    if (place_.exists)
        Files().outputs.push_back(place_);
    bool added = false;
    if (!place_.inPlace) {
        // Noted before it exists, so that a stop between the two cannot leave it behind.
        const auto known = FindResult(place_.finalName);
        added = known == Files().results.end();
        if (added)
            Files().results.push_back({place_, false});
        else
            known->complete = false;
    }
    const int fd = OPEN_OUTPUT_PLACE(place_, mode == Mode::Append);
    if (fd < 0) {
        const int error = errno;
        if (added)
            Files().results.pop_back();
        STOP_ON_OUTPUT_ERROR(place_.name, OUTPUT_ERROR_TEXT(place_, error));
    }
    buffer_ = std::make_unique<Buffer>(fd);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

OutputFile::~OutputFile() {
    stream_.reset();
    buffer_.reset();
    if (mode_ != Mode::Replace || committed_ || place_.inPlace)
        return;
    const auto result = FindResult(place_.finalName);
    if (result != Files().results.end())
        Files().results.erase(result);
    std::error_code ignored;
    std::filesystem::remove(place_.writeName, ignored);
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
        STOP_ON_OUTPUT_ERROR(place_.name, buffer_->Error());
}

void OutputFile::Close() {
    if (closed_)
        return;
    closed_ = true;
    if (!*stream_ || !buffer_->Close())
        STOP_ON_OUTPUT_ERROR(place_.name, buffer_->Error());
    if (mode_ != Mode::Replace)
        Complete();
}

void OutputFile::Commit() {
    Close();
    if (mode_ != Mode::Replace || committed_)
        return;
    Complete();
    committed_ = true;
}

// The file is a complete result: it moves behind the results completed before it.
void OutputFile::Complete() {
    if (place_.inPlace)
        return;
    auto& results = Files().results;
    const auto result = FindResult(place_.finalName);
    if (result == results.end())
        return;
    Result completed = *result;
    completed.complete = true;
    results.erase(result);
    results.push_back(completed);
}
