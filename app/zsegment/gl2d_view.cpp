#include "app/zsegment/gl2d_view.h"

CGL2dView::CGL2dView(QWidget* parent) : QOpenGLWidget(parent) {
    setObjectName("gl2dView");
}

CGL2dView::~CGL2dView() = default;

void CGL2dView::ImportSegmentGeometry(int, const std::string&) {}
