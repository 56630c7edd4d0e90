// The main window: menu 128, toolbar 128, the three-part status bar and the splitter of
// application mode 0 (layer list | layout view | process-step pane). Its size rules keep
// the side panes at their widths; closing writes the window placement to the profile.
// It is the document's window side (IDocumentViews).
#pragma once

#include "app/document/korvex_doc.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class CKORVEXView;
class CLeftView;
class CQtViewDialogs;
class CRightView;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

class CMainFrame : public QMainWindow, public IDocumentViews {
    Q_OBJECT
public:
    // `appMode` chooses the panes (0: layer list, layout view, process-step pane).
    explicit CMainFrame(CKORVEXDoc* document, int appMode = 0, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CKORVEXView* GetLayoutView() const { return layoutView; }
    CLeftView* GetLeftView() const { return leftView; }
    CRightView* GetRightView() const { return rightView; }
    CKORVEXDoc* GetDocument() const { return document; }
    CQtViewDialogs& Dialogs() const { return *dialogs; }

    // The action of a command id (null when the frame offers none).
    QAction* FindAction(unsigned id) const;
    // Runs a command as its menu item or toolbar button would.
    void FireCommand(unsigned id);

    QLabel* CoordinatePane() const { return coordinatePane; }
    QSplitter* Splitter() const { return splitter; }

    // The profile the placement goes to (empty: the application's profile).
    void SetProfilePath(const std::string& path) { profilePath = path; }

    // --- IDocumentViews ---
    void StoreLayersInDocument() override;
    void RefreshLayerGrid() override;
    std::set<int> GetAllMaskLayers() override;
    void ResetLayoutView() override;
    void InvalidateLayoutView(bool erase) override;
    void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax, double xStretch,
                           double yStretch) override;
    void ClearProcessPanel() override;
    void SetConverterMode(bool viewsOnly) override;
    void SaveAndCut(int mode) override;
    std::set<int> GetSelectedMaskLayers() override;
    int GetAppMode() const override { return appMode; }
    bool IsAddCutWithMouseChecked() const override;
    bool IsSetAreaWithMouseChecked() const override;
    void ReloadCutFileSheet() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A file dropped on the window is opened as the project.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void CreatePanes();
    void LayoutStatusBar();
    void LayoutPanes();
    void WritePlacement();
    void UpdateCommandStates();
    void ConnectCommands();
    void ConnectViewCommands();
    void ConnectProgramCommands();
    void OnGridProperties();
    void OnZoomFactor();
    void OnGlobalSettings();
    void OnSegmentedMesh();
    void OnCustomizeZPlanes();
    void OnExtractGdsLayer();
    // F6 and Shift+F6: the keyboard focus to the next or previous pane.
    void FocusPane(int step);
    void ShowMousePosition(double x, double y);
    void OnFileClose();
    void FillRecentFiles(QMenu* menu);
    void UpdateTitle();
    void OnAbout();

    CKORVEXDoc* document;
    int appMode;
    std::unique_ptr<CQtViewDialogs> dialogs;
    std::map<unsigned, QAction*> actions;
    QToolBar* toolbar = nullptr;
    QLabel* promptPane = nullptr;
    QLabel* coordinatePane = nullptr;
    QSplitter* splitter = nullptr;
    CLeftView* leftView = nullptr;
    CKORVEXView* layoutView = nullptr;
    CRightView* rightView = nullptr;
    std::string profilePath;
    bool placementWritten = false;
};
