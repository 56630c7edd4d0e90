// Test helpers that run the converter's routines in a scratch folder made the current
// folder, where the routines read and write their files.
#pragma once

#include "tests/support/test_files.h"

#include <filesystem>

class InScratchFolder {
public:
    InScratchFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.Path());
    }
    ~InScratchFolder() { std::filesystem::current_path(previous_); }

    const testsupport::TempFolder& Folder() const { return folder_; }

private:
    testsupport::TempFolder folder_;
    std::filesystem::path previous_;
};
