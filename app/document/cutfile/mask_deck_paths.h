// Where the used layers' mask decks lie: "<mask_outfile><layer>.msk", named from the project
// folder, a mask name that leads below it included.
#pragma once

#include "app/document/cutfile/cut_file.h"

#include <string>
#include <vector>

// The path of the layer `mask`'s deck in the project folder `folder`; empty when its name
// leaves the folder.
std::string MaskDeckPath(const CCutFile& cutFile, const std::string& folder,
                         const CMaskLayer& mask);

// The folders the used layers' mask decks are in: a command that rewrites the decks holds
// them with the project folder.
std::vector<std::string> MaskDeckFolders(const CCutFile& cutFile, const std::string& folder);
