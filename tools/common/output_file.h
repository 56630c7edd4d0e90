// The files a console program writes. A file is written under a temporary name in its own
// folder and gets its name only when every write, the flush and the close succeeded; any
// failure prints a message that names the file and why, and ends the run with status 1.
// Every file a run puts under its name is noted: a run that ends before KEEP_OUTPUT_FILES
// (a stop, an error, any exit) removes them and its temporary files, so a failed run leaves
// no empty or partial file under a result's name.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class OutputFile {
public:
    enum class Mode {
        Replace, // a temporary name first, renamed over the name by Commit
        Direct,  // the name itself, emptied first (a file reopened later with Append)
        Append,  // the name itself, written on at its end
    };

    // Opens the file; a file that cannot be opened stops the run.
    explicit OutputFile(std::string name, Mode mode = Mode::Replace);
    // A file not committed loses its temporary file.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The stream to write on; a failed write is found by Check, Close and Commit.
    std::ostream& Stream();
    // Writes the text and stops the run when the write failed.
    void Write(std::string_view text);
    // Stops the run when a write has failed.
    void Check();
    // Flushes and closes the file; a failure stops the run.
    void Close();
    // Closes the file and gives it its name; a failure stops the run.
    void Commit();

    const std::string& Name() const { return name_; }

private:
    class Buffer;
    std::string name_;
    std::string writeName_;
    Mode mode_;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
    bool closed_ = false;
    bool committed_ = false;
};

// The temporary name a result is written under: beside it, in the same folder, and never
// longer than the longest name a folder entry may have.
std::string OUTPUT_TEMPORARY_NAME(const std::string& name);

// Notes a file that this run put under its name by other means, or an older result that a
// failed run must not leave behind: a run that ends before KEEP_OUTPUT_FILES removes it
// (only a regular file, never what a link points to).
void REMOVE_UNLESS_KEPT(const std::string& name);

// The run has ended normally: the files it wrote stay.
void KEEP_OUTPUT_FILES();

// Prints that the file could not be written, with the reason of the system error code
// `error` (none when 0), and ends the run with status 1.
[[noreturn]] void STOP_ON_OUTPUT_ERROR(const std::string& name, int error);
