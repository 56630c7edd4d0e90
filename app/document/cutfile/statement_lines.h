// A text file read as deck statements, one per line (a line ending in "&&" goes
// on in the next), each remembering the physical lines it came from. A trailing
// comment (a "#" that begins a word after the first word of a line) is split off
// before the line is read.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Zentri::Command {
class CCommandBase;
}

struct CStatementLine {
    CStatementLine();
    CStatementLine(CStatementLine&&) noexcept;
    CStatementLine& operator=(CStatementLine&&) noexcept;
    ~CStatementLine();

    std::unique_ptr<Zentri::Command::CCommandBase> statement; // parsed from `text`
    std::string text;               // the lines trimmed and joined with "\n", no trailing comment
    std::string rawText;            // the same, the last line's trailing blanks kept
    std::string comment;            // the last line's trailing comment with the blanks before it
    std::vector<std::string> lines; // the physical lines without their line ends
    std::size_t offset = 0;         // where the first of them begins in the file
    bool IsComment() const;
    // The physical lines joined with "\n", without the trailing comment.
    std::string Body() const;
    const std::string& Name() const { return name; }
    std::string name;
};

// Reads the file; false when it cannot be opened (no statements then).
// LF and CR LF line ends read alike.
bool ReadStatementLines(const std::string& path, std::vector<CStatementLine>& statements);

// The statements of a file's bytes, as ReadStatementLines reads them.
void SplitStatementLines(const std::string& bytes, std::vector<CStatementLine>& statements);

// The statement's text without a leading "#" and the blanks around it.
std::string UncommentedText(const CStatementLine& line, bool keepTrailingBlanks);
