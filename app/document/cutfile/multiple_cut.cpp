/*
 * Turns a multiple_cuts statement into text fields and back into a line. Reading ends by replacing
 * unusable values with defaults, while writing emits the fields exactly as they stand. Code that
 * sets a field directly must therefore call ApplyDefaults itself to get those defaults.
 */
#include "app/document/cutfile/multiple_cut.h"

#include "app/document/cutfile/number_text.h"

#include "app/model/command_base.h"

#include <utility>

namespace {

// The text read as a number (0 when it does not begin with one) is below 1e-10.
bool BelowTiny(const std::string& text) {
    double value = 0.0;
    // A failed read leaves the 0, so empty text or "abc" counts as tiny, and so does a negative
    // such as "-3".
    ReadLeadingNumber(text, value);
    return value < 1e-10;
}

} // namespace

void CMultipleCut::ReadCommand(const Zentri::Command::CCommandBase& statement) {
    const std::pair<const char*, std::string*> fields[] = {{"mesh_count", &meshCount},
                                                           {"ratio", &ratio},
                                                           {"from", &from},
                                                           {"to", &to},
                                                           {"shift", &shift}};
    for (const auto& [name, field] : fields) {
        // A parameter the statement lacks leaves its field alone, so a reused object keeps its
        // earlier text there.
        const int index = statement.FindParameter(name);
        if (index >= 0)
            *field = statement.GetValueTextAt(static_cast<unsigned>(index), 0);
    }
    ApplyDefaults();
}

void CMultipleCut::ApplyDefaults() {
    if (BelowTiny(to))
        to = "1.0";
    if (BelowTiny(meshCount))
        meshCount = "10";
    if (BelowTiny(ratio))
        ratio = "1.0";
}

std::string CMultipleCut::ToText() const {
    // This order fixes the order in the line; ReadCommand looks parameters up by name and does not
    // depend on it.
    const std::pair<const char*, const std::string*> fields[] = {{"mesh_count", &meshCount},
                                                                 {"ratio", &ratio},
                                                                 {"shift", &shift},
                                                                 {"from", &from},
                                                                 {"to", &to}};
    Zentri::Command::CCommandBase statement;
    statement.SetName("multiple_cuts");
    for (const auto& [name, field] : fields)
        statement.AddParameter<std::string>(name, *field, "=", true);
    return statement.Format(false);
}
