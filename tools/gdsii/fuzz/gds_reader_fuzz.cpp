// libFuzzer target: the stream reader, cross-referencing, sizing and the choice of the
// top structure on arbitrary bytes; then flattening and polygon text, when the flattened
// layout has no more elements than a fuzzing run can afford (large arrays of small cells
// are converted). Messages go nowhere.
#include "tests/support/fuzz_scratch.h"
#include "tools/gdsii/gds_convertor.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr double ELEMENT_BUDGET = 200000;

// Elements that flattening `structure` visits, placements included (a loop is cut at the
// budget).
double FlatElements(const trovik::CGDSStructure* structure,
                    std::map<const trovik::CGDSStructure*, double>& known) {
    if (auto found = known.find(structure); found != known.end())
        return found->second;
    known[structure] = ELEMENT_BUDGET; // on the path: a loop is cut there
    double total = 0;
    for (const auto& element : structure->GetElementList()) {
        total = std::min(ELEMENT_BUDGET, total + 1);
        const trovik::CGDSStructure* target = element->GetRefStructure();
        if (!target)
            continue;
        double copies = 1;
        if (element->GetElementType() == trovik::AREF) {
            const auto& array = static_cast<const trovik::CGDSAREF&>(*element);
            copies = double(array.GetNumCol()) * array.GetNumRow();
        }
        total = std::min(ELEMENT_BUDGET, total + copies * FlatElements(target, known));
    }
    known[structure] = total;
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::uint8_t empty = 0;
    std::FILE* stream =
        fmemopen(size ? const_cast<std::uint8_t*>(data) : &empty, size ? size : 1, "rb");
    if (!stream)
        return 0;
    if (size == 0)
        std::fgetc(stream); // an empty stream
    std::ostringstream messages;
    trovik::CGDSConvertor library(messages);
    if (library.ReadGDSPlain(stream, "fuzz.gds")) {
        library.MakeCrossRef();
        library.CalculateDimension();
    }
    std::fclose(stream);
    const trovik::CGDSStructure* top = library.FindTopStructure();
    std::map<const trovik::CGDSStructure*, double> known;
    if (top && FlatElements(top, known) < ELEMENT_BUDGET) {
        static const std::string output = (fuzzsupport::ScratchFolder() / "fuzz.txt").string();
        library.Convert(output, -1, platform::NameOrigin::Derived);
    }
    return 0;
}
