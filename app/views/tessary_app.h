// Start-up of the main program's window: profile name, splash, the main frame with the
// project document, the project named on the command line, the maximised window and the
// cursors.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CKORVEXDoc;
class CMainFrame;

struct StartOptions {
    std::string projectPath;    // a .cut file to open; empty: a new project
    std::string screenshotPath; // save a picture of the window there and end
    bool timeRedraws = false;   // benchmark: time the first picture and a few redraws, then end
    bool valid = true;
    std::string error;
};

// Reads the command line: one optional project file, "--screenshot FILE" and
// "--time-redraws".
StartOptions ParseStartOptions(const std::vector<std::string>& arguments);

class CTessaryWindowStart {
public:
    CTessaryWindowStart();
    ~CTessaryWindowStart();

    // The start-up sequence; false when the program must end (the project cannot be opened).
    bool InitInstance(const StartOptions& options);

    CMainFrame* GetMainFrame() const { return frame.get(); }
    CKORVEXDoc* GetDocument() const { return document.get(); }

private:
    std::unique_ptr<CKORVEXDoc> document;
    std::unique_ptr<CMainFrame> frame;
};
