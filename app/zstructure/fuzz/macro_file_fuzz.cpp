// libFuzzer target: arbitrary bytes read as a material macro file, every statement asked
// for what the material page and the parameter dialog ask of it, and the same bytes read
// as a segment's geometry deck.
#include "app/zstructure/macro_file.h"
#include "app/zstructure/macro_library.h"
#include "app/zstructure/zst_files.h"
#include "tests/support/fuzz_scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::WriteInput("fuzz.mac", data, size);
    CMacFileInfo library;
    library.SetPath(path);
    library.Load();
    for (const CStatement& statement : library.GetStatements()) {
        if (!statement.IsWellFormed())
            continue;
        CStatement found;
        library.FindStatement(statement.GetName(), found);
        for (int k = 0; k < statement.GetVariableCount(); ++k) {
            statement.GetParameterKey(k);
            statement.GetParameterValue(k);
        }
    }
    BuildMacroNameLists(library);
    CDataBlock block;
    ImportSegmentGeometry(block, path);
    return 0;
}
