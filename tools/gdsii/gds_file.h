// A C stream that closes itself.
#pragma once

#include <cstdio>
#include <memory>

namespace trovik {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace trovik
