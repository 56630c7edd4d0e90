// A text file written line by line with CR LF line ends.
#pragma once

#include "tools/common/output_file.h"

#include <string>
#include <string_view>

namespace oltrane {

class CrLfFile {
public:
    // Creates the file (under a temporary name); a file that cannot be created stops the run.
    explicit CrLfFile(const std::string& name);
    // Writes the text and CR LF; a failed write stops the run.
    void Line(const std::string& text);
    // Writes text whose lines already end in CR LF; a failed write stops the run.
    void Text(std::string_view text);
    // Closes the file, a result of the run from now on; a failure stops the run.
    void Close();
    // See OutputFile::YieldToFoundFile.
    void YieldToFoundFile() { out_.YieldToFoundFile(); }

private:
    OutputFile out_;
};

} // namespace oltrane
