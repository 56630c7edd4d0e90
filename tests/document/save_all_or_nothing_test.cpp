// A save puts every project file in place or none: a file that cannot be written (a
// folder in its place, a project folder that is gone) leaves every file of the project
// byte for byte as it was, names the file and keeps the document modified.
#include "document_fixture.h"

#include <map>

#include <unistd.h>

using testsupport::ReadFile;

namespace {

class SaveAllOrNothingTest : public DocumentTest {
protected:
    // Every file of a folder (recursively) with its bytes.
    static std::map<std::string, std::string> Files(const std::string& folder) {
        std::map<std::string, std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(folder).string()] = ReadFile(entry.path());
        return files;
    }

    // A change that every project file written from the layout shows.
    void ChangeLayout() {
        CPolyline square;
        for (auto [x, y] : {std::pair{5.0, 5.0}, {6.0, 5.0}, {6.0, 6.0}, {5.0, 6.0}})
            square.emplace_back(x, y);
        document->editedLayout.layers[1].AddPolygon(square);
        document->SetModifiedFlag();
    }

    // Puts a folder holding a file in the place of the project's file `name`.
    void BlockWithFolder(const std::string& name) {
        std::filesystem::remove(Project(name));
        std::filesystem::create_directories(Project(name) + "/inside");
        testsupport::WriteFile(Project(name) + "/inside/kept.txt", "kept");
    }

    // The names of the save's temporaries in the project folder.
    std::vector<std::string> SaveTemporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(projectFolder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(".tessary-save-", 0) == 0 && entry.is_regular_file())
                names.push_back(name);
        }
        return names;
    }

    bool OnlyMessageNames(const std::string& path) const {
        const auto texts = messages.Texts();
        return texts.size() == 1 && texts[0].find(path) != std::string::npos;
    }
};

TEST_F(SaveAllOrNothingTest, AFolderInThePlaceOfAnyFileLeavesEveryFileAsItWas) {
    MakeTwoLayerProject();
    // A mesh template list of its own, so that the save writes it too.
    testsupport::WriteFile(Project("zmesh.zms"), "");
    const auto before = Files(projectFolder);
    ASSERT_TRUE(before.count("chip.cut") && before.count("chip_polygon.txt") &&
                before.count("chip.gds") && before.count("temp.in"));

    for (const char* blocked :
         {"chip.cut", "chip_polygon.txt", "zmesh.zms", "temp.in", "chip.gds"}) {
        SCOPED_TRACE(blocked);
        const std::string kept = ReadProject(blocked);
        BlockWithFolder(blocked);
        auto expected = Files(projectFolder);
        ChangeLayout();
        platform::ScriptedMessages shown;
        EXPECT_FALSE(document->OnFileSave());
        EXPECT_TRUE(document->IsModified());
        const auto texts = shown.Texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(Project(blocked)), std::string::npos) << texts[0];
        EXPECT_EQ(Files(projectFolder), expected);
        std::filesystem::remove_all(Project(blocked));
        testsupport::WriteFile(Project(blocked), kept);
        EXPECT_EQ(Files(projectFolder), before);
    }
    // Nothing in the way: the save goes through and writes the changed layout.
    EXPECT_TRUE(document->OnFileSave());
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(ReadProject("chip_polygon.txt"), before.at("chip_polygon.txt"));
}

TEST_F(SaveAllOrNothingTest, SaveAsIntoAFolderWithABlockedFileKeepsTheProjectWhereItWas) {
    MakeTwoLayerProject();
    const auto before = Files(projectFolder);
    const std::string other = root.Text() + "other/";
    // The copy's own polygon text is named after it.
    std::filesystem::create_directories(other + "copy_polygon.txt");
    ChangeLayout();
    ScriptedFileChoices choice({other + "copy.cut"});
    EXPECT_FALSE(document->OnFileSaveAs());
    EXPECT_TRUE(OnlyMessageNames(other + "copy_polygon.txt"));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetPathName(), Project("chip.cut"));
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip_polygon.txt");
    EXPECT_EQ(Files(projectFolder), before);
    EXPECT_TRUE(Files(other).empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 1);
}

// Were the program stopped while the failure is on the screen, nothing of the save
// would stay behind.
TEST_F(SaveAllOrNothingTest, NoTemporaryStaysWhileAFailedSaveIsReported) {
    MakeTwoLayerProject();
    // The temporary of the third file cannot be made: the first two are written by then.
    const std::string blocked = Project(".tessary-save-" + std::to_string(::getpid()) + "-2.new");
    std::filesystem::create_directories(blocked);
    ChangeLayout();
    std::vector<std::vector<std::string>> seen;
    const platform::MessageHandler previous =
        platform::SetMessageHandler([&](const platform::MessageRequest&) {
            seen.push_back(SaveTemporaries());
            return platform::IDOK;
        });
    EXPECT_FALSE(document->OnFileSave());
    platform::SetMessageHandler(previous);
    EXPECT_EQ(seen, std::vector<std::vector<std::string>>{{}});
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_TRUE(document->IsModified());
}

// The temporaries that a save stopped by force left behind go at the next open or save of
// the project: those of ended processes and of this one, and nothing else.
TEST_F(SaveAllOrNothingTest, LeftoversOfAStoppedSaveGoAtTheNextOpenOrSave) {
    MakeTwoLayerProject();
    const std::string ended = ".tessary-save-99999999-0.new"; // beyond every process number
    const std::string own = ".tessary-save-" + std::to_string(::getpid()) + "-7.new";
    const std::vector<std::string> kept = {
        ".tessary-save-" + std::to_string(::getppid()) + "-0.new", // a save still running
        ".tessary-save-99999999-0.old", "tessary-save-99999999-0.new",
        ".tessary-save-99999999-0.new.txt", ".tessary-save-x-0.new"};
    for (const bool byOpen : {true, false}) {
        SCOPED_TRACE(byOpen ? "open" : "save");
        for (const std::string& name : kept)
            testsupport::WriteFile(Project(name), "kept");
        testsupport::WriteFile(Project(ended), "left");
        testsupport::WriteFile(Project(own), "left");
        if (byOpen) {
            CKORVEXDoc reopened{GetTessaryApp()};
            GetTessaryApp().SetDocument(&reopened);
            EXPECT_TRUE(reopened.OnOpenDocument(Project("chip.cut")));
            GetTessaryApp().SetDocument(document.get());
        } else {
            EXPECT_TRUE(document->OnFileSave());
        }
        EXPECT_FALSE(std::filesystem::exists(Project(ended)));
        EXPECT_FALSE(std::filesystem::exists(Project(own)));
        for (const std::string& name : kept)
            EXPECT_EQ(ReadProject(name), "kept") << name;
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(SaveAllOrNothingTest, AProjectFolderThatIsGoneIsReported) {
    MakeTwoLayerProject();
    std::filesystem::remove_all(projectFolder);
    ChangeLayout();
    EXPECT_FALSE(document->OnFileSave());
    EXPECT_TRUE(OnlyMessageNames(Project("chip.cut"))) << testing::PrintToString(messages.Texts());
    EXPECT_TRUE(document->IsModified());
    EXPECT_FALSE(std::filesystem::exists(projectFolder));
}

} // namespace
