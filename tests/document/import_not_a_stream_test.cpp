// Importing a text file as a GDSII file with the real trovik: the message keeps its words
// and gives trovik's reason, that the file is no GDSII stream.
#include "app/document/import/import_dialog.h"
#include "app/document/import/import_merge.h"
#include "document_fixture.h"

namespace {

TEST_F(DocumentTest, ATextFileImportedAsGdsiiIsNamedNoStream) {
    std::filesystem::copy_file(std::string(TESSARY_BIN_DIR) + "trovik", programFolder + "trovik");
    const std::string gds = Project("notes.gds");
    testsupport::WriteFile(gds, "This is a text file, not a layout.\n");
    ScriptedFileChoices choice({gds});
    CInitialImportAnswers dialog;
    document->OnImportCommand(ID_IMPORT_GDSII_DATA, dialog);
    EXPECT_TRUE(document->editedLayout.layers.empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string message = messages.Texts()[0];
    // trovik ran, and logged, where only this import looks: nothing is left beside the file.
    EXPECT_TRUE(message.starts_with("trovik wrote no polygon text notes_polygon.txt; nothing is "
                                    "imported!\n\nThe last lines of "))
        << message;
    EXPECT_NE(message.find("/trovik.log:\n"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(Project("trovik.log")));
    EXPECT_FALSE(std::filesystem::exists(Project("notes_polygon.txt")));
    EXPECT_NE(message.find(gds + ": this is not a GDSII stream file"), std::string::npos)
        << message;
    EXPECT_EQ(message.find("record of type"), std::string::npos) << message;
}

} // namespace
