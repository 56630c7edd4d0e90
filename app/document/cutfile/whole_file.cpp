#include "app/document/cutfile/whole_file.h"

#include "app/model/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string& path, bool& opened) {
    opened = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // A folder opens like a file, and its first read throws: it is no file to read.
    try {
        std::string text((std::istreambuf_iterator<char>(in)), {});
        opened = true;
        return text;
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const std::string temporary = path + ".tmp";
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(LastSystemError());
        out << text;
        out.flush();
        if (!out) {
            const std::string reason = LastSystemError();
            out.close();
            std::remove(temporary.c_str());
            return fail(reason);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        std::error_code ignored;
        return fail(std::filesystem::is_directory(path, ignored) ? "it is a folder"
                                                                 : error.message());
    }
    return true;
}
