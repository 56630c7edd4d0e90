// One "multiple_cuts" entry of the top view: a range that the 1D mesh tool fills
// with cut positions.
#pragma once

#include <string>

namespace Zentri::Command {
class CCommandBase;
}

class CMultipleCut {
public:
    // Fills the fields from the statement's parameters of the same names, then
    // ApplyDefaults.
    void ReadCommand(const Zentri::Command::CCommandBase& statement);
    // A to, mesh_count or ratio that does not begin with a number above 1e-10 falls back
    // to "1.0", "10" and "1.0"; from and shift stay.
    void ApplyDefaults();

    // "multiple_cuts mesh_count=.. ratio=.. shift=.. from=.. to=.. ".
    std::string ToText() const;

    std::string from = "0";
    std::string to = "1";
    std::string meshCount = "10";
    std::string ratio = "1";
    std::string shift = "0";
};
