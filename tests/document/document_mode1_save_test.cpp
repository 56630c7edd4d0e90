// Save and Save As in application mode 1: the z-segment structure files take the place
// of the project files, the window is titled "Plexamar", and a failed structure save
// keeps the document modified.
#include "tests/document/document_fixture.h"
#include "tests/support/mode_one_views.h"

namespace {

class CStructureView : public IGL2dView {
public:
    void ImportSegmentGeometry(int, const std::string&) override {}
    void SetSegmentCount(int) override {}
    void Redraw() override {}
    bool SaveStructureFiles(const std::string& path) override {
        saved.push_back(path);
        return succeed;
    }
    std::vector<std::string> saved;
    bool succeed = true;
};

class ModeOneSaveTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        document->SetViews(&windows);
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }
    CStructureView view;
    CModeOneViews windows{&view};
};

TEST_F(ModeOneSaveTest, SaveAsWritesTheStructureInsteadOfTheProjectFile) {
    ScriptedFileChoices choice({projectFolder + "main.in"});
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(choice.Requests().at(0).filter, "main input Files(main.in)|main.in||");
    EXPECT_EQ(document->GetPathName(), projectFolder + "main.in.cut");
    EXPECT_EQ(view.saved, std::vector<std::string>{projectFolder + "main.in.cut"});
    EXPECT_EQ(windows.title, "Plexamar");
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(std::filesystem::exists(projectFolder + "main.in.cut"));
    EXPECT_TRUE(messages.Texts().empty());

    // Save with a path: the structure again, no question.
    windows.title.clear();
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(view.saved.size(), 2u);
    EXPECT_EQ(windows.title, "Plexamar");
    EXPECT_EQ(choice.Requests().size(), 1u);
}

TEST_F(ModeOneSaveTest, FailedStructureSaveKeepsTheDocumentModified) {
    document->SetPathName(projectFolder + "chip.cut", false);
    view.succeed = false;
    document->SetModifiedFlag(false);
    EXPECT_FALSE(document->OnFileSave());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(windows.title, "");
    EXPECT_FALSE(std::filesystem::exists(projectFolder + "chip.cut"));

    ScriptedFileChoices choice({projectFolder + "other.cut"});
    document->SetModifiedFlag(false);
    EXPECT_FALSE(document->OnFileSaveAs());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(view.saved.back(), projectFolder + "other.cut");
}

// The structure save writes the folder's process deck: in a folder that holds another
// project, Save As asks first, naming the deck and the project, and No writes nothing.
TEST_F(ModeOneSaveTest, SaveAsBesideAnotherProjectAsksForItsDeck) {
    const std::string other = root.Text() + "other/";
    std::filesystem::create_directories(other);
    testsupport::WriteFile(other + "b.cut", "gdstxt_file b_polygon.txt\r\n");
    testsupport::WriteFile(other + "temp.in", "the process deck of b\r\n");
    const std::string question = "The file " + other + "temp.in, the process deck of the project " +
                                 other + "b.cut, is replaced when the project is saved as " +
                                 "main.in.cut. Replace it?";
    document->SetModifiedFlag();
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        ScriptedFileChoices choice({other + "main.in"});
        platform::ScriptedMessages answers({answer});
        EXPECT_EQ(document->OnFileSaveAs(), answer == platform::IDYES);
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{question});
        if (answer == platform::IDNO) {
            EXPECT_TRUE(view.saved.empty());
            EXPECT_EQ(testsupport::ReadFile(other + "temp.in"), "the process deck of b\r\n");
            EXPECT_TRUE(document->IsModified());
        }
    }
    EXPECT_EQ(view.saved, std::vector<std::string>{other + "main.in.cut"});
}

} // namespace
