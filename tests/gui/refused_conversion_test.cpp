// A conversion that cannot go through changes nothing: with the real converter, a project
// converted once and then received with a value the converter refuses, or with a file at the
// converter's answer file's name, is refused by "3D save and cut", "Cut into planes" and
// "2D save and cut" before anything is written, with the reason and the place to mend it,
// and every file of the earlier set stays byte for byte. Only what a killed window left at
// the answer file's name is taken away.
#include "app/document/save_and_cut_2d.h"
#include "platform/test_hooks.h"
#include "tests/document/document_fixture.h"
#include "tests/gui/views_fakes.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t OTHER_USER = 65534;

class RefusedConversionTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        GetTessaryApp().SetExeDir(testsupport::BinFolder());
        views = std::make_unique<CTestViews>(*document, list, editor);
        MakeTwoLayerProject();
        list.RefreshLayerGrid();
        list.StoreLayersInDocument();
        list.SaveAndCut(0);
        ASSERT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        ASSERT_TRUE(document->HasCutResults());
        ASSERT_TRUE(Exists("zmesh.zst"));
    }
    void TearDown() override {
        document->SetViews(nullptr);
        DocumentTest::TearDown();
    }

    bool Exists(const std::string& name) const {
        std::error_code error;
        return fs::exists(fs::symlink_status(Project(name), error));
    }
    // Every entry of the project folder: its mode, inode and bytes.
    testsupport::Entries Folder() const {
        return testsupport::EntriesIn(projectFolder, {.modes = true, .inodes = true});
    }
    // The project file received with `to` in place of its line `from`, and opened.
    void Receive(const std::string& from, const std::string& to) {
        std::string text = ReadProject("chip.cut");
        const std::size_t at = text.find(from + "\r\n");
        ASSERT_NE(at, std::string::npos) << from << "\n" << text;
        text.replace(at, from.size(), to);
        testsupport::WriteFile(Project("chip.cut"), text);
        ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    }
    // The line of the project file that begins with `start`.
    std::string LineOf(const std::string& start) const {
        const std::string text = ReadProject("chip.cut");
        const std::size_t at = text.find("\r\n" + start) + 2;
        return text.substr(at, text.find("\r\n", at) - at);
    }
    std::size_t LineNumberOf(const std::string& line) const {
        const std::string text = ReadProject("chip.cut");
        const std::size_t at = text.find("\r\n" + line + "\r\n");
        return std::size_t(std::count(text.begin(), text.begin() + long(at) + 2, '\n')) + 1;
    }

    CTestLayerList list;
    CTestEditor editor;
    std::unique_ptr<CTestViews> views;
};

} // namespace

// Values the converter reads and refuses, in a received project file: every command that
// converts refuses them before anything is written, names the line and why, and shows the
// sheet's page where the value is set. The value the sheet then takes goes through.
TEST_F(RefusedConversionTest, AValueTheConverterRefusesIsRefusedBeforeAnythingIsCleared) {
    const std::string zspace = LineOf("virtual_zspace");
    const std::string substrate = LineOf("substrate");
    const std::string ratio = LineOf("hori_mesh_ratio");
    const std::string yrange = LineOf("yrange");
    ASSERT_EQ(zspace, "virtual_zspace 0.001");
    const auto with = [](std::string line, const std::string& from, const std::string& to) {
        const std::size_t at = line.find(from);
        return at == std::string::npos ? std::string() : line.replace(at, from.size(), to);
    };
    struct Case {
        std::string from, to, why;
        int page;
    };
    const Case cases[] = {
        {zspace, "virtual_zspace nan", "\"nan\" is not a number", ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace inf", "\"inf\" is not a number", ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace -inf", "\"-inf\" is not a number", ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace 1e999", "\"1e999\" is not a number", ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace 0.001abc", "\"0.001abc\" is not a number",
         ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace", "a value is missing after \"virtual_zspace\"",
         ICutFileSheet::PAGE_OTHERS},
        {zspace, "virtual_zspace -0.001", "virtual_zspace must not be negative",
         ICutFileSheet::PAGE_OTHERS},
        {substrate, with(substrate, "thick=5", "thick=nan"), "\"nan\" is not a number",
         ICutFileSheet::PAGE_SUBSTRATE},
        {substrate, with(substrate, "hori_mesh=10", "hori_mesh=0"), "hori_mesh must be at least 1",
         ICutFileSheet::PAGE_SUBSTRATE},
        {ratio, with(ratio, "small_size=0.3", "small_size=0"),
         "small_size must be a number greater than 0", ICutFileSheet::PAGE_SUBSTRATE},
        {yrange, "yrange 0 ten", "\"ten\" is not a number", ICutFileSheet::PAGE_SIMULATION_AREA},
    };
    const std::string original = ReadProject("chip.cut");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ASSERT_FALSE(c.to.empty());
        testsupport::WriteFile(Project("chip.cut"), original);
        Receive(c.from, c.to);
        ASSERT_FALSE(document->IsModified());
        const std::string refused = "The converter would stop at line " +
                                    std::to_string(LineNumberOf(c.to)) + " of chip.cut, \"" + c.to +
                                    "\": " + c.why + ".";
        const auto before = Folder();
        const std::function<void()> commands[] = {
            [&] { list.SaveAndCut(0); },
            [&] { list.CutIntoPlanes(); },
            [&] {
                EXPECT_FALSE(RunSaveAndCut2D(*document, Cut2DRequest{"x", 2.5f}));
            },
        };
        for (const auto& command : commands) {
            const std::size_t said = messages.Texts().size();
            views->dialogs.sheet.activePage = 0;
            command();
            ASSERT_EQ(messages.Texts().size(), said + 1);
            EXPECT_TRUE(messages.Texts().back().starts_with(refused + "\n\nNothing was "))
                << messages.Texts().back();
            EXPECT_TRUE(messages.Texts().back().ends_with(
                " converted: please change the value in the cut file properties, shown now."))
                << messages.Texts().back();
            EXPECT_EQ(views->dialogs.sheet.activePage, c.page);
            EXPECT_EQ(Folder(), before);
        }
        EXPECT_TRUE(views->dialogs.sheet.shown);
    }
    // Lines that no page of the sheet sets are named for the user to correct, and no page is
    // shown.
    const struct {
        std::string from, to, why;
    } lines[] = {
        {LineOf("unit_factor"), "unit_factor abc", "\"abc\" is not a number"},
        {"taper_connect", "etch_depth 0.5",
         "etch_depth is outdated: etch_control depth= takes its place"},
        {"taper_connect", "insert_control layer=1 side=up", "side must be in or out, not \"up\""},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.to);
        testsupport::WriteFile(Project("chip.cut"), original);
        Receive(c.from, c.to);
        const auto before = Folder();
        views->dialogs.sheet.activePage = 0;
        list.SaveAndCut(0);
        EXPECT_EQ(messages.Texts().back(), "The converter would stop at line " +
                                               std::to_string(LineNumberOf(c.to)) +
                                               " of chip.cut, \"" + c.to + "\": " + c.why +
                                               ".\n\nNothing was converted: please correct that "
                                               "line of the project file.");
        EXPECT_EQ(views->dialogs.sheet.activePage, 0);
        EXPECT_EQ(Folder(), before);
    }

    // A modified project is judged as its save would write it, before the save.
    testsupport::WriteFile(Project("chip.cut"), original);
    Receive(zspace, "virtual_zspace nan");
    ChangeLayout();
    const auto unsaved = Folder();
    list.SaveAndCut(0);
    EXPECT_NE(messages.Texts().back().find(", \"virtual_zspace nan\": \"nan\" is not a number."
                                           "\n\nNothing was saved or converted: please change "),
              std::string::npos)
        << messages.Texts().back();
    EXPECT_EQ(Folder(), unsaved);
    EXPECT_TRUE(document->IsModified());

    // A value the converter takes but the sheet refuses is refused too: at 0 the two planes
    // beside an edge fall together.
    testsupport::WriteFile(Project("chip.cut"), original);
    Receive(zspace, "virtual_zspace 0");
    const auto before = Folder();
    std::size_t said = messages.Texts().size();
    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), said + 1);
    EXPECT_TRUE(messages.Texts().back().starts_with("virtual_zspace must be greater than 0, not 0"))
        << messages.Texts().back();
    EXPECT_EQ(Folder(), before);

    // A value the converter cannot read is none the sheet shows as a number: it asks for one.
    testsupport::WriteFile(Project("chip.cut"), original);
    Receive(zspace, "virtual_zspace 0.001abc");
    EXPECT_TRUE(std::isnan(document->cutFile.GetVirtualZSpace()));

    // The value entered on the sheet is saved, and the conversion goes through.
    document->cutFile.SetVirtualZSpace(0.002f);
    document->RecordChange();
    said = messages.Texts().size();
    list.SaveAndCut(0);
    ASSERT_EQ(messages.Texts().size(), said) << messages.Texts().back();
    EXPECT_EQ(LineOf("virtual_zspace"), "virtual_zspace 0.002");
    EXPECT_TRUE(document->HasCutResults());
}

// The sheet shown to correct a refused value holds it with the refusal the conversion gave,
// on the project file as it stands or, once the sheet applied its pages, as its save writes
// it, until the converter takes the value; a value of another page holds it not.
TEST_F(RefusedConversionTest, TheSheetShownToCorrectAValueRefusesItUntilTheConverterTakesIt) {
    Receive(LineOf("virtual_zspace"), "virtual_zspace nan");
    list.SaveAndCut(0);
    ASSERT_EQ(views->dialogs.sheet.correcting, CutFileSetting::Others);
    const std::string refused = "The converter would stop at line " +
                                std::to_string(LineNumberOf("virtual_zspace nan")) +
                                " of chip.cut, \"virtual_zspace nan\": \"nan\" is not a number.";
    const auto unchanged = UncorrectedSettingRefusal(*document, CutFileSetting::Others);
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->starts_with(refused + "\n\nPlease change the value")) << *unchanged;
    EXPECT_FALSE(UncorrectedSettingRefusal(*document, CutFileSetting::Substrate));
    // Applied unchanged, as the save writes it.
    document->RecordChange();
    const auto applied = UncorrectedSettingRefusal(*document, CutFileSetting::Others);
    ASSERT_TRUE(applied);
    EXPECT_NE(applied->find(", \"virtual_zspace nan\": \"nan\" is not a number."),
              std::string::npos)
        << *applied;
    // The sheet's own rule for the value holds it too.
    document->cutFile.SetVirtualZSpace(0);
    const auto zero = UncorrectedSettingRefusal(*document, CutFileSetting::Others);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->starts_with("virtual_zspace must be greater than 0, not 0")) << *zero;
    document->cutFile.SetVirtualZSpace(0.002f);
    EXPECT_FALSE(UncorrectedSettingRefusal(*document, CutFileSetting::Others));
}

// A file at the answer file's name that no window of the user left there: the user's own
// file, a link to a private file, a FIFO, another user's file; in an ordinary and a sticky
// folder. "3D save and cut" and "2D save and cut" are refused before anything is cleared, the
// refusal names the file and who may remove it, and the folder stays as it was: the file, the
// earlier set, and no lock file made for the refused command.
TEST_F(RefusedConversionTest, AFileAtTheAnswerFilesNameIsRefusedBeforeAnythingIsCleared) {
    testsupport::TempFolder outside;
    testsupport::WriteFile(outside / "private.txt", "secret\n");
    ASSERT_EQ(::chmod((outside / "private.txt").c_str(), 0600), 0);
    const std::string answers = Project("inp.txt");
    const passwd* other = ::getpwuid(OTHER_USER);
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string kind;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"the user's file", [&] { testsupport::WriteFile(answers, "my notes\n"); },
         "a file of yours"},
        {"a link to a private file", [&] { fs::create_symlink(outside / "private.txt", answers); },
         "a symbolic link of yours"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(answers.c_str(), 0644), 0); }, "a FIFO of yours"},
        {"another user's file",
         [&] {
             testsupport::WriteFile(answers, "theirs\n");
             ASSERT_EQ(::chown(answers.c_str(), OTHER_USER, OTHER_USER), 0);
         },
         std::string("a file of ") +
             (other != nullptr ? other->pw_name : "user " + std::to_string(OTHER_USER)),
         true},
    };
    const std::function<void()> commands[] = {
        [&] { list.SaveAndCut(0); },
        [&] {
            EXPECT_FALSE(RunSaveAndCut2D(*document, Cut2DRequest{"x", 2.5f}));
        },
    };
    for (const bool sticky : {false, true}) {
        ASSERT_EQ(::chmod(projectFolder.c_str(), sticky ? 01777 : 0700), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sticky ? " in a sticky folder" : ""));
            if (c.needsRoot && ::geteuid() != 0)
                continue;
            c.make();
            // Nor is a lock file left that the refused command made.
            fs::remove(Project(platform::kFolderLockFileName));
            const auto before = Folder();
            for (const auto& command : commands) {
                const std::size_t said = messages.Texts().size();
                command();
                ASSERT_EQ(messages.Texts().size(), said + 1);
                const std::string refusal = messages.Texts().back();
                EXPECT_TRUE(refusal.starts_with(
                    "Generate input file error!\n\nThe converter's answer file inp.txt cannot be "
                    "written in the folder " +
                    projectFolder + ": a file of that name is there already, " + c.kind +
                    ", which is no leftover of a window of yours: the window never overwrites it; "
                    "remove it.\n\n"))
                    << refusal;
                EXPECT_TRUE(refusal.ends_with(
                    "\n\nThe converter was not run; the earlier results are as they were."))
                    << refusal;
                EXPECT_EQ(Folder(), before);
                EXPECT_TRUE(document->HasCutResults());
            }
            fs::remove(answers);
        }
    }
}

// A window killed after it put its answer file in place leaves it with its second name: the
// next conversion proves it a leftover of its own, replaces it and runs, and leaves neither.
TEST_F(RefusedConversionTest, TheAnswerFileAKilledWindowLeftIsReplaced) {
    const auto names = testsupport::NamesIn(projectFolder);
    const pid_t window = ::fork();
    if (window == 0) {
        // Killed just before the first removal of its clearing, the answer file in place.
        ::setenv(platform::kTestRunVariable, std::to_string(::getpid()).c_str(), 1);
        ::setenv("TESSARY_TEST_KILL_AT_CLEARING_REMOVAL", "1", 1);
        document->RunOltrane(document->cutFile, false);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(window, &status, 0), window);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_TRUE(Exists("inp.txt"));
    auto left = testsupport::NamesIn(projectFolder);
    EXPECT_EQ(left.size(), names.size() + 2);

    list.SaveAndCut(0);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_TRUE(document->HasCutResults());
    left = testsupport::NamesIn(projectFolder);
    EXPECT_FALSE(left.contains("inp.txt"));
    for (const std::string& name : left)
        EXPECT_FALSE(name.starts_with(".tessary-side-")) << name;
}
