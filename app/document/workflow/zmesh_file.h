// The cut planes of zmesh.zst, the z-slicing file that the converter writes: read
// into the document's cut-plane set, and written back with only the planes the user keeps.
#pragma once

#include <optional>
#include <string>

class CCutFile;
class CCutLineSet;

namespace platform {
class HeldFolder;
}

// Reads the z_structure statements of the file as one new cut line (tag 1, blue) of
// `set`; direction and unit factor come from `cutFile`. A file that cannot be opened
// leaves the set unchanged.
void ReadZStructure(const std::string& path, const CCutFile& cutFile, CCutLineSet& set);
// The same for the entry `leaf` of the held `folder` (a link there is not followed).
void ReadZStructure(const platform::HeldFolder& folder, const std::string& leaf,
                    const CCutFile& cutFile, CCutLineSet& set);

// The text of "zmesh.zst" for the planes of `set` that are enabled. The file's text
// `existing` is edited with the renumbering of `CPlaneRenumbering::FromCutPlanes`: the
// z_structure entries of dropped planes and their load_mesh lines go, and so does every
// taper record that joins a dropped plane to its neighbour; the kept planes take their
// new numbers in all of these, and every other line stays as it is. With no plane
// dropped the text stays as it is. Without a file, the text is made from the enabled
// segments.
std::string ZMeshText(const std::optional<std::string>& existing, const CCutLineSet& set);
