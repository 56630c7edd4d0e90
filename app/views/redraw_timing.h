// Benchmark aid of the main program (--time-redraws): times the first picture of the
// opened project and the redraws of a zoom in, a zoom out and a pan of the layout view,
// and prints them with the peak memory.
#pragma once

#include <string>

class CMainFrame;
class QImage;
class QString;

// Runs the timed redraws and prints one line per step. With a screenshot path, the layout
// view's picture after each step is saved beside it ("-fit", "-zoomin", "-zoomout", "-pan"
// before the extension). `startSeconds` is the monotonic clock at the program's start.
// False when a picture could not be saved.
bool TimeRedraws(CMainFrame* frame, const std::string& screenshotPath, double startSeconds);

// Saves a picture as a fresh file (never through a link under the name), in the format its
// extension names (PNG without one); false when it could not.
bool SavePicture(const QImage& picture, const QString& path);

// The monotonic clock in seconds.
double MonotonicSeconds();
