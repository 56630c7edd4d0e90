// Dialog 168 "Import polygon data": which imported layers to merge, the unit factor and
// the largest vertex angle kept by the point-density reduction, with a live preview of a
// circle thinned with that angle. CQtImportDialog answers the import workflow with it.
#pragma once

#include "app/document/import/import_dialog.h"
#include "app/geometry/polyline.h"

#include <QDialog>
#include <QPushButton>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

// Button 1190: paints its polygon (pixel coordinates) with the vertex count.
class CPreButton : public QPushButton {
    Q_OBJECT
public:
    explicit CPreButton(QWidget* parent);
    void SetPolygon(CPolyline polygon);
    const CPolyline& GetPolygon() const { return polygon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPolyline polygon;
};

class CDlgImportData : public QDialog {
    Q_OBJECT
public:
    CDlgImportData(const ImportDialogRequest& request, const ImportDialogAnswer& initial,
                   QWidget* parent);
    // The answer of "Import": the ticked layers in list order, the factor, the angle.
    ImportDialogAnswer GetAnswer() const { return answer; }
    void accept() override;

private:
    void RefreshControls();
    void RefreshConvertedRange();
    void OnAngleChanged();

    ImportDialogRequest request;
    ImportDialogAnswer answer;
    QListWidget* layerList;
    QCheckBox* customise;
    QLineEdit* factorEdit;
    QGroupBox* convertedGroup;
    QLabel* convertedX;
    QLabel* convertedY;
    QCheckBox* reduceDensity;
    QLineEdit* angleEdit;
    CPreButton* preview;
};

class CQtImportDialog : public IImportDialog {
public:
    explicit CQtImportDialog(QWidget* parent) : parent(parent) {}
    ImportDialogAnswer Ask(const ImportDialogRequest& request,
                           const ImportDialogAnswer& initial) override;

private:
    QWidget* parent;
};
