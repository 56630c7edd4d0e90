// Dialog 137 "Grid properties": edits a grid settings record handed to it. OK and Apply
// check the intervals against the layout view and store the controls into the record;
// Apply also puts the record into the document and redraws the view, and stays open.
#pragma once

#include "app/editing/grid_dialog_rules.h"

#include <QDialog>

class CLayoutEditor;
class QCheckBox;
class QFrame;
class QLineEdit;
class QRadioButton;

class CDlgGrid : public QDialog {
    Q_OBJECT
public:
    // Without a layout view the intervals cannot be checked, so OK and Apply do nothing.
    CDlgGrid(CGrid& settings, CLayoutEditor* view, QWidget* parent);
    void accept() override;
    void Apply();
    void RestoreDefaults();
    void ChangeColour();

private:
    void LoadFromSettings();
    void PutValues();
    void PaintSwatch();
    bool ReadValues();
    bool Validate();
    void EnableIntervals(bool enable);

    CGrid& settings;
    CLayoutEditor* view;
    GridDialogValues values;
    QCheckBox* showGrid;
    QFrame* swatch;
    QRadioButton* solid;
    QRadioButton* dot;
    QRadioButton* defaultInterval;
    QRadioButton* customInterval;
    QLineEdit* xInterval;
    QLineEdit* yInterval;
    QLineEdit* decimals;
};
