#include "app/dialogs/cut_file_sheet.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

CMyPropertySheet::CMyPropertySheet(QWidget* parent) : QDialog(parent, Qt::Window) {
    setWindowTitle("Cut file properties");
    setObjectName("cutFileSheet");
    setModal(false);
    pages = new QTabWidget(this);
    for (const char* title : {"Files", "Add Cut", "Simulation Area", "Others", "Substrate 2D mesh"})
        pages->addTab(new QWidget(pages), title);

    auto* addCut = new QVBoxLayout(pages->widget(PAGE_ADD_CUT));
    addedCuts = new QListWidget(pages);
    addedCuts->setObjectName("list1009");
    addCutWithMouse = new QCheckBox("add cut with mouse", pages);
    addCutWithMouse->setObjectName("check1008");
    addCut->addWidget(addedCuts);
    addCut->addWidget(addCutWithMouse);

    auto* simulationArea = new QVBoxLayout(pages->widget(PAGE_SIMULATION_AREA));
    area = new QLabel(pages);
    setAreaWithMouse = new QCheckBox("Set xrange/yrange with mouse", pages);
    setAreaWithMouse->setObjectName("check1007");
    simulationArea->addWidget(area);
    simulationArea->addWidget(setAreaWithMouse);
    simulationArea->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
}

void CMyPropertySheet::Load(const CCutFile& source) {
    cutFile = source;
    ShowValues();
}

void CMyPropertySheet::ShowValues() {
    addedCuts->clear();
    for (float position : cutFile.GetAddCuts().positions)
        addedCuts->addItem(QString::number(double(position), 'g', 9));
    float x0, x1, y0, y1;
    cutFile.GetXRange(x0, x1);
    cutFile.GetYRange(y0, y1);
    area->setText(QString("xrange %1 %2\nyrange %3 %4").arg(x0).arg(x1).arg(y0).arg(y1));
}

void CMyPropertySheet::Show(bool show) {
    if (!show) {
        hide();
        return;
    }
    created = true;
    QDialog::show();
    raise();
    activateWindow();
}

void CMyPropertySheet::SetActivePage(int page) {
    pages->setCurrentIndex(page);
}

int CMyPropertySheet::GetActivePage() const {
    return pages->currentIndex();
}

std::vector<float> CMyPropertySheet::GetAddCutPositions() const {
    return cutFile.GetAddCuts().positions;
}

void CMyPropertySheet::AddCutAtPosition(float x, float y) {
    if (!created)
        return;
    // Cuts along x stand at a y position, cuts along y at an x position.
    const char direction = cutFile.GetCutDirection();
    if (direction != 'x' && direction != 'y')
        return;
    const float position = direction == 'x' ? y : x;
    CAddCuts& cuts = cutFile.GetAddCuts();
    if (cuts.Find(position) == cuts.positions.end())
        cuts.positions.push_back(position);
    ShowValues();
}

void CMyPropertySheet::CheckAddCutWithMouse() {
    if (created)
        addCutWithMouse->setChecked(true);
}

bool CMyPropertySheet::IsAddCutWithMouseChecked() const {
    return created && addCutWithMouse->isChecked();
}

bool CMyPropertySheet::IsSetAreaWithMouseChecked() const {
    return created && setAreaWithMouse->isChecked();
}
