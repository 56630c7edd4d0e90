/*
 * Judges and builds project file names as text alone, without asking the disk. ResolveProjectFile
 * runs the folder check itself and answers a refused name with an empty string, so its result is
 * tested for empty before it is used as a path.
 */
#include "app/document/cutfile/project_paths.h"

#include "app/model/file_utils.h"
#include "app/model/string_utils.h"

#include <cctype>

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

bool IsInsideProjectFolder(const std::string& name) {
    if (name.empty() || IsSeparator(name[0]))
        return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    size_t begin = 0;
    // Takes the parts between separators one at a time: "a/../b" fails at its second part, while
    // "..a" passes because a part must be exactly "..".
    while (begin <= name.size()) {
        size_t end = begin;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        if (name.compare(begin, end - begin, "..") == 0 && end - begin == 2)
            return false;
        begin = end + 1;
    }
    return true;
}

std::string ResolveProjectFile(const std::string& folder, const std::string& name) {
    if (!IsInsideProjectFolder(name))
        return {};
    std::string path = folder;
    if (!path.empty() && !IsSeparator(path.back()))
        path += '/';
    for (char c : name)
        path += c == '\\' ? '/' : c;
    return path;
}

std::string FileNameOf(const std::string& path) {
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string ProcessedCopyName(const std::string& name) {
    if (EndsWith(ToLower(name), "_processed.txt"))
        return name;
    std::string folder = GetFileFolder(name), file = FileNameOf(name);
    // Only the last dot of the file name counts, so "run.v2.txt" becomes "run.v2_processed.txt"; a
    // dot in a folder name is split off before.
    std::size_t dot = file.rfind('.');
    std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : file.substr(dot + 1);
    return folder + base + "_processed." + extension;
}
