/*
 * Names each mask deck from the cut file's mask output name and the layer number, such as "m3.msk"
 * for "m" and layer 3, and derives the deck folders from those paths.
 */
#include "app/document/cutfile/mask_decks.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/project_paths.h"
#include "platform/name_replacement.h"

std::string MaskDeckPath(const CCutFile& cutFile, const std::string& folder,
                         const CMaskLayer& mask) {
    return ResolveProjectFile(folder,
                              cutFile.GetMaskOutFile() + std::to_string(mask.layerNumber) + ".msk");
}

std::vector<std::string> MaskDeckFolders(const CCutFile& cutFile, const std::string& folder) {
    std::vector<std::string> folders;
    // Used layers that share a folder each add it, so the result can hold duplicates.
    for (const CMaskLayer& mask : cutFile.GetLayers())
        if (const std::string path = MaskDeckPath(cutFile, folder, mask);
            mask.used && !path.empty())
            folders.push_back(platform::FolderOf(path));
    return folders;
}
