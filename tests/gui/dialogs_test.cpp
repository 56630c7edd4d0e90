/*
 * Tests three parts of file choosing: turning bar-separated filter texts into Qt's form,
 * cancelling the folder dialog, and refusing a save name that can't be replaced. The dialog tests
 * open real modal dialogs, so each registers a callback first; it acts on the dialog from inside
 * the blocking call, and the checks on the result run once that call has returned.
 */
#include "app/document/cutfile/file_choice.h"
#include "app/views/file_choice_qt.h"
#include "app/views/folder_dialog.h"
#include "platform/message_box.h"
#include "tests/gui/modal_answer.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A label that already shows its pattern stays as it is, while a bare one gets it appended: Decks
// with *.in;*.msk becomes Decks (*.in *.msk), blanks replacing the semicolons.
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

// The save dialog that asks before replacing a file first refuses a FIFO with the reason:
// its own question never offers what the save would refuse. Another name passes.
TEST(SaveFileDialog, AFifoIsRefusedBeforeTheReplaceQuestion) {
    const testsupport::TempFolder folder;
    const std::string fifo = folder.Text() + "pipe.cut";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const ScriptedFileChoices restore;
    InstallFileChoiceHandler();
    platform::ScriptedMessages messages;
    bool stayed = false;
    const testsupport::ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString(fifo));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
        // Still visible after accept means the name was refused.
        stayed = dialog.isVisible();
        dialog.selectFile(QString::fromStdString(folder.Text() + "new.cut"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Save;
    request.filter = "Cut Files(*.cut)|*.cut||";
    request.confirmOverwrite = true;
    const auto chosen = ChooseFile(request);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Can not save " + fifo +
                                       " (it is a FIFO, device or socket, which is never "
                                       "replaced)! Please choose "
                                       "another name."});
    EXPECT_EQ(chosen, folder.Text() + "new.cut");
}
