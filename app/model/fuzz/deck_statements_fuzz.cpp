// libFuzzer target: a deck read as statements (joined at "&&" and one per line), each
// written back plain and wrapped. A statement written and parsed again writes the same.
#include "app/model/command_file.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

using Zentri::Command::CCommandBase;
using Zentri::Command::CCommandFile;
using Zentri::Command::CCommandFileBase;

namespace {

void ReadAndWrite(CCommandFileBase& deck, const std::string& text) {
    std::istringstream in(text);
    deck.Read(in);
    std::ostringstream out;
    deck.WriteStatements(out);
    for (CCommandBase* statement : deck) {
        statement->Format(true);
        const std::string written = statement->Format(false);
        CCommandBase again(written, "=");
        if (again.Format(false) != written)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCommandFileBase joined;
    ReadAndWrite(joined, text);
    CCommandFile lines;
    ReadAndWrite(lines, text);
    return 0;
}
