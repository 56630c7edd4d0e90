// "2D save and cut" without a window: stand-ins for the converter (it records the cut file
// it was given and leaves planes and decks) and for skellan (it records its arguments,
// folder and standard input), in a project folder whose name no shell may see.
#include "app/document/cutfile/cut_file.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"
#include "tests/support/folder_entries.h"
#include "tests/support/stopped_child.h"
#include "tests/support/test_in_process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

using testsupport::ReadFile;

namespace {

// z-segments 1 at y 1, 2 at y 2.5 and 3 at y 4 (cut direction x), or `planes` instead.
const std::string THREE_PLANES = "1. 1 2.5 2 4. 3";

// One deck of a layer, with statements of segments 1 to 3 and comments.
const std::string CONVERTER_DECK = "# layer deck\r\n"
                                   "mask segm=2 thick=1 x1.from=0 x1.to=4\r\n"
                                   "mask segm=3 thick=1 x1.from=1 x1.to=2\r\n"
                                   "\r\n"
                                   "etch segm=2 photoresist all\r\n"
                                   " \r\n"
                                   "etch photoresist all\r\n"
                                   "change_material dry segm=2.5 silicon /air\r\n";

class SaveAndCut2DTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        views = std::make_unique<CTestViews>(*document, list, editor);
        SetConverterPlanes(THREE_PLANES);
        WriteProgram("skellan", "printf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n"
                                "pwd > \"$0.folder\"\n"
                                "cat > \"$0.stdin\"\n"
                                "echo 2d deck > main_2d.in\n");
        MakeTwoLayerProject();
        // Both layers are ticked in the layer list.
        for (CMaskLayer& entry : document->cutFile.GetLayers())
            entry.used = true;
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    // The stand-in converter: keeps a copy of the cut file it was given, writes zmesh.zst
    // with the planes ("position number" pairs) and one deck per layer under the cut
    // file's mask name.
    void SetConverterPlanes(const std::string& planes) {
        WriteProgram("oltrane",
                     "read cut\n"
                     "cut=$(printf '%s' \"$cut\" | tr -d '\\r')\n"
                     "cp \"$cut\" \"$0.cut\"\n"
                     "cat > /dev/null\n"
                     "set -- " +
                         planes +
                         "\n"
                         ": > zmesh.zst\n"
                         "while [ $# -gt 1 ]; do\n"
                         "  printf 'z_structure uniform_zseg_from=%s uniform_zseg_to=%s &&\\r\\n"
                         "zplanes=1 zseg_num=%s\\r\\n' $1 $1 $2 >> zmesh.zst\n"
                         "  shift 2\n"
                         "done\n"
                         "base=$(sed -n 's/^mask_outfile \\([^\\r]*\\).*/\\1/p' \"$cut\")\n"
                         "for layer in 1 3; do\n"
                         "  cat \"$0.deck\" > \"$base$layer.msk\"\n"
                         "done\n");
        testsupport::WriteFile(programFolder + "oltrane.deck", CONVERTER_DECK);
    }

    void Run(const std::string& direction, float location) {
        views->dialogs.cut2DAnswers.push_back(Cut2DRequest{direction, location});
        list.OnButton(layerbutton::SAVE_AND_CUT_2D);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Project(name)); }
    // The fresh files' temporaries in `folder` (".tessary-side-*").
    static std::set<std::string> SideNamesIn(const std::string& folder) {
        std::set<std::string> names;
        for (const std::string& name : testsupport::NamesIn(folder))
            if (name.starts_with(".tessary-side-"))
                names.insert(name);
        return names;
    }
    // The cut file the converter was given.
    CCutFile ConverterCutFile() const {
        CCutFile file;
        file.Read(programFolder + "oltrane.cut");
        return file;
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

TEST_F(SaveAndCut2DTest, CutsOneLineAndKeepsTheSegmentsStatementsInTheProjectsDecks) {
    list.RefreshLayerGrid();
    const int fits = views->fits;
    Run("x", 2.5f);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();

    // The converter ran on the narrowed copy, which is gone afterwards.
    const CCutFile narrowed = ConverterCutFile();
    float from = 0, to = 0;
    narrowed.GetYRange(from, to);
    EXPECT_EQ(from, 2.5f - 0.0001f);
    EXPECT_EQ(to, 2.5f + 0.0001f);
    EXPECT_EQ(narrowed.GetCutDirection(), 'x');
    EXPECT_EQ(narrowed.GetAddCuts().positions, std::vector<float>{2.5f});
    EXPECT_FALSE(Exists("cutfile_temp.cut"));
    // The document's own cut file is untouched.
    document->cutFile.GetYRange(from, to);
    EXPECT_EQ(to, 10.0f);
    EXPECT_TRUE(document->cutFile.GetAddCuts().positions.empty());

    // skellan: segment 2, the answers on its standard input, no arguments, the project
    // folder as its current folder.
    const std::string answers = "temp.in\r\n2\r\nmain_2d.in\r\n\r\n";
    EXPECT_EQ(ReadProject("skellan_input.txt"), answers);
    EXPECT_EQ(ReadFile(programFolder + "skellan.stdin"), answers);
    EXPECT_EQ(ReadFile(programFolder + "skellan.args"), "0\n");
    EXPECT_EQ(ReadFile(programFolder + "skellan.folder"),
              std::filesystem::canonical(projectFolder).string() + "\n");
    EXPECT_EQ(ReadProject("main_2d.in"), "2d deck\n");

    // The converter's decks replaced the project's, cut down to segment 2.
    const std::string filtered = "mask thick=1 x1.from=0 x1.to=4 \r\netch photoresist all \r\n";
    EXPECT_EQ(ReadProject("chip_mask1.msk"), filtered);
    EXPECT_EQ(ReadProject("chip_mask3.msk"), filtered);
    for (const std::string& name : testsupport::NamesIn(projectFolder))
        EXPECT_FALSE(StartsWith(name, "cutfile_temp")) << name;
    // The set is the project's now, as its decks are: opened again, the project shows it.
    EXPECT_TRUE(
        ReadProject(std::string(platform::SOURCE_RECORD))
            .starts_with("cut_file " + Project("chip.cut") + "\r\nmask_outfile chip_mask\r\n"))
        << ReadProject(std::string(platform::SOURCE_RECORD));
    // The document keeps only the plane at the location; the view is fitted.
    ASSERT_EQ(document->cutPlanes.lines.size(), 1u);
    ASSERT_EQ(document->cutPlanes.lines[0].segments.size(), 1u);
    EXPECT_EQ(document->cutPlanes.lines[0].segments[0].plane, 2);
    EXPECT_GT(views->fits, fits);
}

// Direction y narrows the x range; the planes are read back across y.
TEST_F(SaveAndCut2DTest, DirectionYNarrowsTheXRange) {
    list.RefreshLayerGrid();
    Run("y", 4.0f);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    const CCutFile narrowed = ConverterCutFile();
    EXPECT_EQ(narrowed.GetCutDirection(), 'y');
    float from = 0, to = 0;
    narrowed.GetXRange(from, to);
    EXPECT_EQ(from, 4.0f - 0.0001f);
    EXPECT_EQ(to, 4.0f + 0.0001f);
    narrowed.GetYRange(from, to);
    EXPECT_EQ(to, 10.0f);
    EXPECT_EQ(ReadProject("skellan_input.txt"), "temp.in\r\n3\r\nmain_2d.in\r\n\r\n");
    EXPECT_EQ(ReadProject("chip_mask1.msk"), "mask thick=1 x1.from=1 x1.to=2 \r\n");
}

// A cut outside the simulation area (yrange 0 to 10 across cuts along x, xrange across
// cuts along y) is refused with the reason before anything runs; its ends are inside.
TEST_F(SaveAndCut2DTest, ACutOutsideTheSimulationAreaIsRefusedBeforeTheConverterRuns) {
    list.RefreshLayerGrid();
    float x0 = 0, x1 = 0;
    document->cutFile.GetXRange(x0, x1);
    const struct {
        std::string direction;
        float location;
    } outside[] = {{"x", 25.0f}, {"x", -0.5f}, {"y", x1 + 1}, {"y", x0 - 1}};
    std::size_t shown = 0;
    for (const auto& cut : outside) {
        Run(cut.direction, cut.location);
        ASSERT_EQ(messages.Texts().size(), ++shown) << cut.direction << " " << cut.location;
        EXPECT_NE(messages.Texts().back().find("lies outside the simulation area"),
                  std::string::npos)
            << messages.Texts().back();
        EXPECT_FALSE(std::filesystem::exists(programFolder + "oltrane.cut"));
        EXPECT_FALSE(Exists("skellan_input.txt"));
        EXPECT_FALSE(Exists("main_2d.in"));
    }
    EXPECT_EQ(document->cutFile.GetAddCuts().positions.size(), 0u);
}

// A skellan that fails is reported with what it printed and why it failed, whatever deck it
// wrote, and the decks keep every segment. The earlier 2D deck was cleared before the run;
// what the failed run left stays as it is (the window cannot prove it skellan's), no result of
// the cut, until the next cut clears it.
TEST_F(SaveAndCut2DTest, AFailedSkellanIsReportedWithWhatItPrinted) {
    list.RefreshLayerGrid();
    const struct {
        const char* ending;
        const char* reason;
        const char* left; // at main_2d.in afterwards; null: nothing
    } cases[] = {
        {"exit 1\n", "skellan exited with status 1", nullptr},
        {"echo 2d deck > main_2d.in\nexit 1\n", "skellan exited with status 1", "2d deck\n"},
        {"echo 2d deck > main_2d.in\nkill -9 $$\n", "skellan was ended by signal 9 (Killed)",
         "2d deck\n"},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(Project("main_2d.in"), "old 2d deck");
        WriteProgram("skellan", std::string("cat > /dev/null\necho 'reading temp.in'\n"
                                            "echo 'no zseg_num=2 in zmesh.zst' >&2\n") +
                                    c.ending);
        const std::size_t shown = messages.Texts().size();
        Run("x", 2.5f);
        ASSERT_EQ(messages.Texts().size(), shown + 1) << c.ending;
        EXPECT_EQ(messages.Texts().back(),
                  "The skellan.exe runs incorrectly,please check and run again!\n\nThe last "
                  "lines of " +
                      Project("skellan.log") + ":\nreading temp.in\nno zseg_num=2 in zmesh.zst\n" +
                      c.reason);
        EXPECT_EQ(Exists("main_2d.in"), c.left != nullptr) << c.ending;
        if (c.left != nullptr) {
            EXPECT_EQ(ReadProject("main_2d.in"), c.left) << c.ending;
        }
        EXPECT_EQ(ReadProject("chip_mask1.msk"), CONVERTER_DECK) << c.ending;
        EXPECT_FALSE(Exists("skellan_input.txt")) << c.ending;
    }
}

// No run leaves its answer file but a successful one, which keeps it for the user to read
// under its own name alone, a plain file: the next cut replaces it. The real skellan, which
// fails where the converter left no geometry deck of the plane, leaves none, nor a second name.
TEST_F(SaveAndCut2DTest, OnlyASuccessfulSkellanKeepsItsAnswerFileAndTheNextCutReplacesIt) {
    list.RefreshLayerGrid();
    const auto sideNames = [&] { return SideNamesIn(projectFolder); };
    Run("x", 2.5f);
    EXPECT_TRUE(sideNames().empty()) << *sideNames().begin();
    EXPECT_EQ(std::filesystem::hard_link_count(Project("skellan_input.txt")), 1u);
    Run("y", 4.0f);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_EQ(ReadProject("skellan_input.txt"), "temp.in\r\n3\r\nmain_2d.in\r\n\r\n");
    EXPECT_TRUE(sideNames().empty()) << *sideNames().begin();
    EXPECT_EQ(std::filesystem::hard_link_count(Project("skellan_input.txt")), 1u);

    std::filesystem::remove(programFolder + "skellan");
    std::filesystem::copy_file(testsupport::BinFolder() + "skellan", programFolder + "skellan");
    Run("x", 2.5f);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts().back().starts_with(
        "The skellan.exe runs incorrectly,please check and run again!"))
        << messages.Texts().back();
    EXPECT_FALSE(Exists("skellan_input.txt"));
    EXPECT_TRUE(sideNames().empty()) << *sideNames().begin();
}

// Where every link(2) is refused (as on vfat, exFAT and many SMB mounts), the answer file a
// cut keeps is replaced by the next cut's.
TEST_F(SaveAndCut2DTest, ASecondCutWorksWhereNoFileHasASecondName) {
    if (std::getenv("TESSARY_TEST_LINK_FAILING") == nullptr) {
        EXPECT_TRUE(testsupport::PassesInProcessWith(
            "SaveAndCut2DTest.ASecondCutWorksWhereNoFileHasASecondName",
            {std::string("LD_PRELOAD=") + TESSARY_LINK_FAILING, "TESSARY_TEST_LINK_FAILING=1"}));
        return;
    }
    list.RefreshLayerGrid();
    Run("x", 2.5f);
    Run("y", 4.0f);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_EQ(ReadProject("skellan_input.txt"), "temp.in\r\n3\r\nmain_2d.in\r\n\r\n");
    EXPECT_EQ(ReadFile(programFolder + "skellan.stdin"), "temp.in\r\n3\r\nmain_2d.in\r\n\r\n");
}

// A file of the run that cannot be written stops it with the file and the reason: the
// narrowed cut file, a project deck the converter's deck takes the place of, skellan's
// answers. The cut file, which goes only where no file stands, and skellan's answers are
// judged before anything is written: the folder stays as it was.
TEST_F(SaveAndCut2DTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    list.RefreshLayerGrid();
    const struct {
        const char* folder; // made in the file's place
        const char* reason;
        bool beforeAnything;
    } cases[] = {
        {"cutfile_temp.cut",
         "a file of that name is there already, a folder of yours, which is no leftover of a "
         "window of yours: the window never overwrites it; remove it",
         true},
        {"chip_mask1.msk", "it is a folder", false},
        {"skellan_input.txt", "it is a folder", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::filesystem::create_directory(Project(c.folder));
        const auto before = testsupport::EntriesIn(projectFolder, {.inodes = true});
        const std::size_t shown = messages.Texts().size();
        Run("x", 2.5f);
        ASSERT_EQ(messages.Texts().size(), shown + 1);
        EXPECT_TRUE(messages.Texts().back().starts_with("Can not create file " + Project(c.folder) +
                                                        ": " + c.reason))
            << messages.Texts().back();
        if (c.beforeAnything) {
            EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.inodes = true}), before);
        }
        std::filesystem::remove(Project(c.folder));
    }
    // A file of the user's at the copy's name is neither overwritten nor removed.
    testsupport::WriteFile(Project("cutfile_temp.cut"), "my own notes\n");
    const auto before = testsupport::EntriesIn(projectFolder, {.inodes = true});
    Run("x", 2.5f);
    EXPECT_TRUE(messages.Texts().back().starts_with(
        "Can not create file " + Project("cutfile_temp.cut") +
        ": a file of that name is there already, a file of yours, "))
        << messages.Texts().back();
    EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.inodes = true}), before);
}

// A mask name that leads below the project folder: the converter's decks take the places of
// the project's there, and are narrowed there, in the folder held with the project's.
TEST_F(SaveAndCut2DTest, DecksBelowTheProjectFolderAreReplacedAndNarrowedThere) {
    list.RefreshLayerGrid();
    std::filesystem::create_directory(Project("masks"));
    document->cutFile.SetMaskOutFile("masks/m");
    Run("x", 2.5f);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    for (const char* deck : {"masks/m1.msk", "masks/m3.msk"})
        EXPECT_EQ(ReadProject(deck), "mask thick=1 x1.from=0 x1.to=4 \r\netch photoresist all \r\n")
            << deck;
    EXPECT_FALSE(Exists("cutfile_temp_mask1.msk"));
}

// The project folder moved away, and a new one made at its name, once a step of the cut holds
// its lock: the step ends in the folder it holds, leaving no temporary. A later step would act
// in the new folder, apart from the files so far: the cut stops there, saying why, and the new
// folder keeps every file as it was.
TEST_F(SaveAndCut2DTest, AStepWhoseFolderIsMovedEndsInTheFolderItHolds) {
    list.RefreshLayerGrid();
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    const std::string moved = folder + "-moved/";
    const std::string filtered = "mask thick=1 x1.from=0 x1.to=4 \r\netch photoresist all \r\n";
    const struct {
        const char* step;
        std::string decks;  // the project's decks in the moved folder afterwards
        const char* deck2d; // main_2d.in there afterwards; null: none
        bool stopped;       // whether the cut stops, saying the folder was moved
    } cases[] = {
        {"the decks' replacement", CONVERTER_DECK, "earlier 2d deck", true},
        {"the earlier 2D deck's removal", CONVERTER_DECK, nullptr, true},
        {"the decks' narrowing", filtered, "2d deck\n", false},
    };
    const std::vector<std::string> inNewFolder = {"chip_mask1.msk", "chip_mask3.msk",
                                                  "cutfile_temp_mask1.msk", "main_2d.in"};
    for (std::size_t step = 1; step <= std::size(cases); ++step) {
        const auto& c = cases[step - 1];
        SCOPED_TRACE(c.step);
        testsupport::WriteFile(Project("main_2d.in"), "earlier 2d deck");
        testsupport::Entries newFolder;
        const int status = testsupport::RunStoppedAt(
            "TESSARY_TEST_STOP_AT_CUT_2D_STEP", step,
            [&] {
                Run("x", 2.5f);
                const auto& said = messages.Texts();
                return c.stopped ? said.size() == 1 &&
                                       said[0].find("was moved or replaced during the 2D cut") !=
                                           std::string::npos
                                 : said.empty();
            },
            [&] {
                std::filesystem::rename(folder, moved);
                std::filesystem::create_directory(folder);
                for (const std::string& name : inNewFolder)
                    testsupport::WriteFile(Project(name), "new folder's");
                newFolder = testsupport::EntriesIn(projectFolder, {.inodes = true});
            });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.inodes = true}), newFolder);
        for (const char* deck : {"chip_mask1.msk", "chip_mask3.msk"})
            EXPECT_EQ(ReadFile(moved + deck), c.decks) << deck;
        EXPECT_FALSE(std::filesystem::exists(moved + "cutfile_temp_mask1.msk"));
        EXPECT_EQ(std::filesystem::exists(moved + "main_2d.in"), c.deck2d != nullptr);
        if (c.deck2d != nullptr) {
            EXPECT_EQ(ReadFile(moved + "main_2d.in"), c.deck2d);
        }
        for (const std::string& where : {moved, projectFolder})
            EXPECT_TRUE(SideNamesIn(where).empty()) << *SideNamesIn(where).begin();
        // The project goes back to its name for the next step.
        std::filesystem::remove_all(folder);
        std::filesystem::rename(moved, folder);
    }
}

// Where no single z-segment lies at the location: a message, no answer file, no skellan,
// the decks as the converter left them.
TEST_F(SaveAndCut2DTest, NoSingleSegmentAtTheLocationStopsBeforeTheAnswerFile) {
    struct Case {
        const char* name;
        std::string planes;
        float location;
        const char* message;
    };
    const Case cases[] = {
        {"no plane there", THREE_PLANES, 3.0f, "meets a cut line in 0 segments"},
        {"two planes there", "2.4999999 2 2.5000001 5", 2.5f, "meets a cut line in 2 segments"},
        {"segment 0", "2.5 0", 2.5f, "lies in no z-segment"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetConverterPlanes(test.planes);
        const std::size_t before = messages.Texts().size();
        Run("x", test.location);
        ASSERT_EQ(messages.Texts().size(), before + 1);
        EXPECT_NE(messages.Texts().back().find(test.message), std::string::npos)
            << messages.Texts().back();
        EXPECT_FALSE(Exists("skellan_input.txt"));
        EXPECT_FALSE(std::filesystem::exists(programFolder + "skellan.args"));
        EXPECT_EQ(ReadProject("chip_mask1.msk"), CONVERTER_DECK);
        EXPECT_FALSE(Exists("cutfile_temp.cut"));
        EXPECT_FALSE(Exists("cutfile_temp_mask1.msk"));
    }
    // A converter that leaves no zmesh.zst is reported by the run; earlier planes do not
    // count.
    WriteProgram("oltrane", "cat > /dev/null\n");
    Run("x", 2.5f);
    EXPECT_EQ(messages.Texts().back(),
              "The oltrane.exe runs incorrectly,please check and run again!");
    EXPECT_FALSE(Exists("skellan_input.txt"));
    // Nor does one that leaves its planes and decks and then exits 1: its decks, no result,
    // take the place of no deck of the project.
    SetConverterPlanes(THREE_PLANES);
    testsupport::WriteFile(programFolder + "oltrane",
                           ReadFile(programFolder + "oltrane") + "exit 1\n");
    Run("x", 2.5f);
    EXPECT_TRUE(messages.Texts().back().starts_with(
        "The oltrane.exe runs incorrectly,please check and run again!"));
    EXPECT_TRUE(messages.Texts().back().ends_with("oltrane exited with status 1"));
    EXPECT_FALSE(Exists("skellan_input.txt"));
    EXPECT_FALSE(Exists("chip_mask1.msk"));
    EXPECT_EQ(ReadProject("cutfile_temp_mask1.msk"), CONVERTER_DECK);
    EXPECT_TRUE(document->cutPlanes.lines.empty());
}

// Nothing to do: the project folder and the document stay as they were.
TEST_F(SaveAndCut2DTest, CancelMixedCoordinatesAndUnsavedProjectsDoNothing) {
    const std::set<std::string> files = testsupport::NamesIn(projectFolder);
    views->dialogs.cut2DAnswers.push_back(std::nullopt);
    list.OnButton(layerbutton::SAVE_AND_CUT_2D);
    EXPECT_EQ(views->dialogs.cut2DRequests, 1);

    document->cutFile.SetMixCoord(true);
    Run("x", 2.5f);
    EXPECT_EQ(views->dialogs.cut2DRequests, 1);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(testsupport::NamesIn(projectFolder), files);
    EXPECT_FALSE(std::filesystem::exists(programFolder + "oltrane.cut"));
    EXPECT_FALSE(document->IsModified());

    document->cutFile.SetMixCoord(false);
    // A project saved as the temporary file's name keeps its file.
    const std::string own = ReadProject("chip.cut");
    std::filesystem::rename(Project("chip.cut"), Project("cutfile_temp.cut"));
    document->SetPathName(Project("cutfile_temp.cut"));
    Run("x", 2.5f);
    EXPECT_EQ(ReadProject("cutfile_temp.cut"), own);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("cannot be cut in 2D"), std::string::npos)
        << messages.Texts()[0];
    EXPECT_FALSE(std::filesystem::exists(programFolder + "oltrane.cut"));
    std::filesystem::rename(Project("cutfile_temp.cut"), Project("chip.cut"));

    document->SetPathName("");
    Run("x", 2.5f);
    EXPECT_EQ(views->dialogs.cut2DRequests, 2);
    EXPECT_EQ(messages.Texts().back(), "Save the project first!");
    EXPECT_EQ(testsupport::NamesIn(projectFolder), files);
}

// The filter reads CR LF and LF decks alike; an unreadable deck is left alone.
TEST(FilterMaskDeck, KeepsTheSegmentsStatementsOfLfAndCrLfDecks) {
    testsupport::TempFolder folder;
    const platform::HeldFolder held = platform::HeldFolder::Open(folder.Text());
    const std::string deck = folder.Text() + "deck.msk";
    for (const char* text : {"mask segm=3 thick=1\n# c\nmask segm=2 thick=1\n",
                             "mask segm=3 thick=1\r\n# c\r\nmask segm=2 thick=1"}) {
        testsupport::WriteFile(deck, text);
        ASSERT_TRUE(FilterMaskDeck(held, "deck.msk", 3));
        EXPECT_EQ(ReadFile(deck), "mask thick=1 \r\n");
    }
    EXPECT_FALSE(FilterMaskDeck(held, "missing.msk", 3));
    EXPECT_FALSE(std::filesystem::exists(folder.Text() + "missing.msk"));
}
