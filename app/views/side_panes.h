// The two side panes of the main frame in their first form: the layer list with its
// grid and the process-step pane. They carry what the frame's layout needs of them
// (the grid's right edge, the preferred width, the Esc key); their contents come later.
#pragma once

#include <QWidget>

class QTableWidget;

class CLeftView : public QWidget {
    Q_OBJECT
public:
    explicit CLeftView(QWidget* parent = nullptr);
    QTableWidget* GetGrid() const { return grid; }
    // The Esc key in the main window clears the grid's cell selection.
    void ClearGridSelection();

private:
    QTableWidget* grid;
};

class CRightView : public QWidget {
    Q_OBJECT
public:
    explicit CRightView(QWidget* parent = nullptr);
    // The width the pane asks for: 291 while its step grid has no window.
    int GetPreferredWidth() const { return 291; }
};
