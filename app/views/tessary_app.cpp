#include "app/views/tessary_app.h"

#include "app/views/gl_ruler_font.h"
#include "app/views/layout_project.h"
#include "app/views/main_frame.h"
#include "app/views/message_box_qt.h"
#include "app/views/resources/app_cursors.h"
#include "app/views/splash_window.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QScreen>

#include <filesystem>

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

CTessaryApp::CTessaryApp() = default;
CTessaryApp::~CTessaryApp() = default;

bool CTessaryApp::InitInstance(const StartOptions& options) {
    QApplication::setApplicationName("Tessary");
    InstallMessageBoxHandler();
    InstallGLRulerFont();

    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(nullptr);

    document = std::make_unique<LayoutProject>();
    frame = std::make_unique<CMainFrame>(document.get());

    if (!options.projectPath.empty()) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(options.projectPath, error);
        const std::string path = error ? options.projectPath : absolute.lexically_normal().string();
        if (!frame->OpenProject(path)) {
            CSplashWnd::HideSplashScreen();
            platform::ShowMessage("Can not open the project file " + options.projectPath + "!",
                                  platform::MessageKind::Ok, platform::MessageIcon::Error);
            return false;
        }
    } else {
        frame->FireCommand(57600);
    }

    // The restored size, for desktops that cannot maximise (a bare X server).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        frame->resize(available.size() * 4 / 5);
        frame->move(available.center() - frame->rect().center());
    }
    frame->showMaximized();
    LoadAppCursors();
    CSplashWnd::HideSplashScreen();
    return true;
}
