// The z-segment structure view of application mode 1: the third pane of the main frame. It
// owns the z-segment editor (the face list, the commands, undo) and the material macro
// library, shows the current face as stacks of coloured blocks over a grid, and lets the
// user pan, zoom, select, drag and drop blocks and open the block sheet.
#pragma once

#include "app/document/korvex_doc.h"
#include "app/widgets/my_tooltip.h"
#include "app/zsegment/general_sheet.h"
#include "app/zstructure/macro_file.h"
#include "app/zstructure/macro_library.h"
#include "app/zstructure/zst_editor.h"
#include "app/zstructure/zst_files.h"
#include "app/zstructure/zst_view_scene.h"
#include "app/zstructure/zst_view_transform.h"

#include <QOpenGLWidget>

#include <optional>
#include <string>
#include <vector>

class CLayoutEditor;

class CGL2dView : public QOpenGLWidget,
                  public IGL2dView,
                  private IZstEditorHost,
                  private IBlockSheet {
    Q_OBJECT
public:
    // The view's own commands (toolbar 169).
    static constexpr int ID_SCROLL_HELP = 32878;
    static constexpr int ID_ZOOM_IN = 32879;
    static constexpr int ID_ZOOM_OUT = 32880;
    static constexpr int ID_FIT_TO_WINDOW = 32881;

    // Loads the macro library; a missing macro file ends the program.
    // `app` gives the profile and the program folder and outlives the view.
    explicit CGL2dView(const CKORVEXApp& app, QWidget* parent = nullptr);
    ~CGL2dView() override;

    void SetDocument(CKORVEXDoc* newDocument) { document = newDocument; }
    void SetLayoutView(CLayoutEditor* view) { layoutView = view; }
    // The sheet the editing commands open; null: the block sheet `CGeneral`.
    void SetBlockSheet(IBlockSheet* sheet) { blockSheet = sheet; }

    CZstEditor& Editor() { return editor; }
    CZstViewTransform& Transform() { return transform; }
    CMacFileInfo& MacroLibrary() { return library; }
    const std::vector<std::string>& BulkMacroNames() const { return macroNames.bulk; }
    const std::vector<std::string>& ActiveMacroNames() const { return macroNames.activeLayer; }
    const CMyToolTip& ToolTip() const { return tooltip; }

    // Re-reads the two name lists from the library.
    void BuildMacroNameLists();
    // Minimum height, numbering and layout, section to the document, repaint.
    void ApplyViewTransform();
    // Scale and position so that the first column fills the height.
    void FitToWindow();

    // The view's commands and their update rules.
    void OnScrollHelp();
    void OnZoomIn();
    void OnZoomOut();
    void OnFitToWindow() { FitToWindow(); }
    bool IsZoomEnabled() const;
    bool IsFitEnabled() const;

    // --- IGL2dView ---
    void ImportSegmentGeometry(int segment, const std::string& path) override {
        structureFiles.ImportSegmentGeometry(segment, path);
    }
    void SetSegmentCount(int count) override { structureFiles.SetSegmentCount(count); }
    void Redraw() override { update(); }
    bool SaveStructureFiles(const std::string& path) override {
        return structureFiles.SaveStructureFiles(path);
    }
    void ResetStructure() override;
    bool RunZSegmentCommand(int id) override { return editor.Execute(id); }
    bool IsZSegmentCommandEnabled(int id) const override { return editor.IsEnabled(id); }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct BlockRef {
        int column = -1, block = -1;
    };
    enum DragMode { PAN = 0, ZOOM = 1, BLOCK_DRAG = 2, IDLE = 3 };

    // --- IZstEditorHost ---
    bool HasDocument() const override { return document != nullptr; }
    void SetModified() override;
    void ShowSection(double xSize, double ySize) override;
    void Invalidate() override { update(); }
    void ShowRulerIfHidden() override;
    // --- IBlockSheet ---
    bool Run(const BlockSheetRequest& request, CDataBlock& editedBlock) override;

    void LoadMacroLibrary();
    void LayOut();
    // The current face as drawn (empty without a current face).
    CZstFace Drawn() const;
    bool Pick(ZstClientPoint point, BlockRef& hit);
    CDataBlock* ModelBlock(const std::optional<BlockRef>& ref);
    void SendCommand(int id);

    void OnLButtonDown(ZstClientPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);
    void OnLButtonUp(Qt::KeyboardModifiers keys);
    void OnRButtonDown(ZstClientPoint point, Qt::MouseButtons buttons);
    void OnRButtonUp(ZstClientPoint point, Qt::MouseButtons buttons);
    void OnMouseMove(ZstClientPoint point, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys);
    void DragBlock(ZstClientPoint point);
    void ShowHoverTip(ZstClientPoint point);

    void DrawGrid(const CZstFace& drawn);
    void DrawBlocks(const CZstFace& drawn);
    void DrawBlock(const CDataBlock& block, float scale);
    void DrawDragOutline();

    const CKORVEXApp& app;
    CKORVEXDoc* document = nullptr;
    CLayoutEditor* layoutView = nullptr;
    IBlockSheet* blockSheet = nullptr;
    CZstEditor editor{*this, *this};
    CZstStructureFiles structureFiles{editor, app};
    CZstViewTransform transform;
    bool clamp = true;
    bool firstDraw = true;
    bool captured = false;
    bool passOnRightRelease = true;
    ZstClientPoint pressPoint, lastPoint;
    bool dropValid = false;
    std::optional<BlockRef> pressedBlock, targetBlock, draggedBlock;
    DragMode dragMode = IDLE;
    ZstClientRect dragOutline;
    CMyToolTip tooltip;
    CMacFileInfo library;
    MacroNameLists macroNames;
    CBlockSheetOpener sheetOpener{app, &library, macroNames};
};
