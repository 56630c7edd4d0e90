/*
 * Splits a file's bytes into statements, one per physical line, except that a line ending in "&&"
 * joins the next one to it. The reading loop gathers trimmed text and the original lines in one
 * open record; Finish parses that record, moves it into the result and leaves a blank one. Blank
 * and commented lines become statements too, and a comment can be read later without its marker.
 */
#include "app/document/statement_lines.h"

#include "app/document/whole_file.h"

#include "app/model/command_base.h"
#include "app/model/string_utils.h"

using Zentri::Command::CCommandBase;

CStatementLine::CStatementLine() = default;
CStatementLine::CStatementLine(CStatementLine&&) noexcept = default;
CStatementLine& CStatementLine::operator=(CStatementLine&&) noexcept = default;
CStatementLine::~CStatementLine() = default;

bool CStatementLine::IsComment() const {
    return statement && statement->GetKind() == 2;
}

namespace {

// Completes the statement; its raw text keeps the trailing blanks of its last line.
void Finish(CStatementLine& line, const std::string& lastTrimmed, const std::string& lastRaw,
            std::vector<CStatementLine>& statements) {
    // The text ends with the trimmed last line, so cutting that many characters and adding the
    // left-trimmed line restores its trailing blanks; earlier lines of a continued statement stay
    // trimmed.
    line.rawText = line.text.substr(0, line.text.size() - lastTrimmed.size()) + lastRaw;
    line.statement = std::make_unique<CCommandBase>(line.rawText, "=");
    line.name = line.statement->GetName();
    statements.push_back(std::move(line));
    // The next line is appended to this record, and a moved-from one has unspecified contents.
    line = CStatementLine();
}

} // namespace

bool ReadStatementLines(const std::string& path, std::vector<CStatementLine>& statements) {
    statements.clear();
    bool opened = false;
    const std::string bytes = ReadWholeFile(path, opened);
    if (!opened)
        return false;
    CStatementLine current;
    bool continued = false;
    // Declared outside the loop because the Finish after it needs the last line read.
    std::string trimmed, raw;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        trimmed = Trim(line);
        raw = TrimLeft(line);
        if (continued)
            current.text += "\n";
        current.text += trimmed;
        current.lines.push_back(line);
        continued = EndsWith(trimmed, "&&");
        if (!continued)
            Finish(current, trimmed, raw, statements);
    }
    // A statement still open at the end of the file is kept, not lost.
    if (continued)
        Finish(current, trimmed, raw, statements);
    return true;
}

std::string UncommentedText(const CStatementLine& line, bool keepTrailingBlanks) {
    std::string text = keepTrailingBlanks ? line.rawText : line.text;
    if (line.IsComment()) {
        text = TrimLeft(text);
        // Only one character goes, so a second marker behind it stays in the text.
        text.erase(0, 1);
        text = TrimLeft(text);
    }
    return text;
}
