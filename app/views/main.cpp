// The main program tessary: the layout editor's window.
#include "app/views/application_setup.h"
#include "app/views/main_frame.h"
#include "app/views/redraw_timing.h"
#include "app/views/termination_watch.h"
#include "app/views/tessary_app.h"
#include "app/widgets/picture_file.h"
#include "platform/standard_streams.h"
#include "platform/test_hooks.h"

#include <QApplication>
#include <QFileInfo>
#include <QOpenGLWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    platform::OpenClosedStandardStreams();
    const double startSeconds = MonotonicSeconds();
    RequestLegacyOpenGL();
    QApplication application(argc, argv);
    KeepCNumberFormat();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const StartOptions options = ParseStartOptions(arguments);
    if (!options.valid) {
        std::fprintf(
            stderr,
            "tessary: %s\nusage: tessary [project.cut] [--screenshot FILE] [--time-redraws]\n",
            options.error.c_str());
        return 2;
    }
    CTessaryWindowStart app;
    if (!app.InitInstance(options))
        return 1;
    // A termination signal ends the window's runs first.
    new CTerminationWatch(app.GetMainFrame());
    // A test starts a command of the window as the user would, once the window is up:
    // TESSARY_TEST_COMMAND_AT_START=<command id> (a hook of platform/test_hooks.h).
    if (const auto command = platform::TestHookNumber("TESSARY_TEST_COMMAND_AT_START", 0xFFFF))
        QTimer::singleShot(
            0, [&app, id = unsigned(*command)]() { app.GetMainFrame()->FireCommand(id); });
    if (options.timeRedraws) {
        // The window is shown: from its first picture on, the redraws are timed and the
        // program ends.
        const bool saved = TimeRedraws(app.GetMainFrame(), options.screenshotPath, startSeconds);
        app.GetMainFrame()->close();
        return saved ? 0 : 1;
    }
    if (!options.screenshotPath.empty()) {
        // Once the window has been painted, its picture is saved and the program ends.
        QTimer::singleShot(1000, [&]() {
            CMainFrame* frame = app.GetMainFrame();
            const QString path =
                QFileInfo(QString::fromStdString(options.screenshotPath)).absoluteFilePath();
            const bool saved = SavePicture(frame->grab().toImage(), path);
            std::printf(saved ? "Screenshot saved to %s\n" : "Could not save the screenshot %s\n",
                        path.toLocal8Bit().constData());
            frame->close();
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return application.exec();
}
