// Reading control files in-process into the converter's module data, and running the
// built converter on them.
#pragma once

#include "tests/oltrane_keywords/control_reset.h"
#include "tests/support/test_files.h"
#include "tools/oltrane/control_keywords.h"
#include "tools/oltrane/module_data.h"

#include <string>
#include <vector>

namespace keywordtests {

// One square per layer, in the comma form of the polygon text.
inline std::string SquaresOnLayers(int lastLayer) {
    std::string text;
    for (int layer = 1; layer <= lastLayer; ++layer)
        text += "polygon, 4, " + std::to_string(layer) + "\n0 0\n10 0\n10 10\n0 10\n\n";
    return text;
}

// Entries 1..count of a module table.
template <class T> inline std::vector<T> Entries(oltrane::Table<T>& table, int count) {
    std::vector<T> values;
    for (int i = 1; i <= count; ++i)
        values.push_back(table(i));
    return values;
}

// A scratch project: a polygon file with one square on each of layers 1..lastLayer.
class ControlProject {
public:
    explicit ControlProject(int lastLayer = 6) {
        testsupport::WriteFile(folder_ / "poly.txt", SquaresOnLayers(lastLayer));
    }

    // The lines that name the polygon file (by its full path) and the unit factor.
    std::string Header() const {
        return "gdstxt_file " + (folder_ / "poly.txt").string() + "\nunit_factor=1.\n";
    }

    // Pre-scans and reads the control text as the converter's pass does.
    void Read(const std::string& controlText) {
        const auto path = (folder_ / "test.cut").string();
        testsupport::WriteFile(path, controlText);
        ControlPass pass;
        READ_CONTROL_FILE(path, pass);
    }

    // Runs the built converter on the control text, views only (the answers "test.cut",
    // "y" and empty lines).
    testsupport::ProgramRun Run(const std::string& controlText) {
        testsupport::WriteFile(folder_ / "test.cut", controlText);
        return testsupport::RunProgram("oltrane", {}, folder_.Path(), "test.cut\ny\n\n\n\n\n\n");
    }

    const testsupport::TempFolder& Folder() const { return folder_; }

private:
    testsupport::TempFolder folder_;
};

} // namespace keywordtests
