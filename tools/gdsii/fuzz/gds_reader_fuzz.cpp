// libFuzzer target: the stream reader, cross-referencing, sizing and the choice of the
// top structure on arbitrary bytes; then flattening and polygon text, when the input
// does not ask for more instances than a fuzzing run can afford. Messages go nowhere.
#include "tools/gdsii/gds_convertor.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr double INSTANCE_BUDGET = 10000;

// Structure instances that flattening `structure` visits (loops count nothing more).
double Instances(const trovik::CGDSStructure* structure,
                 std::map<const trovik::CGDSStructure*, double>& known) {
    if (auto found = known.find(structure); found != known.end())
        return found->second;
    known[structure] = INSTANCE_BUDGET; // on the path: a loop is cut there
    double total = 1;
    for (const auto& element : structure->GetElementList()) {
        const trovik::CGDSStructure* target = element->GetRefStructure();
        if (!target)
            continue;
        double copies = 1;
        if (element->GetElementType() == trovik::AREF) {
            const auto& array = static_cast<const trovik::CGDSAREF&>(*element);
            copies = double(array.GetNumCol()) * array.GetNumRow();
        }
        total = std::min(INSTANCE_BUDGET, total + copies * Instances(target, known));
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
    if (top && Instances(top, known) < INSTANCE_BUDGET) {
        static const std::string output = "/tmp/trovik-fuzz-" + std::to_string(getpid()) + ".txt";
        library.Convert(output, -1);
        std::remove(output.c_str());
    }
    return 0;
}
