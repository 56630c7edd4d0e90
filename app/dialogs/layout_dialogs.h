// The layout view's small dialogs: "Layer select" (which of several polygons), "Repeat
// shape", "Move Polygons" and "Paste to...". Each edits its own values; the view reads
// them back after OK.
#pragma once

#include "app/editing/layout_editor.h"
#include "app/editing/view_dialogs.h"

#include <QDialog>

#include <vector>

class CLayoutEditor;
class QLineEdit;
class QRadioButton;

// Dialog 160: one row per candidate ("3-0", the layer's name and colour); choosing a row
// shows that polygon selected in the view. The view's selection is as before when the
// dialog closes.
class CDlgLayerSelect : public QDialog {
    Q_OBJECT
public:
    CDlgLayerSelect(const std::vector<PolygonRef>& candidates, CLayoutEditor* view,
                    QWidget* parent);
    ~CDlgLayerSelect() override;
    PolygonRef GetChoice() const { return choice; }

private:
    void Choose(std::size_t row);

    std::vector<PolygonRef> rows;
    std::vector<QRadioButton*> buttons;
    CLayoutEditor* view;
    PolygonRef choice;
    CPolygonSelection savedSelection;
};

// Dialog 219 "Repeat shape".
class CDlgRepeatShape : public QDialog {
    Q_OBJECT
public:
    CDlgRepeatShape(int layer, QWidget* parent);
    RepeatShapeAnswer GetAnswer() const { return answer; }
    void accept() override;

private:
    RepeatShapeAnswer answer;
    QLineEdit* layerEdit;
    QLineEdit* xCountEdit;
    QLineEdit* xShiftEdit;
    QLineEdit* yCountEdit;
    QLineEdit* yShiftEdit;
};

// Dialog 246 "Move Polygons".
class CDlgMovePolylines : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMovePolylines(QWidget* parent);
    MoveShapesAnswer GetAnswer() const { return answer; }
    void accept() override;

private:
    MoveShapesAnswer answer;
    QLineEdit* xEdit;
    QLineEdit* yEdit;
};

// Dialog 178 "Paste to...".
class CDlgPastePolygonsTo : public QDialog {
    Q_OBJECT
public:
    CDlgPastePolygonsTo(const PasteToValues& initial, QWidget* parent);
    PasteToValues GetValues() const { return values; }
    void accept() override;

private:
    PasteToValues values;
    QLineEdit* layerEdit;
    QLineEdit* toXEdit;
    QLineEdit* toYEdit;
};
