// SIGTERM, SIGHUP or SIGINT to the window (a logout, a closed terminal, Ctrl+C) during a
// child run ends that run as its Cancel does and lets the window clean up after it (the run's
// answer file and the temporaries of its program go); the program then ends by the signal.
// Without a run the signal ends the program at once, as it always did. The signal is taken
// into a pipe that the event loop watches, so nothing but a write happens in its handler.
#pragma once

#include <QObject>
#include <QTimer>

class CMainFrame;
class QSocketNotifier;

class CTerminationWatch : public QObject {
public:
    explicit CTerminationWatch(CMainFrame* frame);

private:
    void OnSignal();
    // Ends the program once every run has ended and the code after it has returned to the
    // main event loop; what the runs' ends left open (a message, a dialog) is cancelled,
    // as no one is there to answer it.
    void EndWhenSettled();

    CMainFrame* frame;
    int pipe = -1;
    QSocketNotifier* notifier = nullptr;
    int signal = 0; // the signal that ends the window, once one has come
    QTimer settle;
};
