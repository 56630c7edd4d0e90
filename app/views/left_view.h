// The layer list pane (dialog 103): fifteen buttons above the grid of mask layers. The
// pane is the layer list's window: the grid widget, the buttons, menu 162 and the wait
// cursor; what they do is the layer list's.
#pragma once

#include "app/editing/layer_list.h"

#include <QWidget>

#include <map>

class CLayerGridWidget;
class QGroupBox;
class QTableWidget;
class QPushButton;

class CLeftView : public QWidget, public CLayerList {
    Q_OBJECT
public:
    explicit CLeftView(QWidget* parent = nullptr, int appMode = 0);

    QTableWidget* GetGrid() const;
    CLayerGridWidget* GetLayerGrid() const;
    // The button of a control id (null for an unknown id).
    QPushButton* FindButton(int id) const;
    // The Esc key in the main window clears the grid's cell selection.
    void ClearGridSelection();

signals:
    // A command of the main frame that a button stands for.
    void FrameCommand(unsigned id);

protected:
    void resizeEvent(QResizeEvent* event) override;

    void SetWaitCursor(bool on) override;
    unsigned TrackLayerMenu(const std::set<unsigned>& disabled) override;
    void StartPreview() override;
    void FireFrameCommand(unsigned id) override { emit FrameCommand(id); }

private:
    void SetupButtons(int appMode);
    void LayoutControls();

    QGroupBox* buttonBox;
    std::map<int, QPushButton*> buttons;
};
