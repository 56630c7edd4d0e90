// The layout view: the project's layouts in plan view, drawn with legacy OpenGL in a
// context of its own, with the ruler and grid, the cut planes, the cut file's overlay, the
// selection and the polygon being drawn. Its tools, picking and commands are the layout
// editor's; this window feeds it the mouse and keys and draws what it holds.
#pragma once

#include "app/editing/layout_editor.h"
#include "app/geometry/layout_layer.h"

#include <QOpenGLWidget>

#include <GL/glu.h>

class CDlgPreview;
class CRightView;

class CKORVEXView : public QOpenGLWidget, public CLayoutEditor {
    Q_OBJECT
public:
    explicit CKORVEXView(QWidget* parent = nullptr, int appMode = 0);
    ~CKORVEXView() override;

    void SetRightView(CRightView* pane) { rightView = pane; }

    // Draws the scene into the current context without swapping buffers.
    void RenderScene();
    // Draws the selection highlight into the current context.
    void DrawSelection();
    void SetDocument(CKORVEXDoc* newDocument) override;
    // Saves and cuts the project, then previews the process in the modeless dialog.
    void StartPreview();
    // The project is replaced or ends: the preview closes and its simulator stops with
    // every process it started; nothing of the run is shown afterwards.
    void StopPreview();
    // The Preview's simulator runs.
    bool IsPreviewRunning() const;
    // The preview dialog, made by the first preview that starts.
    CDlgPreview* PreviewDialog() const { return previewDialog; }

    void Invalidate() override { update(); }
    void DrawSceneOnce() override;
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }

signals:
    // Layout coordinates under the mouse.
    void MousePositionChanged(double x, double y);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    void SetViewCursor(ViewCursor cursor) override;
    void ShowMousePosition(double x, double y) override { emit MousePositionChanged(x, y); }
    unsigned TrackContextMenu(const std::set<unsigned>& disabled, int x, int y) override;
    void PostCommand(unsigned id) override;
    void LoadStepPane(int layer, int index) override;
    void ReloadStepPane(const std::set<int>& layers) override;
    void StepPanePolygonsDeleted(int layer, const std::set<int>& indices) override;
    void OnProjectionChanged() override;

private:
    void ApplyProjection();
    void DrawRuler();
    // The layout window the view shows and the size of a frame-buffer pixel in it.
    LayoutDrawWindow VisibleLayoutWindow() const;
    void ReleaseContextResources();

    GLUtesselator* tessellator = nullptr;
    CDlgPreview* previewDialog = nullptr; // a Qt child of the view, made when first needed
    CRightView* rightView = nullptr;
};
