#include "platform/message_box.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedMessages, RecordsTextsAndGivesAnswersInOrder) {
    ScriptedMessages messages({IDNO});
    EXPECT_EQ(ShowMessage("Do you want to save your modify?", MessageKind::YesNo), IDNO);
    EXPECT_EQ(ShowMessage("Save the project first!"), IDOK);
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
    EXPECT_EQ(ShowMessage("outer", MessageKind::OkCancel), IDCANCEL);
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
}
