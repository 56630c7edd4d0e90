/*
 * Shows at most one splash window, held in a file-wide pointer that is null while none is up.
 * Showing does nothing unless enabled beforehand.
 */
#include "app/views/splash_window.h"

#include "app/views/resources/app_images.h"

#include <QApplication>
#include <QScreen>
#include <QSplashScreen>

namespace {
bool splashEnabled = false;
QSplashScreen* splash = nullptr;
} // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
    splashEnabled = enable;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
    if (!splashEnabled || splash)
        return;
    const QPixmap image = SplashImage();
    if (image.isNull())
        return;
    splash = new QSplashScreen(image);
    if (parent)
        splash->move(parent->geometry().center() - splash->rect().center());
    splash->show();
    // Lets the window get painted now, even if the event loop is not running yet.
    QApplication::processEvents();
}

void CSplashWnd::HideSplashScreen() {
    if (!splash)
        return;
    splash->close();
    delete splash;
    splash = nullptr;
}

bool CSplashWnd::IsShown() {
    return splash != nullptr;
}
