// Start-up of the main program: profile name, splash, the main frame with its document,
// the project named on the command line, the maximised window, the cursors.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class LayoutProject;

struct StartOptions {
    std::string projectPath;    // a .cut file to open; empty: a new project
    std::string screenshotPath; // save a picture of the window there and end
    bool valid = true;
    std::string error;
};

// Reads the command line: one optional project file and "--screenshot FILE".
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

class CTessaryApp {
public:
    CTessaryApp();
    ~CTessaryApp();

    // The start-up sequence; false when the program must end (the project cannot be opened).
    bool InitInstance(const StartOptions& options);

    CMainFrame* GetMainFrame() const { return frame.get(); }
    LayoutProject* GetDocument() const { return document.get(); }

private:
    std::unique_ptr<LayoutProject> document;
    std::unique_ptr<CMainFrame> frame;
};
