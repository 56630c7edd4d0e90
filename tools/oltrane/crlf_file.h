// A text file written line by line with CR LF line ends.
#pragma once

#include <fstream>
#include <string>

namespace oltrane {

class CrLfFile {
public:
    // Creates or replaces the file; a file that cannot be created stops the run.
    explicit CrLfFile(const std::string& name);
    // Writes the text and CR LF; a failed write stops the run.
    void Line(const std::string& text);
    // Closes the file; a failed close stops the run.
    void Close();

private:
    std::string name_;
    std::ofstream out_;
};

} // namespace oltrane
