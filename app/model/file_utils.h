// Path helpers and the delimiter tokenizer. Paths use "/" as separator and a folder
// text ends with "/"; names read from files written on Windows may hold "\" and are
// split at either separator.
#pragma once

#include "platform/input_file.h"

#include <cstdint>
#include <fstream>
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

// Bounds of what the window reads, far above any real project, so that no file found in a
// folder can make it read without end: a text file read whole (a .cut, a deck, zmesh.zst,
// a log) holds at most TEXT_FILE_LIMIT bytes, a polygon text at most LAYOUT_FILE_LIMIT.
constexpr std::uintmax_t TEXT_FILE_LIMIT = std::uintmax_t(1) << 30;
constexpr std::uintmax_t LAYOUT_FILE_LIMIT = std::uintmax_t(1) << 34;

// The file and why it cannot be read ("<path>: <the system's reason>", "<path>: it is a
// folder", "<path>: it is a FIFO, not a regular file", "<path>: it holds N bytes, more than
// the limit of L bytes"), for the line under an open failure; empty when it is a regular
// file of at most `sizeLimit` bytes that can be read. Never waits (see
// platform::OpenInputFile).
std::string WhyUnreadable(const std::string& path,
                          std::uintmax_t sizeLimit = platform::NO_SIZE_LIMIT);

// Opens the named regular file of at most `sizeLimit` bytes on `in`. False when it cannot:
// quietly when no file has the name, else after a message that names it and says why
// ("Can't read <path>: <reason>"). Never waits.
bool OpenTextFile(const std::string& path, platform::InputStream& in,
                  std::uintmax_t sizeLimit = TEXT_FILE_LIMIT);
// The same for the entry `leaf` of the held `folder` (a link there is not followed), named in
// the message as the folder's entry.
bool OpenTextFile(const platform::HeldFolder& folder, const std::string& leaf,
                  platform::InputStream& in, std::uintmax_t sizeLimit = TEXT_FILE_LIMIT);

// The reason of a refused opening in words, "it is a folder" for a folder.
std::string RefusalText(const platform::InputOpening& opening);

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
