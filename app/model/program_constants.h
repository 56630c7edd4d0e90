// File-level constants and shared objects of the main program: the deck vocabulary of
// the mask-layer material actions, the blank characters, grid titles, and the working
// objects of the z-segment editor. One instance each for the whole program.
#pragma once

#include "app/model/zsegment_work.h"

#include <array>
#include <string>

inline const std::string KEYWORD_ETCH = "etch";
inline const std::string KEYWORD_CHANGE_MATERIAL = "change_material";
inline const std::string KEYWORD_ETCH_CONTROL = "etch_control";
inline const std::string KEYWORD_CHANGE_MATERIAL_CONTROL = "change_material_control";
inline const std::string KEYWORD_INSERT = "insert";
inline const std::string KEYWORD_INSERT_CONTROL = "insert_control";

// Space, tab, vertical tab, line feed, carriage return, form feed.
inline const std::string BLANK_CHARACTERS = " \t\v\n\r\f";

// Grid titles. Where a grid takes them as pairs, the first of a pair is the column
// heading and the second the text put into that column's cells.
inline const std::array<std::string, 4> ZPLANE_GRID_TITLES = {"Z planes", "", "mesh", ""};
inline const std::array<std::string, 8> MESH_GRID_TITLES = {
    "Option", "Double-click here to edit mesh", "From(unit:um)", "", "To(unit:um)", "", "Mesh name",
    ""};
inline const std::array<std::string, 3> POINT_GRID_TITLES = {"Point", "x", "y"};
inline const std::array<std::string, 6> DOPING_BOX_TITLES = {"xlo", "xhi",    "ylo",
                                                             "yhi", "dopant", "conc"};

// The special characters that the macro-file parser refuses in names.
inline const std::array<std::string, 27> REFUSED_NAME_CHARACTERS = {
    "~", "`",  "!", "@", "#", "$", "%", "^", "*",  "&", "(", ")", "+", "?",
    "=", "\\", "|", "{", "}", "[", "]", ";", "\"", "'", "<", ",", ">"};

// The message that the multiple-cuts and locally-densified-mesh dialogs send to their
// parent ("User"); every user of the name gets this id.
inline constexpr unsigned USER_MESSAGE_ID = 0xC000;

// Text of the empty last row of the cut-file sheet's list pages.
inline const std::string NEW_ROW_PROMPT = "Dbclick me for new";

// The folder that the folder picker selects when it opens; set by the picker's user.
inline std::string DIR_DIALOG_START_FOLDER;

// When it holds at least two characters, the macro library reads its macro files from
// this folder instead of the installation root; nothing in the program sets it.
inline std::string MACRO_LIBRARY_FOLDER;

// File-level state of the z-segment model, in every application mode: the edited block
// that the block sheet reads and writes, the spare column and face, and the face count,
// current face, sheet mode and colour-use table.
inline CDataBlock ZSEG_WORK_BLOCK;
inline CZstColumn ZSEG_WORK_COLUMN;
inline CZstFace ZSEG_WORK_FACE;
inline CZstModelState ZSEG_MODEL_STATE;

// The most cut planes the converter plans in one run: the cuts a dialog adds (add_cut
// positions, the points of a multiple cut) are bounded by it.
inline constexpr int CONVERTER_PLANE_LIMIT = 9996;
// A mask thickness at or below this counts as not set: a layer's mask_thick line then holds
// the cut file's global thickness.
inline constexpr float UNSET_MASK_THICKNESS = 1e-10f;
// The longest word the console programs read from a line; a longer one is cut.
inline constexpr std::size_t CONVERTER_WORD_LIMIT = 68;
