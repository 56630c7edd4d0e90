// The six mouse cursors of the layout view, drawn by the program itself: the system
// cross, 143 (pan), 147 (zoom), 148 (draw), 149 (cut line) and the system arrow.
#pragma once

#include <QCursor>

enum class AppCursor { Cross, Pan, Zoom, Draw, CutLine, Arrow };

// Builds the cursors; called once at start-up after the application object exists.
void LoadAppCursors();
const QCursor& GetAppCursor(AppCursor which);
