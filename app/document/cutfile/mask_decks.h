// The mask decks of a project's used layers: "<mask_outfile><layer>.msk", resolved in the
// project folder (a mask_outfile name may lead below it).
#pragma once

#include <string>
#include <vector>

class CCutFile;
class CMaskLayer;

// The path of the layer `mask`'s deck in the project folder `folder`; empty when its name
// leaves the folder.
std::string MaskDeckPath(const CCutFile& cutFile, const std::string& folder,
                         const CMaskLayer& mask);

// The folders the used layers' mask decks are in, as MaskDeckPath names them: the folders a
// command holds, with the project folder, while it reads or rewrites the decks.
std::vector<std::string> MaskDeckFolders(const CCutFile& cutFile, const std::string& folder);
