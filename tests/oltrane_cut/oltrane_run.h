// Runs of the built oltrane in a scratch folder: the control file t.cut (written with
// CR LF line ends) over the polygon text poly.txt, answered to run in full.
#pragma once

#include "tests/support/test_files.h"

#include <string>

namespace cuttests {

inline testsupport::ProgramRun RunOltrane(const testsupport::TempFolder& folder,
                                          const std::string& control, const std::string& polygons) {
    testsupport::WriteFile(folder / "t.cut", testsupport::WithCrLf(control));
    testsupport::WriteFile(folder / "poly.txt", polygons);
    return testsupport::RunProgram("oltrane", {}, folder.Path(), "t.cut\nn\n\n\n\n\n\n");
}

} // namespace cuttests
