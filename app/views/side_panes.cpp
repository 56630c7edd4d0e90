#include "app/views/side_panes.h"

#include <QLabel>
#include <QVBoxLayout>

CRightView::CRightView(QWidget* parent, int) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Process steps", this));
    layout->addStretch();
}
