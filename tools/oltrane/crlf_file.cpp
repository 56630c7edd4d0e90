#include "tools/oltrane/crlf_file.h"

#include "tools/oltrane/cut_stop.h"

namespace oltrane {

CrLfFile::CrLfFile(const std::string& name)
    : name_(name), out_(name, std::ios::binary | std::ios::trunc) {
    if (!out_)
        STOP_CUT({"Error: cannot create the file " + name_});
}

void CrLfFile::Line(const std::string& text) {
    out_ << text << "\r\n";
    if (!out_)
        STOP_CUT({"Error: cannot write the file " + name_});
}

void CrLfFile::Close() {
    out_.close();
    if (out_.fail())
        STOP_CUT({"Error: cannot write the file " + name_});
}

} // namespace oltrane
