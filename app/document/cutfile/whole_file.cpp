#include "app/document/cutfile/whole_file.h"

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

bool ReplaceFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
