/*
 * Writes CR LF text through an OutputFile; Close must be called to commit it as a result.
 */
#include "tools/oltrane/crlf_file.h"

namespace oltrane {

CrLfFile::CrLfFile(const std::string& name) : out_(name) {}

void CrLfFile::Line(const std::string& text) {
    out_.Stream() << text << "\r\n";
    out_.Check();
}

void CrLfFile::Text(std::string_view text) {
    out_.Write(text);
}

void CrLfFile::Close() {
    out_.Commit();
}

} // namespace oltrane
