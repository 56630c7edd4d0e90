// The main window: menu 128, toolbar 128, the three-part status bar and the splitter of
// the application mode: 0 layer list | layout view | process-step pane; 1 layer list |
// layout view | z-segment view; 2 (layout view over layer list) | Fabrion form | Devora
// form. Its size rules keep the panes at their widths; closing writes the window
// placement to the profile. It is the document's window side (IDocumentViews).
#pragma once

#include "app/document/korvex_doc.h"
#include "app/zsegment/gl2d_view.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class CChildRunIndicator;
class CDevoraView;
class CFabrionView;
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
    // `appMode` chooses the panes (0: layer list, layout view, process-step pane; 1 and 2
    // as above).
    explicit CMainFrame(CKORVEXDoc* document, int appMode = 0, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CKORVEXView* GetLayoutView() const { return layoutView; }
    CLeftView* GetLeftView() const { return leftView; }
    CRightView* GetRightView() const { return rightView; }
    CFabrionView* GetFabrionView() const { return fabrionView; }
    CDevoraView* GetDevoraView() const { return devoraView; }
    CKORVEXDoc* GetDocument() const { return document; }
    CQtViewDialogs& Dialogs() const { return *dialogs; }

    // The action of a command id (null when the frame offers none).
    QAction* FindAction(unsigned id) const;
    // Runs a command as its menu item or toolbar button would.
    void FireCommand(unsigned id);

    QLabel* CoordinatePane() const { return coordinatePane; }
    // The status bar's prompt part, which names a running child program.
    QLabel* PromptPane() const { return promptPane; }
    QSplitter* Splitter() const { return splitter; }
    // Mode 2's splitter of the first column (null in the other modes).
    QSplitter* InnerSplitter() const { return innerSplitter; }

    // The profile the placement goes to (empty: the application's profile).
    void SetProfilePath(const std::string& path) { profilePath = path; }

    // --- IDocumentViews ---
    void StoreLayersInDocument() override;
    void CommitTypedFields() override;
    void RefreshLayerGrid() override;
    std::set<int> GetAllMaskLayers() override;
    void ResetLayoutView() override;
    void ReturnLayoutViewToSelection() override;
    void InvalidateLayoutView(bool erase) override;
    void SetDrawingExtents(double xmin, double xmax, double ymin, double ymax, double xStretch,
                           double yStretch) override;
    void ClearProcessPanel() override;
    void ClearLayoutSelection() override;
    void ReloadProcessPanel() override;
    void SetConverterMode(bool viewsOnly) override;
    void CutResultsChanged() override;
    void SaveAndCut(int mode) override;
    std::set<int> GetSelectedMaskLayers() override;
    int GetAppMode() const override { return appMode; }
    // The z-segment view: the third pane in mode 1, else null.
    CGL2dView* FindGL2dView() override { return gl2dView; }
    // From then on the window keeps this title (mode 1's save: "Plexamar").
    void SetMainWindowTitle(const std::string& title) override;
    bool IsAddCutWithMouseChecked() const override;
    bool IsSetAreaWithMouseChecked() const override;
    void ReloadCutFileSheet() override;
    void ShowCutFileSetting(CutFileSetting setting) override;
    void EndProjectWindows() override;
    bool MayEndProjectRuns() override;
    // A child program of the window runs: one it waits for, or the Preview's simulator.
    bool RunsGoOn() const;
    // Every child program of the window is asked to end as its Cancel asks (SIGTERM to its
    // process group, SIGKILL after the grace); the window cleans up after each as after a
    // Cancel.
    void StopAllRuns();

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
    // The panes of the mode into the outer splitter (and mode 2's inner one).
    void CreateModePanes();
    void ConnectPanes();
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
    std::unique_ptr<CChildRunIndicator> runIndicator;
    QSplitter* splitter = nullptr;
    QSplitter* innerSplitter = nullptr;
    CLeftView* leftView = nullptr;
    CKORVEXView* layoutView = nullptr;
    CRightView* rightView = nullptr;
    CGL2dView* gl2dView = nullptr;
    CFabrionView* fabrionView = nullptr;
    CDevoraView* devoraView = nullptr;
    std::string profilePath;
    bool placementWritten = false;
    std::string fixedTitle;
};
