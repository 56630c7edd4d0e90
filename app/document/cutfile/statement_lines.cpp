#include "app/document/cutfile/statement_lines.h"

#include "app/document/cutfile/whole_file.h"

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

std::string CStatementLine::Body() const {
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i)
        body += (i == 0 ? "" : "\n") + lines[i];
    return body.substr(0, body.size() - comment.size());
}

namespace {

// Where the trailing comment of a line begins: at the blanks before a "#" that begins
// a word after the line's first word; npos when it has none.
size_t TrailingCommentStart(const std::string& line) {
    const char* blanks = " \t";
    size_t end = line.find_first_not_of(blanks);
    if (end != std::string::npos)
        end = line.find_first_of(blanks, end);
    while (end != std::string::npos) {
        const size_t word = line.find_first_not_of(blanks, end);
        if (word == std::string::npos)
            return std::string::npos;
        if (line[word] == '#')
            return line.find_last_not_of(blanks, word - 1) + 1;
        end = line.find_first_of(blanks, word);
    }
    return std::string::npos;
}

// The line without the "&&" that ends it before its trailing comment (at `comment`).
std::string WithoutContinuationMark(const std::string& line, size_t comment) {
    const std::string tail = comment == std::string::npos ? "" : line.substr(comment);
    const std::string head = TrimRight(line.substr(0, line.size() - tail.size()));
    return TrimRight(head.substr(0, head.size() - 2)) + tail;
}

// Completes the statement; its raw text keeps the trailing blanks of its last line.
void Finish(CStatementLine& line, const std::string& lastTrimmed, const std::string& lastRaw,
            std::vector<CStatementLine>& statements) {
    line.rawText = line.text.substr(0, line.text.size() - lastTrimmed.size()) + lastRaw;
    line.statement = std::make_unique<CCommandBase>(line.rawText, "=");
    line.name = line.statement->GetName();
    statements.push_back(std::move(line));
    line = CStatementLine();
}

} // namespace

bool ReadStatementLines(const std::string& path, std::vector<CStatementLine>& statements) {
    statements.clear();
    bool opened = false;
    const std::string bytes = ReadWholeFile(path, opened);
    if (!opened)
        return false;
    SplitStatementLines(bytes, statements);
    return true;
}

void SplitStatementLines(const std::string& bytes, std::vector<CStatementLine>& statements) {
    statements.clear();
    CStatementLine current;
    bool continued = false;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(begin, end - begin);
        if (current.lines.empty())
            current.offset = begin;
        begin = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t comment = TrailingCommentStart(line);
        if (continued)
            current.text += "\n";
        continued = EndsWith(Trim(line.substr(0, comment)), "&&");
        // A continuation mark on the file's last line continues nothing: dropped, with
        // every mark it uncovers ("x&&&&"), so that the line written back does not
        // swallow the line written after it.
        while (continued && begin >= bytes.size()) {
            line = WithoutContinuationMark(line, comment);
            comment = TrailingCommentStart(line);
            continued = EndsWith(Trim(line.substr(0, comment)), "&&");
        }
        current.lines.push_back(line);
        // A comment before a line break stays in the statement, whose parser skips it.
        const std::string segment = continued ? line : line.substr(0, comment);
        const std::string trimmed = Trim(segment);
        const std::string raw = TrimLeft(segment);
        current.text += trimmed;
        if (!continued) {
            current.comment = comment == std::string::npos ? "" : line.substr(comment);
            Finish(current, trimmed, raw, statements);
        }
    }
}

std::string UncommentedText(const CStatementLine& line, bool keepTrailingBlanks) {
    std::string text = keepTrailingBlanks ? line.rawText : line.text;
    if (line.IsComment()) {
        text = TrimLeft(text);
        text.erase(0, 1);
        text = TrimLeft(text);
    }
    return text;
}
