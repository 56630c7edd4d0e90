// Reads the material names that the process simulator's keyword file declares for
// its deposit step ("card deposit" block, one "boolean <name>;" per material).
#pragma once

#include <string>
#include <vector>

class CFabrionKeyFile {
public:
    explicit CFabrionKeyFile(std::string path) : path_(std::move(path)) {}

    // Appends the names in file order (untrimmed, duplicates kept). False when the
    // file cannot be opened (the list is untouched); true otherwise, also when the
    // file has no usable block.
    bool ReadMaterialNames(std::vector<std::string>& names) const;

private:
    std::string path_;
};
