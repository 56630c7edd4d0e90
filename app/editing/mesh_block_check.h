// The answers of a block of planes checked as varnel2d and varnel3d read them: a text the
// program would refuse, or read as another value than the one typed, is refused in the
// window, on its field, with the reason.
#pragma once

#include "app/document/mesh_block.h"

#include <map>
#include <optional>
#include <string>

struct MeshBlockProblem {
    // CMeshBlock::Slot of the refused text, or one of the panel's range fields below.
    int slot;
    std::string field; // the name of the field as its dialog shows it
    std::string message;
};
constexpr int FROM_FIELD = -1;
constexpr int TO_FIELD = -2;

// The first of the block's texts 0 to 10 (and 11 to 13 with `planeTexts`, the z mesh of
// varnel3d) that the program would not read as given; none when every text is empty (the
// program's default) or read as typed. `names` gives a slot the name its dialog shows,
// where it differs from the "Edit z mesh" question.
std::optional<MeshBlockProblem> CheckMeshBlock(const CMeshBlock& block, bool planeTexts,
                                               const std::map<int, std::string>& names = {});

// The densified-mesh panel of the Add Cut page: its from and to (FROM_FIELD, TO_FIELD) must
// read whole as numbers, and the texts it hands varnel2d (mesh points, spacing ratio and the
// z-locations that go in as the y densify positions) must be read as typed.
std::optional<MeshBlockProblem>
CheckDensifiedMeshPanel(const std::string& from, const std::string& to, const CMeshBlock& block);
