// The cut-file property sheet (" *.cut file properties") in its first form: a modeless
// window with the five pages, its own copy of the cut file, the added cuts of the "Add
// Cut" page and the two mouse boxes; the full pages come later.
#pragma once

#include "app/document/cut_file.h"
#include "app/views/view_dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QTabWidget;

class CMyPropertySheet : public QDialog, public ICutFileSheet {
    Q_OBJECT
public:
    explicit CMyPropertySheet(QWidget* parent);

    bool HasWindow() const override { return created; }
    void Load(const CCutFile& cutFile) override;
    void Show(bool show) override;
    CCutFile& GetCutFile() override { return cutFile; }
    void SetActivePage(int page) override;
    int GetActivePage() const override;
    void UpdateModified() override {}
    std::vector<float> GetAddCutPositions() const override;
    void AddCutAtPosition(float x, float y) override;
    void CheckAddCutWithMouse() override;
    bool IsAddCutWithMouseChecked() const override;
    bool IsSetAreaWithMouseChecked() const override;

private:
    void ShowValues();

    CCutFile cutFile;
    bool created = false;
    QTabWidget* pages;
    QListWidget* addedCuts;
    QCheckBox* addCutWithMouse;
    QCheckBox* setAreaWithMouse;
    QLabel* area;
};
