// An edit control that shows a chosen background colour as a swatch: nothing can be typed
// into it (Delete and the arrows still work) and a double-click is reported to its owner.
#pragma once

#include "app/geometry/colorref.h"

#include <QLineEdit>

class CColorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    // Paints the background in the colour, also when it is the current one.
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return background; }

    // Set: a double-click emits DoubleClicked.
    bool notifyOnDoubleClick = true;

signals:
    // The swatch was double-clicked; `edit` is the swatch itself.
    void DoubleClicked(CColorEdit* edit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    COLORREF background = 0xFFFFFF;
};
