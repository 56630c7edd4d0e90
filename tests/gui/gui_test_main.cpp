// The GUI tests run inside one application object set up as the program's own. Listing the tests
// needs no display. A dialog that opens while a folder's lock is held fails the test, as a message
// does (tests/support/no_message_under_lock.cpp).
#include "app/views/application_setup.h"
#include "app/views/gl_ruler_font.h"
#include "platform/folder_lock.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <gtest/gtest.h>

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

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    RequestLegacyOpenGL();
    QApplication application(argc, argv);
    KeepCNumberFormat();
    InstallGLRulerFont();
    DialogsUnderLock dialogsUnderLock;
    application.installEventFilter(&dialogsUnderLock);
    return RUN_ALL_TESTS();
}
