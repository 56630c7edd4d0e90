#include "app/views/side_panes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

CLeftView::CLeftView(QWidget* parent) : QWidget(parent) {
    grid = new QTableWidget(0, 3, this);
    grid->setHorizontalHeaderLabels({"Layer", "Name", "Colour"});
    grid->verticalHeader()->setVisible(false);
    // The grid keeps a fixed place: the frame sizes this pane from its right edge.
    grid->setGeometry(5, 5, 280, 400);
}

void CLeftView::ClearGridSelection() {
    grid->clearSelection();
}

CRightView::CRightView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Process steps", this));
    layout->addStretch();
}
