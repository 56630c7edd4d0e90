// Save As of an opened project makes a project of its own: the copy writes its own
// polygon text and GDSII file, so that no edit or save of either project changes the
// other's files. The shipped demo project is opened as a user would open it.
#include "app/document/cutfile/project_paths.h"
#include "app/model/file_utils.h"
#include "document_fixture.h"
#include "tests/support/folder_entries.h"

#include <filesystem>
#include <map>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::filesystem::path DEMO =
    std::filesystem::path(testsupport::FixtureFolder()) / "../examples/demo";

// The files of project `name` that no other project may change.
std::vector<std::string> OwnFiles(const std::string& name) {
    return {name + ".cut", name + "_polygon.txt", name + ".gds"};
}

class SaveAsOwnProjectTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(DEMO))
            std::filesystem::copy_file(entry.path(), Project(entry.path().filename().string()));
        ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    }

    std::map<std::string, std::string> Snapshot(const std::string& name) const {
        std::map<std::string, std::string> files;
        for (const std::string& file : OwnFiles(name))
            files[file] = ReadProject(file);
        return files;
    }
    void ExpectUnchanged(const std::map<std::string, std::string>& before) const {
        for (const auto& [file, bytes] : before)
            EXPECT_EQ(ReadProject(file), bytes) << file;
    }

    bool SaveAs(const std::string& path) {
        ScriptedFileChoices choice({path});
        return document->OnFileSaveAs();
    }

    // A rectangle drawn on layer 1 at x, as the drawing tool adds it.
    void DrawRectangle(double x) {
        CPolyline rectangle;
        for (auto [px, py] : {std::pair{x, 0.5}, {x + 1.0, 0.5}, {x + 1.0, 1.5}, {x, 1.5}})
            rectangle.emplace_back(px, py);
        document->editedLayout.layers.at(1).AddPolygon(rectangle);
        document->SetModifiedFlag();
        document->SaveUndoSnapshot();
    }

    std::size_t PolygonsOnLayer1(const std::string& project) {
        EXPECT_TRUE(document->OnOpenDocument(Project(project)));
        return document->editedLayout.layers.at(1).polygons.size();
    }
};

} // namespace

TEST_F(SaveAsOwnProjectTest, ACopyInTheSameFolderNeverWritesIntoTheOriginal) {
    const auto demo = Snapshot("demo");
    const std::size_t demoPolygons = document->editedLayout.layers.at(1).polygons.size();

    ASSERT_TRUE(SaveAs(Project("chip2.cut")));
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip2_polygon.txt");
    // The copy holds the same layout, in its own files.
    EXPECT_EQ(ReadProject("chip2_polygon.txt"), demo.at("demo_polygon.txt"));
    EXPECT_EQ(ReadProject("chip2.gds"), demo.at("demo.gds"));
    EXPECT_NE(ReadProject("chip2.cut").find("gdstxt_file chip2_polygon.txt\r\n"),
              std::string::npos);
    ExpectUnchanged(demo);

    DrawRectangle(2.0);
    ASSERT_TRUE(document->OnFileSave());
    ExpectUnchanged(demo);
    // Switching the view names the copy's own polygon text, not the original's.
    document->OnProcessedView();
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip2_polygon.txt");
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    ExpectUnchanged(demo);
    document->OnPreviewView();
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "chip2_polygon.txt");
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    ExpectUnchanged(demo);

    EXPECT_EQ(PolygonsOnLayer1("chip2.cut"), demoPolygons + 1);
    EXPECT_EQ(PolygonsOnLayer1("demo.cut"), demoPolygons);

    // Nor does an edit of the original change the copy.
    const auto chip2 = Snapshot("chip2");
    DrawRectangle(6.0);
    ASSERT_TRUE(document->OnFileSave());
    ExpectUnchanged(chip2);
    EXPECT_EQ(PolygonsOnLayer1("demo.cut"), demoPolygons + 1);
    EXPECT_EQ(PolygonsOnLayer1("chip2.cut"), demoPolygons + 1);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A polygon text of the copy's name that the project being replaced does not name (another
// project's, a converted GDSII file) is replaced only when the user agrees; No saves nothing.
TEST_F(SaveAsOwnProjectTest, AnotherProjectsPolygonTextIsReplacedOnlyWhenTheUserAgrees) {
    const std::string other = root.Text() + "other/";
    std::filesystem::create_directories(other);
    WriteFile(other + "chip2_polygon.txt", "polygon 3 7\n0 0\n1 0\n1 1\n");
    WriteFile(other + "third.cut", "gdstxt_file chip2_polygon.txt\r\n");
    const std::string question = "The file " + other +
                                 "chip2_polygon.txt, the polygon text of the project " + other +
                                 "third.cut, is replaced when the project is saved as "
                                 "chip2.cut. Replace it?";
    DrawRectangle(2.0);
    {
        platform::ScriptedMessages answers({platform::IDNO});
        EXPECT_FALSE(SaveAs(other + "chip2.cut"));
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{question});
        EXPECT_EQ(answers.Requests().at(0).kind, platform::MessageKind::YesNo);
    }
    EXPECT_EQ(ReadFile(other + "chip2_polygon.txt"), "polygon 3 7\n0 0\n1 0\n1 1\n");
    EXPECT_FALSE(std::filesystem::exists(other + "chip2.cut"));
    EXPECT_EQ(document->GetPathName(), Project("demo.cut"));
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "demo_polygon.txt");
    EXPECT_TRUE(document->IsModified());

    // The same question when the chosen .cut file is there but names other polygon text.
    WriteFile(other + "chip2.cut", "gdstxt_file demo_polygon.txt\r\n");
    {
        platform::ScriptedMessages answers({platform::IDYES});
        ASSERT_TRUE(SaveAs(other + "chip2.cut"));
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{question});
    }
    EXPECT_EQ(ReadFile(other + "chip2_polygon.txt"), document->editedLayout.FormatGdsText());
    EXPECT_FALSE(std::filesystem::exists(other + "demo_polygon.txt"));

    // The polygon text of the project the user chose to replace goes without a question;
    // the folder's process deck, which third.cut shares, after one.
    WriteFile(other + "chip3.cut", "gdstxt_file chip3_polygon.txt\r\n");
    WriteFile(other + "chip3_polygon.txt", "polygon 3 7\n0 0\n1 0\n1 1\n");
    {
        platform::ScriptedMessages answers({platform::IDYES});
        ASSERT_TRUE(SaveAs(other + "chip3.cut"));
        EXPECT_EQ(answers.Texts(),
                  std::vector<std::string>{"The file " + other +
                                           "temp.in, the process deck of the project " + other +
                                           "third.cut, is replaced when the project is saved as "
                                           "chip3.cut. Replace it?"});
    }
    EXPECT_EQ(ReadFile(other + "chip3_polygon.txt"), document->editedLayout.FormatGdsText());

    // A polygon text there that no project names: the question says what it may be.
    WriteFile(other + "chip4_polygon.txt", "polygon 3 7\n0 0\n1 0\n1 1\n");
    {
        platform::ScriptedMessages answers({platform::IDYES, platform::IDNO});
        EXPECT_FALSE(SaveAs(other + "chip4.cut"));
        ASSERT_EQ(answers.Texts().size(), 2u);
        EXPECT_EQ(answers.Texts()[0], "The file " + other +
                                          "chip4_polygon.txt is not the polygon text of the "
                                          "project you replace; it may be a converted GDSII "
                                          "file. Saving the project as chip4.cut replaces it "
                                          "with the project's layout. Replace it?");
    }
    EXPECT_EQ(ReadFile(other + "chip4_polygon.txt"), "polygon 3 7\n0 0\n1 0\n1 1\n");
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_F(SaveAsOwnProjectTest, SaveAsBackOverTheOriginalNameReplacesOnlyThatProject) {
    const auto demo = Snapshot("demo");
    // Save As under the project's own name is a save: its files stay as they are.
    ASSERT_TRUE(SaveAs(Project("demo.cut")));
    ExpectUnchanged(demo);

    ASSERT_TRUE(SaveAs(Project("chip2.cut")));
    DrawRectangle(2.0);
    ASSERT_TRUE(document->OnFileSave());
    const auto chip2 = Snapshot("chip2");
    {
        // The user replaces demo's GDSII file, which the copy did not write.
        platform::ScriptedMessages answers({platform::IDYES});
        ASSERT_TRUE(SaveAs(Project("demo.cut")));
        ASSERT_EQ(answers.Texts().size(), 1u);
        EXPECT_NE(answers.Texts()[0].find("demo.gds"), std::string::npos);
    }
    EXPECT_EQ(document->cutFile.GetGdsTxtFile(), "demo_polygon.txt");
    ExpectUnchanged(chip2);
    EXPECT_EQ(ReadProject("demo_polygon.txt"), chip2.at("chip2_polygon.txt"));
    EXPECT_EQ(ReadProject("demo.gds"), chip2.at("chip2.gds"));
    EXPECT_NE(ReadProject("demo.cut").find("gdstxt_file demo_polygon.txt\r\n"), std::string::npos);
    const std::size_t polygons = document->editedLayout.layers.at(1).polygons.size();
    EXPECT_EQ(PolygonsOnLayer1("demo.cut"), polygons);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

// A project cut along a mixed-coordinate path keeps its path in the copy, also where the
// chosen name held another project's path.
TEST_F(SaveAsOwnProjectTest, ACopyKeepsTheMixedCoordinatePathOfItsProject) {
    const auto pathBlock = [](const std::string& start) {
        return "topview_mixcoord start_left_xy=(" + start +
               ") init_cut_angle=0\r\nstraight_cut total_distance=20\r\n left_side from=0. "
               "to=0.\r\n right_side from=10. to=10.\r\n cut distance=5\r\nend_topview_mixcoord";
    };
    std::string demo = ReadProject("demo.cut");
    const std::size_t from = demo.find("# use this to control");
    const std::size_t to = demo.find("end_topview\r\n") + 13;
    demo.replace(from, to - from, "#\r\n" + pathBlock("0.000000 5.000000") + "\r\n");
    WriteFile(Project("demo.cut"), demo);
    ASSERT_TRUE(document->OnOpenDocument(Project("demo.cut")));
    ASSERT_TRUE(document->cutFile.HasMixCoord());

    const std::string other = root.Text() + "other/";
    std::filesystem::create_directories(other);
    WriteFile(other + "chip2.cut",
              "gdstxt_file chip2_polygon.txt\r\n" + pathBlock("9.000000 9.000000") + "\r\n");
    ASSERT_TRUE(SaveAs(other + "chip2.cut"));
    const std::string copy = ReadFile(other + "chip2.cut");
    EXPECT_NE(copy.find(pathBlock("0.000000 5.000000")), std::string::npos) << copy;
    EXPECT_EQ(copy.find("9.000000"), std::string::npos) << copy;
    EXPECT_EQ(copy.find("begin_topview"), std::string::npos) << copy;
    // And the next save of the copy writes the same file.
    document->SetModifiedFlag();
    ASSERT_TRUE(document->OnFileSave());
    EXPECT_EQ(ReadFile(other + "chip2.cut"), copy);
}

// The converter's results belong to the project they were converted from: a copy, in the
// same folder or in another that holds another project's conversion, shows none of them and
// is told once whose they are; "Z planes" then refuses with that reason and changes nothing.
TEST_F(SaveAsOwnProjectTest, ACopyShowsNoneOfTheResultsOfTheProjectItWasSavedFrom) {
    const std::string zmesh = "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                              "zplanes=1 zseg_num=1\r\n";
    WriteFile(Project("zmesh.zst"), zmesh);
    RecordConversion();
    document->ReloadCutResults();
    document->cutFile.AddCutSegmentEnd(1, 0, 0);
    ASSERT_TRUE(document->HasCutResults());
    const std::string other = root.Text() + "other/";
    std::filesystem::create_directories(other);
    WriteFile(other + "zmesh.zst", zmesh);
    testsupport::WriteSourceRecord(other + "b.cut", "b_mask");
    const struct {
        std::string copy;
        std::string convertedFrom;
    } cases[] = {{Project("chip2.cut"), Project("demo.cut")},
                 {other + "chip3.cut", other + "b.cut"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        platform::ScriptedMessages said;
        const std::string record = GetFileFolder(c.copy) + std::string(platform::SOURCE_RECORD);
        const std::string recorded = ReadFile(record);
        ASSERT_TRUE(SaveAs(c.copy));
        EXPECT_TRUE(document->cutPlanes.lines.empty());
        EXPECT_TRUE(document->cutFile.GetCutSegmentEnds().empty());
        EXPECT_FALSE(document->HasCutResults());
        ASSERT_EQ(said.Texts().size(), 1u);
        const std::string reason = "The converter's results in " + GetFileFolder(c.copy) +
                                   " are another project's: they were converted from " +
                                   c.convertedFrom;
        EXPECT_TRUE(said.Texts()[0].starts_with(reason +
                                                ".\n\nThey are not shown as "
                                                "results of " +
                                                FileNameOf(c.copy)))
            << said.Texts()[0];
        EXPECT_FALSE(document->WriteKeptPlaneFiles());
        ASSERT_EQ(said.Texts().size(), 2u);
        EXPECT_TRUE(said.Texts()[1].starts_with(reason + "! The z planes were not applied"))
            << said.Texts()[1];
        EXPECT_EQ(ReadFile(GetFileFolder(c.copy) + "zmesh.zst"), zmesh);
        EXPECT_EQ(ReadFile(record), recorded);
    }
}

// Save As into a folder that holds another project and its conversion: the save replaces the
// other project's process deck only after a question that names the deck and the project, and
// No leaves every file of that folder as it was. Saved, the copy shows none of the other
// project's results as its own (their mask decks carry the other project's name), while the
// other project still shows them.
TEST_F(SaveAsOwnProjectTest, SaveAsBesideAnotherProjectAsksForItsDeckAndShowsNoneOfItsResults) {
    namespace fs = std::filesystem;
    const std::string other = root.Text() + "other/";
    fs::create_directories(other);
    std::string theirs = ReadProject("demo.cut");
    theirs.replace(theirs.find("gdstxt_file demo_polygon.txt"), 28, "gdstxt_file b_polygon.txt");
    theirs.replace(theirs.find("mask_outfile demo_mask"), 22, "mask_outfile b_mask");
    WriteFile(other + "b.cut", theirs);
    fs::copy_file(Project("demo_polygon.txt"), other + "b_polygon.txt");
    WriteFile(other + "temp.in", "the process deck of b\r\n");
    ASSERT_EQ(testsupport::RunProgram("oltrane", {}, other, "b.cut\nn\n\n").exitCode, 0);
    ASSERT_TRUE(fs::exists(other + "zmesh.zst"));
    const auto folderFiles = [&] { return testsupport::EntriesIn(other); };
    const auto before = folderFiles();
    const std::string question = "The file " + other + "temp.in, the process deck of the project " +
                                 other + "b.cut, is replaced when the project is saved as " +
                                 "chip2.cut. Replace it?";
    DrawRectangle(2.0);
    {
        platform::ScriptedMessages answers({platform::IDNO});
        EXPECT_FALSE(SaveAs(other + "chip2.cut"));
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{question});
    }
    EXPECT_EQ(folderFiles(), before);
    EXPECT_EQ(document->GetPathName(), Project("demo.cut"));
    EXPECT_TRUE(document->IsModified());
    {
        platform::ScriptedMessages answers({platform::IDYES});
        ASSERT_TRUE(SaveAs(other + "chip2.cut"));
        // Saved, the copy is told that the folder's results are the other project's.
        ASSERT_EQ(answers.Texts().size(), 2u);
        EXPECT_EQ(answers.Texts()[0], question);
        EXPECT_TRUE(answers.Texts()[1].starts_with(
            "The converter's results in " + other +
            " are another project's: they were "
            "converted from " +
            (std::filesystem::canonical(other) / "b.cut").string() + "."))
            << answers.Texts()[1];
    }
    for (const auto& [name, bytes] : before)
        if (name != "temp.in") {
            EXPECT_EQ(testsupport::WithFolderNamed(other + name, ReadFile(other + name)), bytes)
                << name;
        }

    platform::ScriptedMessages shown;
    ASSERT_TRUE(document->OnOpenDocument(other + "chip2.cut"));
    EXPECT_TRUE(document->cutPlanes.lines.empty());
    EXPECT_TRUE(document->resultLayout.layers.empty());
    EXPECT_FALSE(document->HasCutResults());
    ASSERT_EQ(shown.Texts().size(), 1u);
    EXPECT_NE(shown.Texts()[0].find("are another project's"), std::string::npos);
    ASSERT_TRUE(document->OnOpenDocument(other + "b.cut"));
    EXPECT_FALSE(document->cutPlanes.lines.empty());
    EXPECT_FALSE(document->resultLayout.layers.empty());
    EXPECT_EQ(shown.Texts().size(), 1u);
}
