#include "app/views/redraw_timing.h"

#include "app/views/korvex_view.h"
#include "app/views/main_frame.h"
#include "platform/fresh_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLWidget>

#include <GL/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Draws the scene into the view's frame buffer at once and waits until OpenGL has
// finished the picture.
void RedrawNow(CKORVEXView* view) {
    view->DrawSceneOnce();
    view->makeCurrent();
    glFinish();
    view->doneCurrent();
}

// The picture path of one step: "-step" before the extension.
QString StepPath(const std::string& screenshotPath, const char* step) {
    const QFileInfo file(QString::fromStdString(screenshotPath));
    return file.absolutePath() + "/" + file.completeBaseName() + "-" + step + "." +
           (file.suffix().isEmpty() ? QString("png") : file.suffix());
}

// Lets the window system show the frame until the view has put its first picture on
// the screen (at most ten seconds); false when it has not.
bool WaitForFirstPicture(CKORVEXView* view) {
    bool shown = false;
    const QMetaObject::Connection watch =
        QObject::connect(view, &QOpenGLWidget::frameSwapped, [&shown] { shown = true; });
    const double deadline = ClockSeconds(CLOCK_MONOTONIC) + 10;
    while (!shown && ClockSeconds(CLOCK_MONOTONIC) < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(watch);
    return shown;
}

} // namespace

bool SavePicture(const QImage& picture, const QString& path) {
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) ||
        !picture.save(&buffer, format.isEmpty() ? "png" : format.constData()))
        return false;
    return platform::WriteFreshFile(path.toStdString(),
                                    std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

double MonotonicSeconds() {
    return ClockSeconds(CLOCK_MONOTONIC);
}

bool TimeRedraws(CMainFrame* frame, const std::string& screenshotPath, double startSeconds) {
    CKORVEXView* view = frame->GetLayoutView();
    bool saved = true;
    auto step = [&](const char* name, auto&& change) {
        change();
        const double cpuStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        RedrawNow(view);
        const double cpu = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        std::printf("%s redraw cpu %.4f s\n", name, cpu);
        if (!screenshotPath.empty())
            saved = SavePicture(view->grabFramebuffer(), StepPath(screenshotPath, name)) && saved;
    };
    // Open ends with the first picture on the screen: the one the window painted, or,
    // when it painted none, one drawn now.
    if (!WaitForFirstPicture(view))
        RedrawNow(view);
    std::printf("open %.4f s\n", MonotonicSeconds() - startSeconds);
    step("fit", [] {});
    step("zoomin", [&] { view->ZoomBy(4.0); });
    step("zoomout", [&] { view->ZoomBy(1.0 / 16.0); });
    step("pan", [&] {
        CViewTransform moved = view->Transform();
        moved.panX += (moved.xMax - moved.xMin) / 4;
        moved.panY += (moved.yMax - moved.yMin) / 8;
        view->RestoreZoomAndPan(moved);
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return saved;
}
