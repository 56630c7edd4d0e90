// Path helpers and the delimiter tokenizer. Paths use "/" as separator and a folder
// text ends with "/"; names read from files written on Windows may hold "\" and are
// split at either separator.
#pragma once

#include <string>
#include <vector>

// True when the path names an existing entry that is not a folder; a pattern with
// "*" or "?" in its last part is true when at least one such entry of its folder
// matches (letter case ignored, as the Windows search did).
bool FileExists(const std::string& pathOrPattern);

// The text up to and including the last separator that stands before the final
// character: the folder of a file, the parent of a folder ending in a separator;
// the whole text when it has no such separator.
std::string GetParentFolder(const std::string& path);

// Empty when the folder is empty; folder + name when the folder ends with a separator;
// else folder + "/" + name.
std::string JoinPath(const std::string& folder, const std::string& name);

// folder (with its trailing separator), name without extension, extension with its dot.
void SplitPath(const std::string& path, std::string& folder, std::string& name,
               std::string& extension);
std::string GetFileBaseName(const std::string& path);
std::string GetFileFolder(const std::string& path);

// The file and why it cannot be read ("<path>: <the system's reason>", or "<path>: it is
// a folder"), for the line under an open failure; empty when it can be read.
std::string WhyUnreadable(const std::string& path);

// The system's reason for the last failed call that set errno; "the write failed" when
// none did (clear errno before the call).
std::string LastSystemError();

// Walks a text token by token; consecutive delimiters never give empty tokens, and an
// empty token means the text is used up.
class CStringTokenizer {
public:
    CStringTokenizer(const std::string& text, const std::string& delimiters);

    bool HasMoreText() const { return position_ < text_.size(); }
    void SkipDelimiters();
    std::string NextToken();
    std::string GetRemainder() const { return text_.substr(position_); }
    std::vector<std::string> GetAllTokens();

private:
    bool IsDelimiter(char c) const { return delimiters_.find(c) != std::string::npos; }

    std::string text_;
    std::string token_;
    std::string delimiters_;
    std::size_t position_ = 0;
};
