// Constant texts of the process-step grids: the statement templates of the step editor
// (row 0 the column titles, the first being the statement's keyword; row 1 the default
// cell texts) and the column titles of a mask layer's step grid by layer purpose.
#pragma once

#include "app/model/program_constants.h"

#include <array>
#include <string>

template <std::size_t Columns> using StepTemplate = std::array<std::array<std::string, Columns>, 2>;

inline const StepTemplate<6> DEPOSIT_DEFAULTS = {{
    {"deposit", "material", "thick(um)", "dopant", "conc", "meshlayer"},
    {"", "silicon", "0.1", "", "", "2"},
}};

inline const StepTemplate<3> DIFFUSE_DEFAULTS = {{
    {"diffuse", "time(minutes)", "temp(C)"},
    {"", "20", "800"},
}};

inline const StepTemplate<4> IMPLANT_DEFAULTS = {{
    {"implant", "dopant", "energy(KeV)", "dose(atoms/cm2)"},
    {"", "boron", "100", "1e12"},
}};

inline const StepTemplate<2> ETCH_ALL_DEFAULTS = {{
    {"etch all", "material"},
    {"", "silicon"},
}};

inline const StepTemplate<5> INTERFACE_LABEL_DEFAULTS = {{
    {"interface label material", "1st mater", "2nd mater", "x position", "label"},
    {"", "silicon", "gas", "0.", ""},
}};

// Rows by layer purpose: 0 "general", 1 "etch", 2 "change_material", 3 insert mesh
// control. Row k shows its first STEP_COLUMN_TITLE_COUNTS[k] titles.
inline const std::array<std::array<std::string, 6>, 4> STEP_COLUMN_TITLE_ROWS = {{
    {"Etch mater", "Depth(um)", "Angle(deg)", "", "", ""},
    {"Etch mater", "Depth(um)", "Angle(deg)", "", "", ""},
    {"Etch mater", "Filling_mater", "Depth(um)", "Angle(deg)", "    Dopant    ", "Conc(1/cm3)"},
    {"side", "range", "spacing_ratio", "polyline", "", ""},
}};
inline constexpr std::array<int, 4> STEP_COLUMN_TITLE_COUNTS = {3, 3, 6, 4};

// Data rows of a mask layer's step grid.
inline constexpr int STEP_GRID_ROWS = 100;
