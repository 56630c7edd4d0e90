// Dialog 254, the cut-line generator: the controls of the topview_mixcoord block; what
// they do to the .cut file is the generator model's.
#pragma once

#include "app/editing/generate_cut.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class CGenerateCut : public QDialog {
    Q_OBJECT
public:
    // The model knows the document, the block number and the mode.
    CGenerateCut(CGenerateCutModel& model, QWidget* parent = nullptr);

    // The edit, button or label of a control id (null for none).
    QWidget* Control(int id) const;
    QListWidget* List() const { return list; }

    void accept() override;

private:
    void EnableStartFields(bool enable);
    void EnableBlockFields(bool enable);
    void ShowCutType();
    void PushFields();
    void ReadControls();
    void FillList();
    void OnAddLine();
    void OnAddLines();
    void OnDeleteLine();

    CGenerateCutModel& model;
    std::map<int, QLineEdit*> edits;
    std::map<int, QLabel*> labels;
    std::map<int, QPushButton*> buttons;
    QRadioButton* straight;
    QRadioButton* cylindrical;
    QCheckBox* leftStraight;
    QCheckBox* rightStraight;
    QListWidget* list;
};
