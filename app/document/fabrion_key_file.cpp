#include "app/document/fabrion_key_file.h"

#include "app/document/cutfile/whole_file.h"

#include <string>

namespace {

const std::string BLOCK_START = "card deposit";
const std::string DECLARATION = "boolean ";

// The deposit block: from "card deposit" up to, not including, the next "}" (or the
// end of the text). Empty when there is no block.
std::string DepositBlock(const std::string& text) {
    std::size_t start = text.find(BLOCK_START);
    if (start == std::string::npos)
        return {};
    std::size_t end = text.find('}', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

bool CFabrionKeyFile::ReadMaterialNames(std::vector<std::string>& names) const {
    bool opened = false;
    const std::string text = ReadWholeFile(path_, opened);
    if (!opened)
        return false;
    const std::string block = DepositBlock(text);

    std::size_t at = block.find(DECLARATION);
    while (at != std::string::npos) {
        std::size_t end = block.find(';', at);
        if (end == std::string::npos)
            break;
        const std::size_t nameStart = at + DECLARATION.size();
        names.push_back(end > nameStart ? block.substr(nameStart, end - nameStart) : std::string());
        at = block.find(DECLARATION, end + 1);
    }
    return true;
}
