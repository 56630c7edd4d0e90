// The main window: menu 128, toolbar 128, the three-part status bar and the splitter of
// application mode 0 (layer list | layout view | process-step pane). Its size rules keep
// the side panes at their widths; closing writes the window placement to the profile.
#pragma once

#include <QMainWindow>

#include <map>
#include <string>

class CKORVEXView;
class CLeftView;
class CRightView;
class LayoutProject;
class QAction;
class QLabel;
class QSplitter;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(LayoutProject* document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CKORVEXView* GetLayoutView() const { return layoutView; }
    CLeftView* GetLeftView() const { return leftView; }
    CRightView* GetRightView() const { return rightView; }
    LayoutProject* GetDocument() const { return document; }

    // The action of a command id (null when the frame offers none).
    QAction* FindAction(unsigned id) const;
    // Runs a command as its menu item or toolbar button would.
    void FireCommand(unsigned id);

    QLabel* CoordinatePane() const { return coordinatePane; }
    QSplitter* Splitter() const { return splitter; }

    // The profile the placement goes to (empty: the application's profile).
    void SetProfilePath(const std::string& path) { profilePath = path; }

    // Opens a project into the document and fits the view; false when it cannot be read.
    bool OpenProject(const std::string& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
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
    void SetToolMode(unsigned bit, bool cancelPolygon);
    void ShowMousePosition(double x, double y);
    void NewProject();
    void OnFileOpen();
    void OnAbout();
    void OnTutorial();

    LayoutProject* document;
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
