/*
 * Draws the current face of the z-segment structure with OpenGL and turns mouse gestures into
 * selection, pan, zoom and block moves or copies. A press records the start point and the block
 * hit, each move chooses the drag mode anew from the buttons and keys, and the release carries out
 * a drop. Picking and painting lay the face out first and then work on a clamped copy of it, while
 * changes go to the model block with the same indices. The layout depends on the transform, so
 * transform changes go through one routine that lays out, synchronises and repaints.
 */
#include "app/zsegment/gl2d_view.h"

#include "app/document/korvex_app.h"
#include "app/editing/layout_editor.h"
#include "app/model/program_constants.h"
#include "app/zstructure/zst_view_grid.h"
#include "platform/message_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A COLORREF holds red in the low byte, then green and blue, so this is the pale yellow (253, 253,
// 220).
constexpr COLORREF TIP_BACKGROUND = 253 | (253 << 8) | (220 << 16);
constexpr GLubyte GAP_BAND_GREY = 240;
// The grid is drawn under the identity modelview matrix, so this is its depth in eye space.
constexpr float GRID_Z = -500.0f;

ZstClientPoint ClientPoint(const QMouseEvent* event) {
    // Rounded to whole logical pixels, the unit in which width() and height() size the viewport of
    // the transform.
    const QPoint point = event->position().toPoint();
    return {point.x(), point.y()};
}

void SetColour(const ZstRgb& colour) {
    glColor3ub(colour.red, colour.green, colour.blue);
}

} // namespace

CGL2dView::CGL2dView(const CKORVEXApp& app, QWidget* parent)
    : QOpenGLWidget(parent), app(app), tooltip(app.GetProfilePath()),
      library(app.GetProfilePath()) {
    setObjectName("gl2dView");
    // Without tracking, Qt sends moves only while a button is down and the hover tip would not
    // appear.
    setMouseTracking(true);
    // The Delete key needs the keyboard focus, which the view thereby takes on a click or by Tab.
    setFocusPolicy(Qt::StrongFocus);
    editor.ForgetStructure();
    LoadMacroLibrary();
    tooltip.Create(this);
}

CGL2dView::~CGL2dView() = default;

void CGL2dView::LoadMacroLibrary() {
    // The :: reaches the free function, as the member of the same name hides it here. A library
    // that cannot be loaded ends the program.
    if (!::LoadMacroLibrary(library, MacroLibraryFolder(app)))
        std::exit(EXIT_FAILURE);
    BuildMacroNameLists();
}

void CGL2dView::BuildMacroNameLists() {
    // Again the free function; without the :: the member would be found instead.
    macroNames = ::BuildMacroNameLists(library);
}

void CGL2dView::ResetStructure() {
    structureFiles.ForgetStructure();
    // Nothing stays pressed, dragged or aimed at: those were blocks of the forgotten
    // structure.
    captured = false;
    passOnRightRelease = true;
    dropValid = false;
    pressedBlock = targetBlock = draggedBlock = std::nullopt;
    dragMode = IDLE;
    tooltip.ShowTip(0, 0, false);
    // The pan and zoom of a started view, on the same client area.
    const int width = transform.viewportWidth, height = transform.viewportHeight;
    // A new transform would lose the client size, so the size is saved above and set again; no
    // resize event follows to supply it.
    transform = CZstViewTransform();
    transform.SetViewport(width, height);
    update();
}

// --- the editor's host ---

void CGL2dView::SetModified() {
    // The view can run without a document; the change is then not recorded.
    if (document)
        document->SetModifiedFlag(true);
}

void CGL2dView::ShowSection(double xSize, double ySize) {
    if (!document)
        return;
    CRuler& ruler = document->ruler;
    // The full range and the visible window both start at 0 and end at the section's size, so an
    // earlier zoom of the rulers is dropped.
    ruler.xMin = ruler.windowXMin = 0;
    ruler.xMax = ruler.windowXMax = xSize;
    ruler.yMin = ruler.windowYMin = 0;
    ruler.yMax = ruler.windowYMax = ySize;
    // The layout view has a context of its own: it fits itself once this event is done.
    if (layoutView)
        QMetaObject::invokeMethod(
            this, [view = layoutView]() { view->ZoomToFit(); }, Qt::QueuedConnection);
}

void CGL2dView::ShowRulerIfHidden() {
    if (!document || document->ruler.shown)
        return;
    document->ruler.shown = true;
    if (layoutView)
        layoutView->Invalidate();
}

bool CGL2dView::Run(const BlockSheetRequest& request, CDataBlock& editedBlock) {
    // A sheet set from outside takes precedence over the view's own opener.
    return blockSheet != nullptr ? blockSheet->Run(request, editedBlock)
                                 : sheetOpener.Run(request, editedBlock);
}

// --- transform and commands ---

void CGL2dView::ApplyViewTransform() {
    // The minimum block height comes from the transform, so after a pan, zoom or fit the layout is
    // redone before it is synchronised and painted.
    LayOut();
    editor.SyncSectionToDocument();
    update();
}

void CGL2dView::FitToWindow() {
    const std::vector<float> heights = FitHeights(editor.faces);
    // Without faces there is nothing to fit, and the present pan and zoom stay.
    if (heights.empty())
        return;
    transform.Fit(heights);
    ApplyViewTransform();
}

void CGL2dView::OnScrollHelp() {
    platform::ShowMessage("   Please press the shift key and move mouse \n to scroll zst scene!");
}

void CGL2dView::OnZoomIn() {
    transform.ZoomIn();
    ApplyViewTransform();
}

void CGL2dView::OnZoomOut() {
    transform.ZoomOut();
    ApplyViewTransform();
}

bool CGL2dView::IsZoomEnabled() const {
    return ZSEG_MODEL_STATE.faceCount > 0;
}

bool CGL2dView::IsFitEnabled() const {
    // currentFace counts from 1, with 0 for none; calls that take an index therefore pass
    // currentFace - 1.
    return ZSEG_MODEL_STATE.currentFace > 0;
}

void CGL2dView::LayOut() {
    editor.NumberAndLayOut(clamp, transform.MinimumHeight());
}

CZstFace CGL2dView::Drawn() const {
    const CZstFace* face = editor.CurrentFace();
    // A copy with the drawn heights, so the clamping does not reach the model. Without a current
    // face it is an empty face.
    return face ? DrawnFace(*face, clamp, transform.MinimumHeight()) : CZstFace();
}

bool CGL2dView::Pick(ZstClientPoint point, BlockRef& hit) {
    // Laid out first, so that the pick tests the geometry that painting would show. The hit is
    // meaningful only when the result is true.
    LayOut();
    return editor.CurrentFace() != nullptr &&
           PickBlock(Drawn(), transform, point, hit.column, hit.block);
}

CDataBlock* CGL2dView::ModelBlock(const std::optional<BlockRef>& ref) {
    CZstFace* face = editor.CurrentFace();
    // A remembered reference can outlive an edit of the face, so it is checked on each use. A
    // negative block index is refused as well, since it would address memory before the array.
    if (!ref || !face || !face->IsValidBlock(ref->column, ref->block) || ref->block < 0)
        return nullptr;
    return &face->columns[ref->column].blocks[ref->block];
}

void CGL2dView::SendCommand(int id) {
    if (document)
        document->OnZSegmentCommand(id);
}

// --- mouse and keys ---

void CGL2dView::mousePressEvent(QMouseEvent* event) {
    // Without a face the event goes to the base class, so the handlers below can count on at least
    // one.
    if (ZSEG_MODEL_STATE.faceCount < 1)
        return QOpenGLWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(ClientPoint(event), event->buttons(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(ClientPoint(event), event->buttons());
}

void CGL2dView::mouseReleaseEvent(QMouseEvent* event) {
    if (ZSEG_MODEL_STATE.faceCount < 1)
        return QOpenGLWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->modifiers());
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(ClientPoint(event), event->buttons());
}

void CGL2dView::mouseMoveEvent(QMouseEvent* event) {
    if (ZSEG_MODEL_STATE.faceCount < 1) {
        // A tip left from the last structure would otherwise stay on the empty view.
        tooltip.ShowTip(0, 0, false);
        return QOpenGLWidget::mouseMoveEvent(event);
    }
    OnMouseMove(ClientPoint(event), event->buttons(), event->modifiers());
}

void CGL2dView::keyPressEvent(QKeyEvent* event) {
    const CZstFace* face = editor.CurrentFace();
    // Both indices must be 0 or more, which excludes the -1 of a cleared selection; other keys go
    // to the base class.
    if (event->key() == Qt::Key_Delete && face && face->hasSelection && face->selectedColumn >= 0 &&
        face->selectedBlock >= 0)
        editor.RemoveSelectedBlock();
    else
        QOpenGLWidget::keyPressEvent(event);
}

void CGL2dView::OnLButtonDown(ZstClientPoint point, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers keys) {
    captured = true;
    pressPoint = lastPoint = point;
    dropValid = false;
    // The right button is already down, so this starts a two-button zoom, which leaves the
    // selection as it is.
    if (buttons & Qt::RightButton) {
        setCursor(Qt::SizeVerCursor);
        passOnRightRelease = false;
        return;
    }
    // Shift starts a pan before any picking, so the selected block stays selected.
    if (keys & Qt::ShiftModifier) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    BlockRef hit;
    const bool found = Pick(point, hit);
    const CDataBlock* block = found ? ModelBlock(hit) : nullptr;
    // Empty space and a block that is already selected both clear the selection. With nothing
    // selected, the drag that follows is a pan.
    if (!block || block->selected) {
        setCursor(Qt::SizeAllCursor);
        editor.SelectBlock(-1, -1, -1);
        pressedBlock = targetBlock = draggedBlock = std::nullopt;
    } else {
        editor.SelectBlock(ZSEG_MODEL_STATE.currentFace - 1, hit.column, hit.block);
        pressedBlock = targetBlock = draggedBlock = hit;
        // The outline is taken from the drawn copy, whose clamped heights are those on the screen;
        // the model's heights could differ.
        const CZstFace drawn = Drawn();
        dragOutline =
            BlockScreenRect(drawn.columns[hit.column].blocks[hit.block], transform).Normalized();
    }
    editor.SyncSectionToDocument();
    update();
}

void CGL2dView::OnMouseMove(ZstClientPoint point, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers keys) {
    ShowHoverTip(point);
    // Without a press the position is still tracked, so that a later drag does not start from an
    // old point.
    if (!captured) {
        lastPoint = point;
        return;
    }
    // Chosen anew on each move while the left button is down, so pressing Shift or the right
    // button in mid-drag changes the mode at once. Both buttons mean zoom, even with Shift held.
    if (buttons & Qt::LeftButton) {
        if (buttons & Qt::RightButton)
            dragMode = ZOOM;
        else if (keys & Qt::ShiftModifier)
            dragMode = PAN;
        else
            dragMode = editor.hasSelection ? BLOCK_DRAG : PAN;
    }
    switch (dragMode) {
    case PAN:
        transform.Pan(lastPoint, point);
        ApplyViewTransform();
        break;
    case ZOOM:
        transform.ZoomDrag(lastPoint.y, point.y);
        ApplyViewTransform();
        break;
    case BLOCK_DRAG:
        // Returns without updating lastPoint, so the outline catches up when the drag begins:
        // pressed at (100, 100) and started at (106, 100), it jumps by 6. If the test fails later
        // in the drag, the cleared dropValid makes a release there drop nothing.
        if (!IsDragStarted(pressPoint, point)) {
            dropValid = false;
            return;
        }
        DragBlock(point);
        break;
    case IDLE:
        break;
    }
    lastPoint = point;
}

void CGL2dView::ShowHoverTip(ZstClientPoint point) {
    BlockRef hit;
    // Picked again on each move, during a drag too, so the tip follows the block under the cursor.
    const CDataBlock* block = Pick(point, hit) ? ModelBlock(hit) : nullptr;
    if (!block) {
        tooltip.ShowTip(0, 0, false);
        return;
    }
    tooltip.SetTipText({SegmentTipText(hit.block, block->material)}, TIP_BACKGROUND, 0);
    tooltip.ShowTip(point.x, point.y, true);
}

void CGL2dView::DragBlock(ZstClientPoint point) {
    dragOutline = dragOutline.Moved(point.x - lastPoint.x, point.y - lastPoint.y);
    // The old mark is cleared before a new one is set, so the drag leaves one target marked at
    // most. draggedBlock remembers which block carries the mark.
    if (CDataBlock* previous = ModelBlock(draggedBlock))
        previous->dropTarget = 0;
    BlockRef hit;
    // The centre of the outline chooses the target, not the cursor, which may have gripped the
    // block near an edge.
    if (Pick(dragOutline.Centre(), hit)) {
        dropValid = true;
        targetBlock = hit;
        if (CDataBlock* target = ModelBlock(hit))
            target->dropTarget = 1;
    } else {
        dropValid = false;
        targetBlock = std::nullopt;
    }
    draggedBlock = targetBlock;
    update();
}

void CGL2dView::OnLButtonUp(Qt::KeyboardModifiers keys) {
    captured = false;
    // A pan, a zoom or a plain click skips the drop and just resets the drag state below.
    if (dragMode == BLOCK_DRAG) {
        // The mark is cleared before the face is changed, while the reference still points at the
        // marked block.
        if (CDataBlock* target = ModelBlock(targetBlock))
            target->dropTarget = 0;
        CZstFace* face = editor.CurrentFace();
        if (dropValid && targetBlock && face) {
            BlockRef target = *targetBlock;
            // Taken before the removal, because the corrections below compare the target with the
            // block's old place.
            const BlockRef moved{face->selectedColumn, face->selectedBlock};
            const bool onItself = moved.column == target.column && moved.block == target.block;
            // Ctrl moves the block, without it a copy is pasted. Moving a block onto itself does
            // nothing, while copying onto itself pastes a second one.
            if (keys & Qt::ControlModifier) {
                if (!onItself) {
                    const int columns = face->columnCount;
                    editor.RemoveSelectedBlock();
                    // The target keeps its place in the changed face.
                    if (face->columnCount < columns && moved.column < target.column)
                        --target.column;
                    else if (moved.column == target.column && moved.block < target.block)
                        --target.block;
                    editor.SelectBlock(ZSEG_MODEL_STATE.currentFace - 1, target.column,
                                       target.block);
                    SendCommand(ID_ZSEG_PASTE);
                }
            } else {
                editor.CopySelectedBlock();
                // The copy is taken first, because from here on the target is the selected block,
                // and the paste command works from that selection.
                editor.SelectBlock(ZSEG_MODEL_STATE.currentFace - 1, target.column, target.block);
                SendCommand(ID_ZSEG_PASTE);
            }
        }
    }
    pressedBlock = targetBlock = draggedBlock = std::nullopt;
    dragMode = IDLE;
    update();
}

void CGL2dView::OnRButtonDown(ZstClientPoint point, Qt::MouseButtons buttons) {
    pressPoint = point;
    captured = true;
    // With the left button already down this begins the two-button zoom, so no block is picked or
    // opened for editing.
    if (buttons & Qt::LeftButton) {
        setCursor(Qt::SizeVerCursor);
        passOnRightRelease = false;
        return;
    }
    BlockRef hit;
    if (ZSEG_MODEL_STATE.currentFace >= 1 && Pick(point, hit)) {
        // The command carries no block of its own, so the block under the cursor is selected
        // before it is sent.
        editor.SelectBlock(ZSEG_MODEL_STATE.currentFace - 1, hit.column, hit.block);
        SendCommand(ID_ZSEG_MODIFY);
    }
}

void CGL2dView::OnRButtonUp(ZstClientPoint point, Qt::MouseButtons buttons) {
    // The left button is still down after a zoom, so the gesture goes on as a pan or a block drag.
    // lastPoint is set anew so that the next move starts from here.
    if (buttons & Qt::LeftButton) {
        setCursor(Qt::SizeAllCursor);
        lastPoint = point;
        const CZstFace* face = editor.CurrentFace();
        if (editor.hasSelection && face &&
            face->IsValidBlock(face->selectedColumn, face->selectedBlock) &&
            face->selectedBlock >= 0) {
            // The zoom has changed the scale, so the outline in client pixels is worked out again
            // from the selected block.
            LayOut();
            const CZstFace drawn = Drawn();
            dragOutline =
                BlockScreenRect(drawn.columns[face->selectedColumn].blocks[face->selectedBlock],
                                transform)
                    .Normalized();
        }
    } else {
        // With no left button held the whole gesture is over.
        captured = false;
    }
    // The first right release after a two-button zoom is swallowed; the view has no
    // context menu of its own.
    passOnRightRelease = true;
}

// --- drawing ---

void CGL2dView::initializeGL() {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Less or equal lets a block's black edge, drawn after the fill at the same depth, show; a
    // strict test would reject it.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
}

void CGL2dView::resizeGL(int width, int height) {
    transform.SetViewport(width, height);
    // Before the first paint there is nothing to refresh: paintGL sets the viewport and does the
    // first fit itself.
    if (!firstDraw)
        ApplyViewTransform();
}

void CGL2dView::paintGL() {
    // The first fit waits for the first paint, when the widget has its real size.
    if (firstDraw) {
        firstDraw = false;
        transform.SetViewport(width(), height());
        ApplyViewTransform();
        FitToWindow();
    }
    LayOut();
    const CZstFace drawn = Drawn();
    const qreal ratio = devicePixelRatioF();
    // The widget's size is in logical pixels and OpenGL wants device pixels: 800 wide at a ratio
    // of 1.5 gives 1200.
    glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(transform.ProjectionMatrix().data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Opaque: the picture's alpha stays 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // Drawn while the modelview matrix is still the identity; the blocks get the transform's
    // matrix after it.
    DrawGrid(drawn);
    glLoadMatrixd(transform.ModelViewMatrix().data());
    DrawBlocks(drawn);
    if (dragMode == BLOCK_DRAG)
        DrawDragOutline();
}

void CGL2dView::DrawGrid(const CZstFace& drawn) {
    // Read from the profile at each paint, so a changed spacing shows with the next repaint.
    const ZstGridSpacing spacing = ReadGridSpacing(app.GetProfilePath());
    const ZstGridLines lines = GridLines(spacing);
    if (!lines.drawn)
        return;
    const double width = CZstViewTransform::ORTHO_WIDTH + 2.0;
    const double height = CZstViewTransform::ORTHO_HEIGHT + 2.0;
    const GLfloat grey = 192.0f / 255.0f;
    glLineWidth(0.5f);
    glBegin(GL_LINES);
    for (int j = lines.firstY; j <= lines.lastY; ++j) {
        const double y = spacing.uniformY != 0 ? j * double(spacing.y)
                                               : DrawnGridHeight(drawn, j * double(spacing.y));
        IsMajorGridLine(j) ? glColor3f(0, 0, 0) : glColor3f(grey, grey, grey);
        glVertex3d(-3, y, GRID_Z);
        glVertex3d(width + 1, y, GRID_Z);
    }
    for (int i = lines.firstX; i <= lines.lastX; ++i) {
        const double x = i * double(spacing.x);
        IsMajorGridLine(i) ? glColor3f(0, 0, 0) : glColor3f(grey, grey, grey);
        glVertex3d(x, -3, GRID_Z);
        glVertex3d(x, height + 1, GRID_Z);
    }
    glEnd();
}

void CGL2dView::DrawBlocks(const CZstFace& drawn) {
    if (ZSEG_MODEL_STATE.currentFace < 1)
        return;
    // One factor for both directions, used for the depths only; the smaller of the two scales is
    // taken.
    const float scale = std::min(transform.scaleX, transform.scaleY);
    for (const CZstColumn& column : drawn.columns) {
        // The smaller of the stated count and the real size, so a count that is too large does not
        // read past the array.
        const int count = std::min(column.blockCount, int(column.blocks.size()));
        for (int b = 0; b < count; ++b) {
            const CDataBlock& block = column.blocks[b];
            if (!IsHiddenBlock(block))
                DrawBlock(block, scale);
            // The last block has no neighbour above it, so its gap is not drawn. A hidden block
            // skips its own drawing but still gets the band.
            if (b + 1 == count)
                continue;
            glColor3ub(GAP_BAND_GREY, GAP_BAND_GREY, GAP_BAND_GREY);
            glBegin(GL_QUADS);
            glVertex3f(block.topLeft.x, block.topLeft.y, 0);
            glVertex3f(block.topRight.x, block.topRight.y, 0);
            // The band starts at the block's upper edge and is as high as its gap: an edge at 3
            // with a gap of 0.5 fills 3 to 3.5.
            glVertex3f(block.topRight.x, block.topRight.y + block.gap, 0);
            glVertex3f(block.topLeft.x, block.topLeft.y + block.gap, 0);
            glEnd();
        }
    }
}

void CGL2dView::DrawBlock(const CDataBlock& block, float scale) {
    const std::array<ZstPoint, 4> quad = block.DrawnQuad();
    const float z = scale * block.blockDepth;
    // Saves the state, so that the fill mode, texture and lighting changes end with the matching
    // pop and do not reach the next block.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    SetColour(block.FillColour());
    glBegin(GL_QUADS);
    for (const ZstPoint& corner : quad)
        glVertex3f(corner.x, corner.y, z);
    glEnd();
    // The edge is drawn for blocks of the current face and for those that carry the flag.
    // faceIndex counts from 0, hence the - 1.
    if ((block.edgeFlags & ZST_EDGE_LAST_FACE) ||
        block.faceIndex == ZSEG_MODEL_STATE.currentFace - 1) {
        glColor3ub(0, 0, 0);
        glLineWidth(1);
        // top-left, bottom-left, bottom-right, top-right
        glBegin(GL_LINE_LOOP);
        for (int k : {3, 0, 1, 2})
            glVertex3f(quad[k].x, quad[k].y, z);
        glEnd();
    }
    glPopAttrib();
    glLineWidth(1);
    // The mask markers take their colours from the document's layout, so without a document the
    // block stays plain.
    if (!document)
        return;
    const float markerZ = scale * block.markerDepth;
    for (int k = 0; k < int(block.maskLayers.size()); ++k) {
        const auto layer = document->editedLayout.layers.find(block.maskLayers[k]);
        // A layer missing from the layout is skipped, but k still counts it, so the other markers
        // keep their places.
        if (layer == document->editedLayout.layers.end())
            continue;
        const COLORREF colour = layer->second.GetColor();
        // Red is the low byte: 0x0000FF gives (255, 0, 0).
        glColor3ub(GLubyte(colour & 0xFF), GLubyte((colour >> 8) & 0xFF),
                   GLubyte((colour >> 16) & 0xFF));
        // Elements 0 and 2 are the two x values, 1 and 3 the two y values.
        const std::array<float, 4> rect = block.MarkerRect(k);
        glBegin(GL_POLYGON);
        glVertex3f(rect[0], rect[1], markerZ);
        glVertex3f(rect[2], rect[1], markerZ);
        glVertex3f(rect[2], rect[3], markerZ);
        glVertex3f(rect[0], rect[3], markerZ);
        glEnd();
    }
}

void CGL2dView::DrawDragOutline() {
    // A black frame 2 pixels wide inside the outline, in client pixels.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The top is 0 and the bottom is height(), so y runs downward as in mouse coordinates and the
    // outline needs no conversion.
    gluOrtho2D(0, width(), height(), 0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Without the depth test the frame stays in front of the blocks whatever their depth.
    glDisable(GL_DEPTH_TEST);
    glColor3ub(0, 0, 0);
    glLineWidth(2);
    const ZstClientRect r = dragOutline.Normalized();
    glBegin(GL_LINE_LOOP);
    glVertex2f(r.left + 1.0f, r.top + 1.0f);
    glVertex2f(r.right - 1.0f, r.top + 1.0f);
    glVertex2f(r.right - 1.0f, r.bottom - 1.0f);
    glVertex2f(r.left + 1.0f, r.bottom - 1.0f);
    glEnd();
    glLineWidth(1);
    // Depth test and both matrices are put back, and the modelview stack is left as the current
    // one, as before the call.
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
