// The main program's command identifiers, their menu texts, status prompts and tooltips,
// the layout of menu 128 and of toolbar 128. Plain data: the frame builds its actions from
// it and tests check it without a window.
#pragma once

#include <string>
#include <vector>

namespace command {
constexpr unsigned FILE_NEW = 57600;
constexpr unsigned FILE_OPEN = 57601;
constexpr unsigned FILE_SAVE = 57603;
constexpr unsigned FILE_SAVE_AS = 57604;
constexpr unsigned FILE_MRU_FIRST = 57616;
constexpr unsigned APP_EXIT = 57665;
constexpr unsigned APP_ABOUT = 57664;
constexpr unsigned EDIT_UNDO = 57643;
constexpr unsigned EDIT_REDO = 57644;
constexpr unsigned VIEW_TOOLBAR = 59392;
constexpr unsigned VIEW_STATUS_BAR = 59393;
constexpr unsigned FILE_CLOSE = 32868;
constexpr unsigned CUT_FILE_PROPERTIES = 32773;
constexpr unsigned SHOW_GRID = 32774;
constexpr unsigned GRID_PROPERTIES = 32931;
constexpr unsigned ZOOM_X = 32780;
constexpr unsigned ZOOM_Y = 32781;
constexpr unsigned ZOOM_XY = 32782;
constexpr unsigned ZOOM_FACTOR = 32785;
constexpr unsigned ZOOM_IN = 32800;
constexpr unsigned ZOOM_OUT = 32799;
constexpr unsigned FIT_TO_WINDOW = 32784;
constexpr unsigned ZOOM_WINDOW = 32798;
constexpr unsigned SELECT = 32811;
constexpr unsigned DRAW_POLYGON = 32805;
constexpr unsigned DRAW_RECTANGLE = 32810;
constexpr unsigned DRAW_CIRCLE = 32888;
constexpr unsigned DRAW_ARC = 32946;
constexpr unsigned SHOW_RULER = 32817;
constexpr unsigned DISPLAY_CUT_PLANES = 32843;
constexpr unsigned GLOBAL_SETTINGS = 32900;
constexpr unsigned CUT_INTO_PLANES = 32853;
constexpr unsigned PREVIEW_BUTTON = 32945;
constexpr unsigned PREVIEW = 32951;
constexpr unsigned EXTRACT_GDS_LAYER = 32925;
constexpr unsigned IMPORT_GDSII = 32835;
constexpr unsigned IMPORT_GDS_TXT = 32837;
constexpr unsigned IMPORT_LAYER_FILE = 32923;
constexpr unsigned OPEN_FOLDER = 32866;
constexpr unsigned VERITANE_VIEW = 32851;
constexpr unsigned VIEW_TEMPLATE = 32867;
constexpr unsigned GETTING_STARTED = 32861;
constexpr unsigned TUTORIAL = 32898;
constexpr unsigned REORGANIZE_GDS = 32971;
constexpr unsigned PREVIEW_VIEW = 32942;
constexpr unsigned PROCESSED_VIEW = 32941;
} // namespace command

struct CommandText {
    unsigned id = 0;
    std::string menuText; // with "&" mnemonic and "\t" shortcut label
    std::string prompt;   // status-bar prompt
    std::string tooltip;
};

// The texts of a command; an unknown id gives a record with id 0.
const CommandText& FindCommandText(unsigned id);
const std::vector<CommandText>& AllCommandTexts();

struct MenuEntry {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    unsigned id = 0;
    std::string text; // popups: their title
    std::vector<MenuEntry> children;
};

// Menu 128: File, Edit, Action, View, Options, Zoom, Help.
const std::vector<MenuEntry>& MainMenu();

// Toolbar 128 left to right; 0 stands for a separator.
const std::vector<unsigned>& MainToolbar();
