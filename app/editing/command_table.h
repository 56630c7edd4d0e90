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
// Frame commands that no menu or toolbar offers.
constexpr unsigned ZOOM_MOUSE = 32896;
constexpr unsigned SIMULATION_AREA = 32831;
constexpr unsigned MASK_LOCATION = 32909;
constexpr unsigned SEGMENTED_MESH = 32907;
constexpr unsigned CUSTOMIZE_Z_PLANES = 32910;
constexpr unsigned INPUT_3D = 32786;
constexpr unsigned FABRION_SIMULATION = 32849;
constexpr unsigned HALVEX = 32813;
// Accelerators F6 and Shift+F6.
constexpr unsigned NEXT_PANE = 57680;
constexpr unsigned PREVIOUS_PANE = 57681;

// The layout view's commands: menu 164 and those no menu offers.
constexpr unsigned COPY_POLYGONS = 32891;
constexpr unsigned PASTE_POLYGONS = 32890;
constexpr unsigned PASTE_POLYGONS_TO = 32912;
constexpr unsigned REPEAT_SHAPES = 32920;
constexpr unsigned MOVE_SHAPES = 32932;
constexpr unsigned DELETE_POLYGON = 32864;
constexpr unsigned CLEAR_POLYGON_SELECTION = 32905;
constexpr unsigned LAYER_PROPERTIES = 32857;
constexpr unsigned POLYGON_PROPERTIES = 32858;
constexpr unsigned ADD_START_POINT = 32960;
constexpr unsigned ADD_NEW_BLOCK = 32961;
constexpr unsigned MODIFY_BLOCK = 32947;
constexpr unsigned DELETE_LAST_BLOCK = 32957;
constexpr unsigned FABRION_COMMAND = 32859;
constexpr unsigned CLOSE_POLYLINE = 32808;
constexpr unsigned CANCEL_POLYLINE = 32809;
constexpr unsigned PONTREL = 32915;

// The layer list's menu 162.
constexpr unsigned DELETE_LAYERS = 32829;
constexpr unsigned INSERT_EMPTY_LAYER = 32820;
constexpr unsigned LAYER_COPY_DATA = 32893;
constexpr unsigned LAYER_PASTE_DATA = 32895;
constexpr unsigned EXPORT_LAYER = 32927;
constexpr unsigned LAYER_GRID_PROPERTIES = 1052;
constexpr unsigned LAYER_NUMBER_ADD = 32827;
constexpr unsigned LAYER_NUMBER_MINUS = 32828;
constexpr unsigned MOVE_HIGHLIGHT_UP = 32933;
constexpr unsigned MOVE_HIGHLIGHT_DOWN = 32934;
constexpr unsigned MOVE_HIGHLIGHT_TOP = 32935;
constexpr unsigned MOVE_HIGHLIGHT_BOTTOM = 32937;
constexpr unsigned LAYER_PROPERTY = 32846;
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

// The layout view's context menu 164 (its first popup).
const std::vector<MenuEntry>& PolygonMenu();
// The layer list's context menu 162 (its first popup) as the resource holds it; the
// layer list removes some items before showing it.
const std::vector<MenuEntry>& LayerMenu();
// The items the layer list removes from menu 162.
const std::vector<unsigned>& RemovedLayerMenuItems();
