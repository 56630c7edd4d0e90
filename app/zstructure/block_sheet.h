// The block sheet as the z-segment editing commands see it: a modal sheet over the model's
// edited block, opened with a title and a sheet mode, ending with OK or Cancel.
#pragma once

#include "app/model/zsegment_work.h"

#include <map>
#include <string>

inline const std::string NEW_ZSEGMENT_TITLE = "New z-segment";
inline const std::string ADD_ZSEGMENT_TITLE = "Add new z-segment";
inline const std::string MODIFY_ZSEGMENT_TITLE = "Modify z-segment";
inline const std::string BLOCK_SHEET_HEADER = "Veritane";

struct BlockSheetRequest {
    std::string title; // one of the three titles above
    int sheetMode = 0; // 1 new, 2 add, 3 modify; already stored in ZSEG_MODEL_STATE.sheetMode
    std::string header;
    // Offered by the material page under their labels; the commands hand over none.
    std::map<std::string, CBlockMaterial> existingMaterials;
};

class IBlockSheet {
public:
    virtual ~IBlockSheet() = default;
    // Shows the sheet modally. Its pages read and write `editedBlock` (the model's edited
    // block ZSEG_WORK_BLOCK); on OK the sheet sets the block's height to the geometry's
    // thickness and its width, top width and bottom width to the x size. True on OK.
    virtual bool Run(const BlockSheetRequest& request, CDataBlock& editedBlock) = 0;
};
