// Dialog 228 "2D Simulation": the direction and the location of the one cut of "2D save
// and cut".
#pragma once

#include "app/document/save_and_cut_2d.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class CDlg2DCut : public QDialog {
    Q_OBJECT
public:
    explicit CDlg2DCut(QWidget* parent);
    const Cut2DRequest& GetRequest() const { return request; }
    // A direction other than x or y, or a location that does not read as a finite number,
    // is refused and the dialog stays.
    void accept() override;

private:
    Cut2DRequest request;
    QComboBox* directionCombo;
    QLineEdit* locationEdit;
};
