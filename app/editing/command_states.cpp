/*
 * Works out from the document, the layout view and the application mode how a command shows:
 * enabled, checked, checkable. Tool commands are settled first through their edit-mode bit; other
 * ids go through one switch, whose conditions test for a missing document or view before using it.
 * Nothing is remembered between calls, so a caller asks again after the state changes.
 */
#include "app/editing/command_states.h"

#include "app/document/korvex_doc.h"
#include "app/document/outside_programs.h"
#include "app/editing/command_table.h"
#include "app/editing/layout_editor.h"

using namespace command;

namespace {

// False for a null document, so a condition that puts this first with && may dereference the
// document after it, as INPUT_3D does.
bool HasLayers(const CKORVEXDoc* document) {
    return document != nullptr && !document->IsLayoutEmpty();
}

bool HasCutLine(const CKORVEXDoc* document, const CLayoutEditor* view) {
    return document != nullptr && view != nullptr && !document->cutPlanes.lines.empty();
}

// Takes the checked flag first, although CommandState lists enabled first. The command is
// checkable even while it is unchecked or disabled.
CommandState Checked(bool checked, bool enabled = true) {
    return {enabled, checked, true};
}

// The tool commands and the edit-mode bit each one shows.
unsigned ToolBit(unsigned id) {
    switch (id) {
    case SELECT:
        return editmode::SELECT;
    case ZOOM_WINDOW:
        return editmode::ZOOM_WINDOW;
    case ZOOM_MOUSE:
        return editmode::ZOOM_MOUSE;
    case DRAW_POLYGON:
        return editmode::POLYGON;
    case DRAW_RECTANGLE:
        return editmode::RECTANGLE;
    case DRAW_CIRCLE:
        return editmode::CIRCLE;
    case DRAW_ARC:
        return editmode::ARC;
    default:
        return 0;
    }
}

} // namespace

CommandState GetCommandState(unsigned id, const CKORVEXDoc* document, const CLayoutEditor* view,
                             int appMode) {
    // Zero means that the id is no tool and falls through to the switch. A tool without a view
    // stays enabled and is merely unchecked.
    if (const unsigned bit = ToolBit(id))
        return Checked(view != nullptr && (view->editMode & bit) != 0);
    switch (id) {
    case FILE_MRU_FIRST:
    case GETTING_STARTED:
        // The recent-file placeholder, and the item that removes itself from its menu.
        return {false, false, false};
    case CUT_FILE_PROPERTIES:
        return {appMode != 1 && HasLayers(document), false, false};
    case SHOW_GRID:
        return Checked(document != nullptr && document->IsGridShown());
    case SHOW_RULER:
        return Checked(document != nullptr && document->ruler.shown);
    case DISPLAY_CUT_PLANES:
        return Checked(document != nullptr && document->cutPlanes.visible);
    case ZOOM_X:
    case ZOOM_Y:
    case ZOOM_XY:
        // The ids run on from ZOOM_X, so the difference gives 1, 2 or 3: for ZOOM_Y, 32781 - 32780
        // + 1 = 2. Renumbering one of them breaks the match with the view's direction.
        return Checked(view != nullptr &&
                       view->GetZoomDirection() == static_cast<int>(id - ZOOM_X + 1));
    case SIMULATION_AREA:
        return Checked(view != nullptr && (view->editMode & editmode::SIMULATION_AREA) != 0,
                       appMode != 1 && view != nullptr && HasLayers(document));
    case MASK_LOCATION:
        return Checked(view != nullptr && (view->editMode & editmode::MASK_LOCATION) != 0,
                       HasCutLine(document, view));
    case SEGMENTED_MESH:
        return {HasLayers(document), false, false};
    case CUSTOMIZE_Z_PLANES:
        return {HasCutLine(document, view), false, false};
    case INPUT_3D:
        return {HasLayers(document) && !document->GetPathName().empty(), false, false};
    case OPEN_FOLDER:
        return {document != nullptr && !document->GetPathName().empty(), false, false};
    case VIEW_TEMPLATE:
        return {document != nullptr && CanViewFabrionTemplate(*document), false, false};
    case EDIT_UNDO:
        return {document != nullptr && document->CanUndo(), false, false};
    case EDIT_REDO:
        return {document != nullptr && document->CanRedo(), false, false};
    case PREVIEW_VIEW:
        return Checked(document != nullptr && document->processedView == 0);
    case PROCESSED_VIEW:
        return Checked(document != nullptr && document->processedView == 1);
    default:
        // Every other id gets the defaults, enabled and not checkable, even without a document.
        return {};
    }
}
