// The GUI tests run inside one application object set up as the program's own. Listing the tests
// needs no display. A dialog that opens while a folder's lock is held fails the test, as a message
// does (tests/support/no_message_under_lock.cpp).
#include "app/views/application_setup.h"
#include "app/views/gl_ruler_font.h"
#include "platform/folder_lock.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DialogsUnderLock : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) != nullptr &&
            platform::HeldFolderLockCount() != 0)
            ADD_FAILURE() << "A dialog opened while a folder's lock was held: "
                          << watched->metaObject()->className();
        return false;
    }
};

// The virtual X server may refuse a connection for a moment while many test programs start
// at once, which Qt takes for no display and ends the program. A child tries the display
// first, a few times within a bound, so that a moment's refusal costs a retry, not a
// verdict; a display that never answers still fails every test.
void WaitForTheDisplay(int argc, char** argv) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open("/dev/null", O_WRONLY), 2);
            const QGuiApplication probe(argc, argv);
            ::_exit(0);
        }
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0)
            return;
        ::usleep(250 * 1000);
    }
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    WaitForTheDisplay(argc, argv);
    RequestLegacyOpenGL();
    QApplication application(argc, argv);
    KeepCNumberFormat();
    InstallGLRulerFont();
    DialogsUnderLock dialogsUnderLock;
    application.installEventFilter(&dialogsUnderLock);
    return RUN_ALL_TESTS();
}
