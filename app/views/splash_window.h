// The start-up splash window: shown while the program starts, hidden once the main
// window is up. It shows only when enabled, and only one at a time.
#pragma once

class QWidget;

class CSplashWnd {
public:
    static void EnableSplashScreen(bool enable);
    static void ShowSplashScreen(QWidget* parent = nullptr);
    static void HideSplashScreen();
    static bool IsShown();
};
