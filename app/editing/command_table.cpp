/*
 * Holds the command texts, the main menu, the toolbar and two context menus as constant tables.
 * The main menu names its commands by id and copies their wording from the text table, while the
 * context menus carry their wording themselves, because their ids have no record in that table.
 * Each table is a static local, built on the first call and then handed out by reference, so
 * callers may keep references and pointers into it while the program runs, and no order of calls
 * is needed.
 */
#include "app/editing/command_table.h"

#include <algorithm>

using namespace command;

// Each id should stand here once, since the lookup by id stops at the first match and a second
// record would never be found. PREVIEW_BUTTON and PREVIEW share a menu text but are two commands:
// the toolbar uses the first, the Action menu the second. Empty prompts and tooltips are ordinary
// values, so a reader of the table has to allow for them.
const std::vector<CommandText>& AllCommandTexts() {
    static const std::vector<CommandText> texts = {
        {FILE_NEW, "&New\tCtrl+N", "Create a new project", "New"},
        {FILE_OPEN, "&Open...\tCtrl+O", "Open an existing project", "Open"},
        {FILE_CLOSE, "&Close...\tCtrl+W", "Close current project", "Close"},
        {FILE_SAVE, "&Save\tCtrl+S", "Save the active project", "Save"},
        {FILE_SAVE_AS, "Save &As...", "Save the active project with a new name", "Save As"},
        {FILE_MRU_FIRST, "Recent File", "Open this project", ""},
        {APP_EXIT, "E&xit", "Quit the application", "Exit"},
        {EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action", "Undo"},
        {EDIT_REDO, "&Redo\tCtrl+Y", "Redo the previously undone action", "Redo"},
        {VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar", "Toggle ToolBar"},
        {VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar", "Toggle StatusBar"},
        {PREVIEW_VIEW, "Preview View", "", ""},
        {PROCESSED_VIEW, "Processed View", "", ""},
        {CUT_FILE_PROPERTIES, "&Cut file properties\tC", "Cut File Properties",
         "Cut File Properties"},
        {SHOW_GRID, "&Show Grid\tS", "On/off Grid", "On/Off Grid"},
        {GRID_PROPERTIES, "&Grid properties\tG", "", ""},
        {SHOW_RULER, "Show ruler\tR", "Show or hide ruler", "Show ruler"},
        {DISPLAY_CUT_PLANES, "Display cut planes\tD", "", ""},
        {GLOBAL_SETTINGS, "Global settings", "", ""},
        {ZOOM_X, "Zoom X", "", ""},
        {ZOOM_Y, "Zoom Y", "", ""},
        {ZOOM_XY, "Zoom XY", "", ""},
        {ZOOM_FACTOR, "&Zoom factor\tZ", "Set zoom factor", "Zoom factor"},
        {ZOOM_IN, "Zoom in\t +", "Zoom in", "Zoom in"},
        {ZOOM_OUT, "Zoom out\t-", "Zoom out", "Zoom out"},
        {FIT_TO_WINDOW, "&Fit to window\tF", "Fit to window", "Fit to window"},
        {ZOOM_WINDOW, "Zoom Window", "Zoom in the selected  area with mouse", "Zoom Window"},
        {SELECT, "Select", "Select one polygon to operate", "Select one polygon to operate"},
        {DRAW_POLYGON, "Draw polygon", "Draw polygon with mouse left button", "Draw polygon"},
        {DRAW_RECTANGLE, "Draw rectangle", "Draw a rectangle", " Draw rectangle"},
        {DRAW_CIRCLE, "Draw circle", "Draw a circle", "Draw circle"},
        {DRAW_ARC, "Draw arc", "Draw a arc", "Draw arc"},
        {CUT_INTO_PLANES, "Cut into planes", "", ""},
        {PREVIEW_BUTTON, "Preview", "Preview", "Preview"},
        {PREVIEW, "Preview", "", ""},
        {EXTRACT_GDS_LAYER, "Extract GDS layer", "", ""},
        {IMPORT_GDSII, "Import GDSII  data", "Import *.gds file", "Import *.gds"},
        {IMPORT_GDS_TXT, "Import GDS TXT data", "Import *.txt file translated from *.gds",
         "Import .txt"},
        {IMPORT_LAYER_FILE, "Import *.layer file data", "", ""},
        {OPEN_FOLDER, "Open current directory", "Open the opening project's folder", "Open folder"},
        {VERITANE_VIEW, "Veritane View", "", ""},
        {VIEW_TEMPLATE, "View fabrion template file", "", ""},
        {REORGANIZE_GDS, "Reorganize GDS Data", "", ""},
        {GETTING_STARTED, "Getting Started - A Tutorial", "", ""},
        {TUTORIAL, "Tutorial", "Show a tutorial for Tessary", "Tutorial"},
        {APP_ABOUT, "&About...", "Display program information", "About"},
        {ZOOM_MOUSE, "Zoom mouse", "Zoom drawing with mouse", "Zoom mouse"},
        {SIMULATION_AREA, "Simulation area", "Drag simulation area", " Simulation area"},
        {MASK_LOCATION, "2D mask location", "Please select the cut line!", "2D mask location"},
        {SEGMENTED_MESH, "Segmented mesh define", "Please define the segmented mesh!",
         "Segmented mesh define"},
        {CUSTOMIZE_Z_PLANES, "Customize z planes", "Customize z planes", " z planes"},
        {INPUT_3D, "3D-Input", "3D-Input", "3D-Input"},
        {FABRION_SIMULATION, "Fabrion Simulation", "", ""},
        // The resource's text has "/n" where a line break was meant: all of it is prompt.
        {HALVEX, "Halvex", "Run halvex.exe/nHalvex", ""},
        {NEXT_PANE, "Next Pane", "Switch to the next window pane", "Next Pane"},
        {PREVIOUS_PANE, "Previous Pane", "Switch back to the previous window pane",
         "Previous Pane"},
    };
    return texts;
}

// Searches the table from the front. Ids that only the context menus use, such as COPY_POLYGONS,
// are not in it and end in the empty record, just like 0.
const CommandText& FindCommandText(unsigned id) {
    // Static because the function returns a reference: a plain local would be gone by the time the
    // caller reads it.
    static const CommandText none;
    const auto& texts = AllCommandTexts();
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [id](const CommandText& text) { return text.id == id; });
    // The end iterator must not be dereferenced, so the miss is tested first.
    return it == texts.end() ? none : *it;
}

namespace {

// Copies the menu text out of the command table, building that table if this is its first use. An
// id without a record gives an entry that keeps its id but has an empty text, so a command needs
// its record before it is put in a menu this way.
MenuEntry Item(unsigned id) {
    return {MenuEntry::Command, id, FindCommandText(id).menuText, {}};
}
// Carries id 0, as popups do, so code that walks a menu has to go by the kind and not by the id.
MenuEntry Separator() {
    return {MenuEntry::Separator, 0, {}, {}};
}
// Children may be popups themselves, which is how submenus such as "Zoom direction" arise. Both
// arguments come by value and are moved into the entry, so the finished child list is not copied
// once more here.
MenuEntry Popup(std::string title, std::vector<MenuEntry> children) {
    return {MenuEntry::Popup, 0, std::move(title), std::move(children)};
}

} // namespace

// The top-level entries are all popups, and their order is the order of the menu bar. A walk over
// the commands has to descend into children more than once: File holds the import popup, and Zoom
// holds the direction popup. FILE_MRU_FIRST is only a placeholder, which GetCommandState reports
// as disabled.
const std::vector<MenuEntry>& MainMenu() {
    static const std::vector<MenuEntry> menu = {
        Popup("&File", {Item(FILE_NEW), Item(FILE_OPEN), Item(FILE_CLOSE), Item(FILE_SAVE),
                        Item(FILE_SAVE_AS), Separator(),
                        Popup("Import polygon data file",
                              {Item(IMPORT_GDSII), Item(IMPORT_GDS_TXT), Item(IMPORT_LAYER_FILE)}),
                        Item(EXTRACT_GDS_LAYER), Item(REORGANIZE_GDS), Item(OPEN_FOLDER),
                        Separator(), Item(FILE_MRU_FIRST), Separator(), Item(APP_EXIT)}),
        Popup("&Edit", {Item(EDIT_UNDO), Item(EDIT_REDO)}),
        Popup("Action",
              {Item(CUT_INTO_PLANES), Item(PREVIEW), Item(VERITANE_VIEW), Item(VIEW_TEMPLATE)}),
        Popup("&View", {Item(VIEW_TOOLBAR), Item(VIEW_STATUS_BAR), Separator(), Item(PREVIEW_VIEW),
                        Item(PROCESSED_VIEW)}),
        Popup("&Options", {Item(CUT_FILE_PROPERTIES), Item(SHOW_GRID), Item(GRID_PROPERTIES),
                           Item(SHOW_RULER), Item(DISPLAY_CUT_PLANES), Item(GLOBAL_SETTINGS)}),
        Popup("&Zoom", {Popup("Zoom direction", {Item(ZOOM_X), Item(ZOOM_Y), Item(ZOOM_XY)}),
                        Item(ZOOM_FACTOR), Item(ZOOM_IN), Item(ZOOM_OUT), Item(FIT_TO_WINDOW)}),
        Popup("&Help", {Item(GETTING_STARTED), Item(TUTORIAL), Separator(), Item(APP_ABOUT)}),
    };
    return menu;
}

const std::vector<unsigned>& MainToolbar() {
    // The 27 values are 20 buttons and 7 separators. A reader must test for 0 before looking up a
    // text, because FindCommandText(0) returns the empty record and not an error. The buttons have
    // no wording here; each of their ids has a record in the command table.
    static const std::vector<unsigned> buttons = {FILE_NEW,
                                                  FILE_OPEN,
                                                  FILE_CLOSE,
                                                  FILE_SAVE,
                                                  0,
                                                  EDIT_UNDO,
                                                  EDIT_REDO,
                                                  0,
                                                  CUT_FILE_PROPERTIES,
                                                  0,
                                                  SHOW_RULER,
                                                  SHOW_GRID,
                                                  0,
                                                  SELECT,
                                                  DRAW_POLYGON,
                                                  0,
                                                  DRAW_RECTANGLE,
                                                  DRAW_CIRCLE,
                                                  DRAW_ARC,
                                                  0,
                                                  ZOOM_IN,
                                                  ZOOM_OUT,
                                                  ZOOM_WINDOW,
                                                  FIT_TO_WINDOW,
                                                  0,
                                                  PREVIEW_BUTTON,
                                                  APP_ABOUT};
    return buttons;
}

namespace {

// The counterpart of Item for commands without a record in the command table: the caller supplies
// the wording, and FindCommandText finds neither prompt nor tooltip for these ids.
MenuEntry Text(unsigned id, std::string text) {
    return {MenuEntry::Command, id, std::move(text), {}};
}

} // namespace

// The block commands sit one level down in the last popup, so a search for an id such as
// ADD_START_POINT must look into children. LAYER_PROPERTIES here (32857) is not the LAYER_PROPERTY
// (32846) that ends the layer list's menu.
const std::vector<MenuEntry>& PolygonMenu() {
    static const std::vector<MenuEntry> menu = {
        Text(COPY_POLYGONS, "Copy polygons"),
        Text(PASTE_POLYGONS, "Paste polygons"),
        Text(PASTE_POLYGONS_TO, "Paste polygons to..."),
        Text(REPEAT_SHAPES, "Repeat shapes"),
        Text(MOVE_SHAPES, "Move shapes"),
        Text(DELETE_POLYGON, "Delete polygon"),
        Separator(),
        Text(CLEAR_POLYGON_SELECTION, "Clear polygon selection"),
        Separator(),
        Text(LAYER_PROPERTIES, "Layer properties"),
        Text(POLYGON_PROPERTIES, "Polygon properties"),
        Separator(),
        Popup("Mix-cylindrical cuts",
              {Text(ADD_START_POINT, "Add start point"), Text(ADD_NEW_BLOCK, "Add new block"),
               Text(MODIFY_BLOCK, "Modify block"),
               Text(DELETE_LAST_BLOCK, "Delete the last block")}),
    };
    return menu;
}

// Holds the full menu, including the entries that RemovedLayerMenuItems names. It is shared and
// constant, so a caller that wants the shorter menu filters a copy. LAYER_GRID_PROPERTIES is a
// different command from GRID_PROPERTIES in the main menu, despite the similar text.
const std::vector<MenuEntry>& LayerMenu() {
    static const std::vector<MenuEntry> menu = {
        Text(DELETE_LAYERS, "Delete"),
        Text(INSERT_EMPTY_LAYER, "Insert empty layer"),
        Text(LAYER_COPY_DATA, "Layer copy data"),
        Text(LAYER_PASTE_DATA, "Layer paste data"),
        Text(EXPORT_LAYER, "Export..."),
        Separator(),
        Text(LAYER_GRID_PROPERTIES, "Grid properties"),
        Text(LAYER_NUMBER_ADD, "Layer number add 1 to selected layers"),
        Text(LAYER_NUMBER_MINUS, "Layer number minus 1 to selected layers"),
        Separator(),
        Text(MOVE_HIGHLIGHT_UP, "Move Highlight Up"),
        Text(MOVE_HIGHLIGHT_DOWN, "Move Highlight Down"),
        Text(MOVE_HIGHLIGHT_TOP, "Move Highlight Top"),
        Text(MOVE_HIGHLIGHT_BOTTOM, "Move Highlight Bottom"),
        Text(LAYER_PROPERTY, "layer-property"),
    };
    return menu;
}

// The ids are meant to be matched against the entries of LayerMenu: of its 13 commands, 8 remain.
// The last three ids are everything between the two separators, and separators have id 0, which is
// not listed, so filtering by id alone leaves the two separators side by side. An id added here
// has no effect unless the menu contains it.
const std::vector<unsigned>& RemovedLayerMenuItems() {
    static const std::vector<unsigned> removed = {LAYER_COPY_DATA, LAYER_PASTE_DATA,
                                                  LAYER_GRID_PROPERTIES, LAYER_NUMBER_ADD,
                                                  LAYER_NUMBER_MINUS};
    return removed;
}
