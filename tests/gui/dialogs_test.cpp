#include "app/views/file_choice_qt.h"
#include "app/views/folder_dialog.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

TEST(DialogFilter, FilterTextsBecomeDialogFilters) {
    EXPECT_EQ(DialogFilter("Cut Files(*.cut)|*.cut||").toStdString(), "Cut Files(*.cut)");
    EXPECT_EQ(DialogFilter("gds txt file(*.txt)|*.txt||").toStdString(), "gds txt file(*.txt)");
    EXPECT_EQ(DialogFilter("Decks|*.in;*.msk|All|*.*||").toStdString(),
              "Decks (*.in *.msk);;All (*.*)");
    EXPECT_EQ(DialogFilter("").toStdString(), "");
}

TEST(FolderDialog, CancelledGivesIdCancelAndNoFolder) {
    // The user cancels as soon as the dialog is up.
    const testsupport::ModalAnswer<QDialog> cancel([](QDialog& dialog) { dialog.reject(); });
    CFolderDialog dialog("Choose a folder", "/tmp");
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_TRUE(dialog.GetFolderPath().empty());
}
