#include "app/views/tessary_app.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/views/file_choice_qt.h"
#include "app/views/folder_wait_qt.h"
#include "app/views/gl_ruler_font.h"
#include "app/views/main_frame.h"
#include "app/views/message_box_qt.h"
#include "app/views/resources/app_cursors.h"
#include "app/views/splash_window.h"

#include <QApplication>
#include <QScreen>

StartOptions ParseStartOptions(const std::vector<std::string>& arguments) {
    StartOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot") {
            if (i + 1 >= arguments.size()) {
                options.valid = false;
                options.error = "--screenshot needs a file name";
                return options;
            }
            options.screenshotPath = arguments[++i];
        } else if (argument == "--time-redraws") {
            options.timeRedraws = true;
        } else if (options.projectPath.empty()) {
            options.projectPath = argument;
        } else {
            options.valid = false;
            options.error = "only one project file can be opened";
            return options;
        }
    }
    return options;
}

CTessaryWindowStart::CTessaryWindowStart() = default;
CTessaryWindowStart::~CTessaryWindowStart() {
    GetTessaryApp().SetDocument(nullptr);
}

bool CTessaryWindowStart::InitInstance(const StartOptions& options) {
    QApplication::setApplicationName("Tessary");
    InstallMessageBoxHandler();
    InstallFolderWaitHandler();
    InstallFileChoiceHandler();
    InstallGLRulerFont();

    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);

    document = std::make_unique<CKORVEXDoc>(GetTessaryApp());
    GetTessaryApp().SetDocument(document.get());
    frame = std::make_unique<CMainFrame>(document.get());

    // The window comes up with a new project. A project named on the command line is
    // opened in it then, so that its layout is drawn once, when the window is first
    // painted, and not also for each size the window takes while it is shown. A project
    // that cannot be opened ends the program after the document's message.
    document->OnNewDocument();
    // The restored size, for desktops that cannot maximise (a bare X server).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        frame->resize(available.size() * 4 / 5);
        frame->move(available.center() - frame->rect().center());
    }
    frame->showMaximized();
    if (!options.projectPath.empty() && !document->OnOpenDocument(options.projectPath)) {
        CSplashWnd::HideSplashScreen();
        return false;
    }
    LoadAppCursors();
    CSplashWnd::HideSplashScreen();
    return true;
}
