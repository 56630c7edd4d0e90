// The dialogs of the cut planes: "Customize z planes" (modeless: switch planes off and
// rewrite the converter's files), "Display mask for a cut" (the mask openings of one plane)
// and "Select one cut plane".
#pragma once

#include "app/document/cutfile/cut_line.h"
#include "app/editing/cut_plane_rules.h"

#include <QDialog>

#include <vector>

class CKORVEXApp;
class CGLStatic;
class CGridCtrl;
class QListWidget;

// Dialog 177 "Customize z planes".
class CDlgCustomizeZPlanes : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCustomizeZPlanes(CKORVEXApp& app, QWidget* parent);

    // Each showing fills the rows anew from the document's planes.
    void Fill();
    CGridCtrl* Grid() const { return grid; }

    void accept() override;
    void reject() override;

private:
    void OnCheckToggled(int row, int column, bool checked);
    void Redraw();

    CGridCtrl* grid;
    std::vector<int> rowPlanes; // the plane of grid row r at r - 1
    CZPlaneSwitches switches;
    CKORVEXApp& app;
};

// Dialog 176 "Display mask for a cut".
class CDlgDisplayCutMasks : public QDialog {
    Q_OBJECT
public:
    CDlgDisplayCutMasks(CKORVEXApp& app, const CCutSegment& segment, QWidget* parent);
    CGLStatic* Picture() const { return picture; }

private:
    CCutSegment segment;
    CGLStatic* picture;
    CKORVEXApp& app;
};

// Dialog 227 "Select one cut plane": OK (or a double click) shows the chosen plane's masks.
class CDlgSelectOneCutPlane : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSelectOneCutPlane(CKORVEXApp& app, QWidget* parent);
    QListWidget* List() const { return list; }

    void accept() override;

signals:
    // The mask display is about to open on the chosen plane; tests close it.
    void displayOpened(CDlgDisplayCutMasks* display);

private:
    QListWidget* list;
    std::map<int, CutPlaneChoice> choices;
    CKORVEXApp& app;
};
