// The z-segment structure view of application mode 1: the third pane of the main frame.
#pragma once

#include "app/document/korvex_doc.h"

#include <QOpenGLWidget>

class CKORVEXView;

class CGL2dView : public QOpenGLWidget, public IGL2dView {
    Q_OBJECT
public:
    explicit CGL2dView(QWidget* parent = nullptr);
    ~CGL2dView() override;

    void SetDocument(CKORVEXDoc* newDocument) { document = newDocument; }
    void SetLayoutView(CKORVEXView* view) { layoutView = view; }

    // --- IGL2dView ---
    void ImportSegmentGeometry(int segment, const std::string& path) override;
    void Redraw() override { update(); }

private:
    CKORVEXDoc* document = nullptr;
    CKORVEXView* layoutView = nullptr;
};
