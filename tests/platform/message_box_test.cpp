/*
 * Checks what ShowMessage returns and when its messages appear, with ScriptedMessages standing in
 * for the user. A scripted object takes the messages while it lives, and the one outside it takes
 * over again when it ends. HeldBackMessages delays plain messages until the outermost section
 * closes, and a separate handler hears of messages shown while a folder lock is held.
 */
#include "platform/message_box.h"

#include "platform/folder_lock.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedMessages, RecordsTextsAndGivesAnswersInOrder) {
    ScriptedMessages messages({IDNO});
    EXPECT_EQ(ShowMessage("Do you want to save your modify?", MessageKind::YesNo), IDNO);
    EXPECT_EQ(ShowMessage("Save the project first!"), IDOK);
    // The single scripted answer, IDNO, went to the first question. From then on a default is
    // given: IDOK for a plain message, IDYES for a yes-or-no question.
    EXPECT_EQ(ShowMessage({"Replace?", "Warning", MessageKind::YesNo, MessageIcon::Warning}),
              IDYES);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Do you want to save your modify?",
                                                          "Save the project first!", "Replace?"}));
    EXPECT_EQ(messages.Requests()[0].caption, "Tessary");
    EXPECT_EQ(messages.Requests()[2].caption, "Warning");
}

TEST(ScriptedMessages, RestoresPreviousHandler) {
    ScriptedMessages outer({IDCANCEL});
    {
        ScriptedMessages inner;
        ShowMessage("inner");
    }
    // IDCANCEL is still unused here, since the inner object took the message shown in its scope.
    EXPECT_EQ(ShowMessage("outer", MessageKind::OkCancel), IDCANCEL);
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}

// A section that holds a folder's lock holds back what it has to say: the messages come,
// in order, once it ends; a question cannot wait. A message shown while a lock is held is
// reported as the fault it is.
TEST(HeldBackMessages, SayTheirMessagesWhenTheyEndAndMessagesUnderALockAreReported) {
    ScriptedMessages messages;
    std::vector<std::string> underLock;
    const auto previous = SetMessageUnderLockHandler(
        [&](const MessageRequest& request) { underLock.push_back(request.text); });
    {
        HeldBackMessages outer;
        ShowMessage("first");
        {
            HeldBackMessages inner;
            ShowMessage("second");
            EXPECT_EQ(ShowMessage("Go on?", MessageKind::YesNo), IDYES);
        }
        // The inner section has ended, yet "second" still waits for the outer one; the question
        // was put at once.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Go on?"});
    }
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Go on?", "first", "second"}));
    EXPECT_TRUE(underLock.empty());

    const std::string folder = ::testing::TempDir();
    FolderLocks lock;
    std::size_t failed = 0;
    ASSERT_EQ(lock.LockWithoutWaiting({folder}, FolderLocks::Kind::Shared, {}, failed), 0);
    EXPECT_EQ(HeldFolderLockCount(), 1u);
    ShowMessage("under the lock");
    lock.Release();
    EXPECT_EQ(HeldFolderLockCount(), 0u);
    ShowMessage("after it");
    EXPECT_EQ(underLock, std::vector<std::string>{"under the lock"});
    // The handler refers to the local underLock, so the earlier handler is put back while that
    // vector still exists.
    SetMessageUnderLockHandler(previous);
}
