/*
 * Looks up files by name or wildcard, takes paths apart, splits text into tokens and opens input
 * files. The path functions work on the characters alone, accept both slashes and leave the
 * separator on the folder, so folder, name and extension joined again give the original path.
 * Opening is left to the platform functions, and RefusalText puts a failed outcome into words.
 * OpenTextFile shows those words in a message, while WhyUnreadable returns them to its caller.
 */
#include "app/model/file_utils.h"

#include "platform/message_box.h"

#include "app/model/string_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// "*" matches any run of characters, "?" any one character; letter case is ignored.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    const std::string text = ToLower(name);
    const std::string wild = ToLower(pattern);
    std::size_t t = 0, w = 0;
    // Position of the last "*" seen and the text position its run currently ends at. On a mismatch
    // the run grows by one character and matching resumes after the star. With "a*bc" and "abbc"
    // the star first matches nothing, "c" fails against the second "b", and the run then takes the
    // first "b" so that "bc" fits.
    std::size_t starW = std::string::npos, starT = 0;
    while (t < text.size()) {
        if (w < wild.size() && (wild[w] == '?' || wild[w] == text[t])) {
            ++t;
            ++w;
        } else if (w < wild.size() && wild[w] == '*') {
            starW = w++;
            starT = t;
        } else if (starW != std::string::npos) {
            w = starW + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "log*" accepts "log"; any other leftover character
    // means no match.
    while (w < wild.size() && wild[w] == '*')
        ++w;
    return w == wild.size();
}

// Follows symbolic links, so a link to a folder doesn't count as a file. The error code form keeps
// an unreadable path from throwing; it gives false.
bool IsFileEntry(const fs::path& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

} // namespace

bool FileExists(const std::string& pathOrPattern) {
    if (pathOrPattern.empty())
        return false;
    const std::size_t separator = LastSeparator(pathOrPattern);
    // Wildcards count only in the last part of the path; in the folder part they are taken
    // literally.
    const std::string namePart =
        separator == std::string::npos ? pathOrPattern : pathOrPattern.substr(separator + 1);
    if (!HasWildcard(namePart))
        return IsFileEntry(pathOrPattern);

    // Keeps the separator, so "/x*" searches the root and not an empty path.
    const std::string folder =
        separator == std::string::npos ? "." : pathOrPattern.substr(0, separator + 1);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (const auto& entry : entries) {
        // The second test passes over folders whose names fit the pattern.
        if (MatchesPattern(entry.path().filename().string(), namePart) && IsFileEntry(entry.path()))
            return true;
    }
    return false;
}

std::string GetParentFolder(const std::string& path) {
    // Also keeps size() - 2 below from wrapping round on an empty text.
    if (path.size() < 2)
        return path;
    // Starting before the last character skips a closing separator: "a/b/" and "a/b" both give
    // "a/".
    const std::size_t separator = path.find_last_of("/\\", path.size() - 2);
    if (separator == std::string::npos)
        return path;
    return path.substr(0, separator + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder gives an empty path, not the bare name.
    if (folder.empty())
        return {};
    if (IsSeparator(folder.back()))
        return folder + name;
    return folder + "/" + name;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name,
               std::string& extension) {
    const std::size_t separator = LastSeparator(path);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    folder = path.substr(0, nameStart);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a folder: "run.1/deck" has the name "deck" and no
    // extension. Otherwise the last dot splits, and the extension keeps it: "a.tar.gz" gives
    // "a.tar" and ".gz".
    if (dot == std::string::npos || dot < nameStart) {
        name = path.substr(nameStart);
        extension.clear();
    } else {
        name = path.substr(nameStart, dot - nameStart);
        extension = path.substr(dot);
    }
}

std::string GetFileBaseName(const std::string& path) {
    std::string folder, name, extension;
    SplitPath(path, folder, name, extension);
    return name;
}

std::string GetFileFolder(const std::string& path) {
    std::string folder, name, extension;
    SplitPath(path, folder, name, extension);
    return folder;
}

CStringTokenizer::CStringTokenizer(const std::string& text, const std::string& delimiters)
    : text_(text), delimiters_(delimiters) {}

void CStringTokenizer::SkipDelimiters() {
    while (position_ < text_.size() && IsDelimiter(text_[position_]))
        ++position_;
}

// Runs of delimiters count as one, so an empty token is never found between them; an empty result
// means the text is used up.
std::string CStringTokenizer::NextToken() {
    if (text_.empty())
        return {};
    token_.clear();
    SkipDelimiters();
    const std::size_t start = position_;
    while (position_ < text_.size() && !IsDelimiter(text_[position_]))
        ++position_;
    token_.assign(text_, start, position_ - start);
    return token_;
}

// Starts from the current position, so tokens already taken by NextToken are not in the list.
std::vector<std::string> CStringTokenizer::GetAllTokens() {
    std::vector<std::string> tokens;
    for (std::string token = NextToken(); !token.empty(); token = NextToken())
        tokens.push_back(token);
    return tokens;
}

std::string RefusalText(const platform::InputOpening& opening) {
    return opening.outcome == platform::InputOpening::Outcome::Folder ? "it is a folder"
                                                                      : opening.reason;
}

namespace {

// Whether the file `named` opened; says why not unless no file has the name.
bool OpenedOrSaid(const platform::InputOpening& opening, const std::string& named) {
    if (!opening.IsOpen() && opening.outcome != platform::InputOpening::Outcome::Missing)
        platform::ShowMessage("Can't read " + named + ": " + RefusalText(opening));
    return opening.IsOpen();
}

} // namespace

bool OpenTextFile(const std::string& path, platform::InputStream& in, std::uintmax_t sizeLimit) {
    return OpenedOrSaid(platform::OpenInputFile(path, in, sizeLimit), path);
}

bool OpenTextFile(const platform::HeldFolder& folder, const std::string& leaf,
                  platform::InputStream& in, std::uintmax_t sizeLimit) {
    return OpenedOrSaid(platform::OpenInputFile(folder, leaf, in, sizeLimit),
                        folder.EntryName(leaf));
}

// Opens the file only as a trial and closes it at once; an empty result means it opened. Unlike
// OpenTextFile, it reports a missing file too.
std::string WhyUnreadable(const std::string& path, std::uintmax_t sizeLimit) {
    if (path.empty())
        return "no file is named";
    std::FILE* file = nullptr;
    const platform::InputOpening opening = platform::OpenInputFile(path, file, sizeLimit);
    if (file == nullptr)
        return path + ": " + RefusalText(opening);
    std::fclose(file);
    return {};
}

// Has to run right after the failed call, since a later library call may overwrite errno.
std::string LastSystemError() {
    return errno != 0 ? std::strerror(errno) : "the write failed";
}
