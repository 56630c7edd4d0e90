// The outside programs of the main frame with stand-ins that record their arguments and
// folder, and the layer-structure import on the files they leave.
#include "app/document/outside_programs.h"
#include "tests/document/document_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/mode_one_views.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A stand-in that writes its folder and then each argument in brackets, one a line.
const std::string RECORDER = "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$0.tmp\"\n"
                             "mv \"$0.tmp\" \"$0.args\"\n";

// z_structure statements of planes (number, position) in the converter's form.
std::string ZMesh(const std::vector<std::pair<int, double>>& planes) {
    std::string text = "begin_zst\r\n";
    for (const auto& [plane, at] : planes)
        text += "z_structure uniform_zseg_from=" + std::to_string(at) +
                " uniform_zseg_to=" + std::to_string(at) +
                " &&\r\nzplanes=1 zseg_num=" + std::to_string(plane) + "\r\n";
    return text;
}

class OutsideProgramsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Program folder four levels down: install root a/b/c/, products root a/, tool
        // root the scratch folder itself.
        programFolder = root.Text() + "a/b/c/bin/";
        std::filesystem::create_directories(programFolder);
        GetTessaryApp().SetExeDir(programFolder);
        // The desktop opener is looked up on the PATH.
        openerFolder = root.Text() + "opener/";
        std::filesystem::create_directories(openerFolder);
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (openerFolder + ":" + savedPath).c_str(), 1);
        Install(openerFolder + "xdg-open", RECORDER);
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        DocumentTest::TearDown();
    }
    static void Install(const std::string& path, const std::string& body) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // What a stand-in recorded: its folder, then its arguments; waits for a child that
    // was not waited for.
    static std::string Recorded(const std::string& program) {
        const std::string record = program + ".args";
        testsupport::WaitUntil([&] { return std::filesystem::exists(record); });
        return ReadFile(record);
    }
    std::string Root() const { return root.Text(); }
    // The two-layer project with the x range 1..2 and the y range 3..4, unmodified.
    void ExpectNothingImported() const {
        float x0, x1, y0, y1;
        document->cutFile.GetXRange(x0, x1);
        document->cutFile.GetYRange(y0, y1);
        EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({1, 2, 3, 4}));
        EXPECT_EQ(document->editedLayout.layers.size(), 2u);
        EXPECT_FALSE(document->IsModified());
    }

    std::string openerFolder;
    std::string savedPath;
};

} // namespace

TEST_F(OutsideProgramsTest, FoldersAreCountedUpFromTheProgramFolder) {
    EXPECT_EQ(GetInstallRoot(GetTessaryApp()), Root() + "a/b/c/");
    EXPECT_EQ(GetTessaryApp().GetProductsRootDir(), Root() + "a/");
    EXPECT_EQ(GetVeritaneViewPath(GetTessaryApp()), Root() + "a/b/c/VeritaneView");
    EXPECT_EQ(GetFabrionPath(GetTessaryApp()), Root() + "a/b/c/fabrion");
    EXPECT_EQ(GetStrandelPath(GetTessaryApp()), Root() + "a/strandel");
    EXPECT_EQ(GetLayerToolPath(GetTessaryApp()), Root() + "devora/layer");
}

TEST_F(OutsideProgramsTest, MissingProgramsAndFilesAreNamed) {
    MakeTwoLayerProject();
    OnVeritaneView(GetTessaryApp());
    OnGettingStarted(GetTessaryApp());
    OnFabrionSimulation(*document);
    Install(GetFabrionPath(GetTessaryApp()), RECORDER);
    OnFabrionSimulation(*document);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "The " + GetVeritaneViewPath(GetTessaryApp()) + " does not exist!",
                  "The " + programFolder + "help.txt does not exist!",
                  "The " + GetFabrionPath(GetTessaryApp()) + " does not exist!",
                  "The " + Project("main.in") + " does not exist!"}));
    EXPECT_FALSE(std::filesystem::exists(GetFabrionPath(GetTessaryApp()) + ".args"));
}

TEST_F(OutsideProgramsTest, LaunchesGetTheirFolderAndLiteralArguments) {
    MakeTwoLayerProject();
    Install(GetVeritaneViewPath(GetTessaryApp()), RECORDER);
    OnVeritaneView(GetTessaryApp());
    EXPECT_EQ(Recorded(GetVeritaneViewPath(GetTessaryApp())), Root() + "a/b/c\n");

    // The simulator runs on main.in in the project folder and is waited for.
    Install(GetFabrionPath(GetTessaryApp()), RECORDER);
    WriteFile(Project("main.in"), "init\r\n");
    OnFabrionSimulation(*document);
    EXPECT_TRUE(std::filesystem::exists(GetFabrionPath(GetTessaryApp()) + ".args"));
    EXPECT_EQ(ReadFile(GetFabrionPath(GetTessaryApp()) + ".args"),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n[main.in]\n");
    EXPECT_FALSE(std::filesystem::exists(Project("~tmp.bat")));
    EXPECT_TRUE(messages.Texts().empty());
}

// The simulator's output goes to fabrion.log in the project folder; a run that fails (an
// exit status other than 0, a signal) is said with the reason and the end of its log.
TEST_F(OutsideProgramsTest, AFailedSimulationIsSaidWithTheEndOfItsLog) {
    MakeTwoLayerProject();
    WriteFile(Project("main.in"), "init\r\n");
    const std::string simulator = GetFabrionPath(GetTessaryApp());
    const struct {
        std::string ending, reason;
    } cases[] = {
        {"exit 3\n", "fabrion exited with status 3"},
        {"kill -TERM $$\n", "fabrion was ended by signal 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Install(simulator, "echo 'starting'\necho 'error: no grid in main.in' >&2\n" + c.ending);
        platform::ScriptedMessages shown;
        OnFabrionSimulation(*document);
        ASSERT_EQ(shown.Texts().size(), 1u);
        const std::string text = shown.Texts()[0];
        EXPECT_TRUE(text.starts_with("The " + simulator + " failed on main.in!\n")) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("error: no grid in main.in"), std::string::npos) << text;
        EXPECT_NE(ReadFile(Project("fabrion.log")).find("starting\n"), std::string::npos);
    }
    // A run that ends well says nothing and keeps its output.
    Install(simulator, "echo 'done'\n");
    platform::ScriptedMessages shown;
    OnFabrionSimulation(*document);
    EXPECT_TRUE(shown.Texts().empty()) << shown.Texts()[0];
    EXPECT_NE(ReadFile(Project("fabrion.log")).find("done\n"), std::string::npos);
}

TEST_F(OutsideProgramsTest, DocumentsAndFoldersOpenOnTheDesktop) {
    const std::string opener = openerFolder + "xdg-open";
    const std::string folderLine = projectFolder.substr(0, projectFolder.size() - 1) + "\n";
    MakeTwoLayerProject();
    OnOpenProjectFolder(*document);
    EXPECT_EQ(Recorded(opener), folderLine + "[" + projectFolder + "]\n");
    std::filesystem::remove(opener + ".args");
    OnViewFabrionTemplate(*document);
    EXPECT_EQ(Recorded(opener), folderLine + "[" + projectFolder + "temp.in]\n");
    std::filesystem::remove(opener + ".args");
    WriteFile(programFolder + "tessary_tutorial.pdf", "%PDF");
    OnTutorial(GetTessaryApp());
    EXPECT_EQ(Recorded(opener), Root() + "a/b/c/bin\n[tessary_tutorial.pdf]\n");
    std::filesystem::remove(opener + ".args");
    WriteFile(programFolder + "help.txt", "help");
    OnGettingStarted(GetTessaryApp());
    EXPECT_EQ(Recorded(opener), Root() + "a/b/c/bin\n[" + programFolder + "help.txt]\n");
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_FALSE(std::filesystem::exists(projectFolder + "PWN"));
}

TEST_F(OutsideProgramsTest, WhatCannotBeOpenedIsNamed) {
    MakeTwoLayerProject();
    // The tutorial is not shipped.
    OnTutorial(GetTessaryApp());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The " + programFolder +
                                                         "tessary_tutorial.pdf does not exist!"});
    // Without the desktop opener nothing can open the folder or the deck.
    setenv("PATH", root.Text().c_str(), 1);
    OnOpenProjectFolder(*document);
    OnViewFabrionTemplate(*document);
    const std::vector<std::string> texts = messages.Texts();
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(texts[k + 1], "Can not open " + (k == 0 ? projectFolder : Project("temp.in")) +
                                    ": the program xdg-open that opens documents and folders is "
                                    "not installed (Debian package xdg-utils)!");
    EXPECT_FALSE(std::filesystem::exists(openerFolder + "xdg-open.args"));
}

TEST_F(OutsideProgramsTest, TheLayerImportAsksForASavedProject) {
    document->editedLayout.layers[1].SetLayerNumber(1);
    EXPECT_FALSE(OnImportLayerFile(*document, 0));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Save the project first!"});
}

TEST_F(OutsideProgramsTest, TheLayerImportRunsBothToolsAndReadsWhatTheyLeave) {
    MakeTwoLayerProject();
    Install(GetStrandelPath(GetTessaryApp()), RECORDER);
    // The layer tool leaves the files the import reads, from copies beside it.
    const std::string tool = GetLayerToolPath(GetTessaryApp());
    Install(tool, RECORDER + "cp \"$0\".out/* .\n");
    std::filesystem::create_directories(tool + ".out");
    WriteFile(tool + ".out/zmesh_tmp.zst", ZMesh({{3, 4.0}, {1, 0.5}, {2, 1.5}}));
    WriteFile(tool + ".out/geoX.in", testsupport::WithCrLf("line x loc=0.0 spacing=0.1\n"
                                                           "line y loc=0\n"
                                                           "lines x loc=9\n"
                                                           "line X loc=8\n"
                                                           "line x loc=2.5 spacing=0.1\n"));
    WriteFile(tool + ".out/fabrion_template.in",
              testsupport::WithCrLf("A\nB\n#more commands can follow...\nC\n"
                                    "#fabrion_mask tag=poly\nD\n#fabrion_mask tag=metal\nE\n"));
    const std::size_t undoSteps = document->undoHistory.Size();
    const std::size_t stepsBefore = document->steps.steps.size();

    EXPECT_TRUE(OnImportLayerFile(*document, 0));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0];
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1) + "\n";
    EXPECT_EQ(ReadFile(GetLayerToolPath(GetTessaryApp()) + ".args"),
              folder + "[" + projectFolder + "ts89ui1t6.layer]\n");
    EXPECT_EQ(Recorded(GetStrandelPath(GetTessaryApp())),
              folder + "[-m]\n[" + projectFolder + "]\n");

    float x0, x1, y0, y1;
    document->cutFile.GetXRange(x0, x1);
    document->cutFile.GetYRange(y0, y1);
    // x: the first and last "line x"; y: the lowest and the highest plane number.
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>({0, 2.5f, 0.5f, 4}));

    // Layers 1 and 3 were there: the masks become 4 and 5.
    std::vector<std::string> leading;
    for (std::size_t i = stepsBefore; i < document->steps.steps.size(); ++i)
        leading.push_back(document->steps.steps[i]->GetSourceText());
    EXPECT_EQ(leading, (std::vector<std::string>{"A", "B"}));
    const auto& layers = document->editedLayout.layers;
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers.at(4).name, "poly");
    EXPECT_EQ(layers.at(5).name, "metal");
    const auto texts = [](const CLayoutLayer& layer) {
        std::vector<std::string> lines;
        for (const auto* step : layer.steps.steps)
            lines.push_back(step->GetSourceText());
        return lines;
    };
    EXPECT_EQ(texts(layers.at(4)), (std::vector<std::string>{"#fabrion_mask tag=poly", "D"}));
    EXPECT_EQ(texts(layers.at(5)), (std::vector<std::string>{"#fabrion_mask tag=metal", "E"}));
    EXPECT_TRUE(document->IsModified());
    EXPECT_GT(document->undoHistory.Size(), undoSteps);
}

// A layer builder or layer tool that leaves its files and then fails or is killed has no
// result: nothing of them reaches the project, the import stops there, and the message says
// why with the end of the tool's log.
TEST_F(OutsideProgramsTest, AFailedImportToolImportsNothing) {
    MakeTwoLayerProject();
    document->cutFile.SetXRange(1, 2);
    document->cutFile.SetYRange(3, 4);
    document->SetModifiedFlag(false);
    WriteFile(Project("zmesh_tmp.zst"), ZMesh({{1, 0.5}, {2, 1.5}}));
    WriteFile(Project("geoX.in"), "line x loc=0\r\nline x loc=9\r\n");
    WriteFile(Project("fabrion_template.in"), "#fabrion_mask tag=poly\r\nD\r\n");
    const std::string builder = GetStrandelPath(GetTessaryApp());
    const std::string tool = GetLayerToolPath(GetTessaryApp());
    const struct {
        std::string failing, ending, reason;
    } cases[] = {
        {builder, "exit 1\n", "strandel exited with status 1"},
        {tool, "exit 1\n", "layer exited with status 1"},
        {tool, "kill -KILL $$\n", "layer was ended by signal 9 (Killed)"},
    };
    for (const auto& c : cases) {
        platform::ScriptedMessages failure;
        std::filesystem::remove(tool + ".args");
        Install(builder, RECORDER);
        Install(tool, RECORDER);
        Install(c.failing, RECORDER + "echo 'bad stack' >&2\n" + c.ending);
        EXPECT_FALSE(OnImportLayerFile(*document, 0));
        ASSERT_EQ(failure.Texts().size(), 1u) << c.reason;
        const std::string text = failure.Texts()[0];
        EXPECT_TRUE(text.starts_with("The " + c.failing + " failed; nothing was imported!\n"))
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(".log:\nbad stack"), std::string::npos) << text;
        // After a failed builder the layer tool is not run on its layer file.
        EXPECT_EQ(std::filesystem::exists(tool + ".args"), c.failing == tool) << c.reason;
    }
    ExpectNothingImported();
}

// Files an earlier import left in the folder are no result of this import: they are cleared
// before its tools run, so an import whose layer tool is missing or writes nothing (with or
// without the layer builder, whose absence is named and lets the layer tool run) changes
// nothing of the project; what the layer tool writes this time is read.
TEST_F(OutsideProgramsTest, AnImportReadsOnlyWhatItsToolsWroteThisTime) {
    MakeTwoLayerProject();
    document->cutFile.SetXRange(1, 2);
    document->cutFile.SetYRange(3, 4);
    document->SetModifiedFlag(false);
    const std::size_t steps = document->steps.steps.size();
    const auto plantEarlierImport = [&] {
        WriteFile(Project("ts89ui1t6.layer"), "an earlier builder's layers\n");
        WriteFile(Project("zmesh_tmp.zst"), ZMesh({{1, 0.5}, {2, 1.5}}));
        WriteFile(Project("geoX.in"), "line x loc=0\r\nline x loc=9\r\n");
        WriteFile(Project("fabrion_template.in"), "A\r\n#fabrion_mask tag=poly\r\nD\r\n");
    };
    const std::string builder = "Can not find " + GetStrandelPath(GetTessaryApp()) + "!";
    const std::string tool =
        "Can not find " + GetLayerToolPath(GetTessaryApp()) + "! Nothing was imported.";
    const struct {
        bool builder, tool;
        std::vector<std::string> messages;
    } cases[] = {
        {false, false, {builder, tool}},
        {true, false, {tool}},
        {false, true, {builder}}, // the layer tool runs, without a layer file
        {true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.builder) + std::to_string(c.tool));
        std::filesystem::remove(GetStrandelPath(GetTessaryApp()));
        std::filesystem::remove(GetLayerToolPath(GetTessaryApp()));
        if (c.builder)
            Install(GetStrandelPath(GetTessaryApp()), RECORDER);
        if (c.tool)
            Install(GetLayerToolPath(GetTessaryApp()), RECORDER);
        plantEarlierImport();
        platform::ScriptedMessages shown;
        EXPECT_FALSE(OnImportLayerFile(*document, 0));
        EXPECT_EQ(shown.Texts(), c.messages);
        ExpectNothingImported();
        EXPECT_EQ(document->steps.steps.size(), steps);
        if (c.tool) {
            EXPECT_EQ(Recorded(GetLayerToolPath(GetTessaryApp())),
                      projectFolder.substr(0, projectFolder.size() - 1) + "\n[" + projectFolder +
                          "ts89ui1t6.layer]\n");
        }
        for (const char* name :
             {"ts89ui1t6.layer", "zmesh_tmp.zst", "geoX.in", "fabrion_template.in"})
            EXPECT_FALSE(std::filesystem::exists(Project(name))) << name;
        std::filesystem::remove(GetLayerToolPath(GetTessaryApp()) + ".args");
    }

    // A layer tool that writes only the template: its template is read, and the ranges that
    // no file of this run gives are 0.
    Install(GetLayerToolPath(GetTessaryApp()),
            "printf '#fabrion_mask tag=new\\r\\nF\\r\\n' > fabrion_template.in\n");
    plantEarlierImport();
    std::filesystem::remove(Project("fabrion_template.in"));
    platform::ScriptedMessages shown;
    EXPECT_TRUE(OnImportLayerFile(*document, 0));
    EXPECT_TRUE(shown.Texts().empty()) << shown.Texts()[0];
    ASSERT_EQ(document->editedLayout.layers.size(), 3u);
    EXPECT_EQ(document->editedLayout.layers.rbegin()->second.name, "new");
    float x0, x1, y0, y1;
    document->cutFile.GetXRange(x0, x1);
    document->cutFile.GetYRange(y0, y1);
    EXPECT_EQ(std::vector<float>({x0, x1, y0, y1}), std::vector<float>(4, 0.0f));
}

// An earlier import's file that cannot be cleared (a folder, a link planted under its name)
// would pass for a result: the import runs no tool, says which file it is, and changes
// nothing; the link's target stays as it was.
TEST_F(OutsideProgramsTest, AnEarlierImportsFileThatCannotBeClearedStopsTheImport) {
    MakeTwoLayerProject();
    document->cutFile.SetXRange(1, 2);
    document->cutFile.SetYRange(3, 4);
    document->SetModifiedFlag(false);
    Install(GetStrandelPath(GetTessaryApp()), RECORDER);
    Install(GetLayerToolPath(GetTessaryApp()), RECORDER);
    WriteFile(Root() + "elsewhere.in", "#fabrion_mask tag=poly\r\n");
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link);
        std::filesystem::remove_all(Project("fabrion_template.in"));
        if (link)
            std::filesystem::create_symlink(Root() + "elsewhere.in",
                                            Project("fabrion_template.in"));
        else
            std::filesystem::create_directories(Project("fabrion_template.in"));
        platform::ScriptedMessages shown;
        EXPECT_FALSE(OnImportLayerFile(*document, 0));
        ASSERT_EQ(shown.Texts().size(), 1u);
        EXPECT_EQ(shown.Texts()[0], "Can not remove " + Project("fabrion_template.in") +
                                        ", which an earlier import left: it would be read as "
                                        "this import's result. Nothing was imported!");
        EXPECT_FALSE(std::filesystem::exists(GetLayerToolPath(GetTessaryApp()) + ".args"));
        ExpectNothingImported();
    }
    EXPECT_EQ(ReadFile(Root() + "elsewhere.in"), "#fabrion_mask tag=poly\r\n");
}

// A geometry or template file that is no regular file (a FIFO no program writes, a link to
// a device) is refused at once: the import neither waits nor reads without end, and
// changes nothing.
TEST_F(OutsideProgramsTest, ALayerImportFileThatIsNoRegularFileChangesNothing) {
    MakeTwoLayerProject();
    document->cutFile.SetXRange(1, 2);
    document->cutFile.SetYRange(3, 4);
    document->SetModifiedFlag(false);
    const std::string files = "printf 'line x loc=0\\r\\nline x loc=9\\r\\n' > geoX.in\n"
                              "printf '#fabrion_mask tag=poly\\r\\nD\\r\\n' > "
                              "fabrion_template.in\n";
    for (const std::string plant :
         {"rm geoX.in; mkfifo geoX.in\n",
          "rm fabrion_template.in; ln -s /dev/zero fabrion_template.in\n"}) {
        SCOPED_TRACE(plant);
        Install(GetLayerToolPath(GetTessaryApp()), files + plant);
        EXPECT_FALSE(OnImportLayerFile(*document, 0));
        ExpectNothingImported();
    }
}

TEST_F(OutsideProgramsTest, TemplateLinesBeforeTheFirstMaskAreLeadingSteps) {
    document->editedLayout.layers[1].SetLayerNumber(1);
    WriteFile(Project("fabrion_template.in"),
              "A\n#fabrion_mask\nB\n#more commands can follow...\n\n"
              "#fabrion_mask tag=x y\n" +
                  std::string(100000, 'z') + "\n");
    ASSERT_TRUE(ReadFabrionTemplate(*document, projectFolder));
    EXPECT_EQ(document->steps.steps.size(), 1u);
    const auto& layers = document->editedLayout.layers;
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers.at(2).name, "");
    EXPECT_EQ(layers.at(3).name, "x");
    // The mask line, B and the marker line; the empty line makes no step.
    EXPECT_GE(layers.at(2).steps.steps.size(), 3u);
    EXPECT_FALSE(ReadFabrionTemplate(*document, projectFolder + "missing/"));
}

TEST_F(OutsideProgramsTest, GarbageLeftByTheToolsGivesZeroRanges) {
    const std::string longLine(100000, 'x');
    struct Case {
        std::string geoX, zmesh;
    };
    const Case cases[] = {
        {"", ""},
        {"line x loc=nan\r\nline x loc=inf\r\n", ZMesh({{1, 0}}) + "z_structure &&\r\n"},
        {longLine + "\nline x\nline x loc=\n", longLine},
        {"line x loc=1e999\r\nline x loc=-1e999\r\n",
         "z_structure uniform_zseg_from=nan uniform_zseg_to=nan &&\r\nzseg_num=1\r\n"
         "z_structure uniform_zseg_from=inf uniform_zseg_to=inf &&\r\nzseg_num=2\r\n"},
    };
    for (const Case& c : cases) {
        WriteFile(Project("geoX.in"), c.geoX);
        WriteFile(Project("zmesh_tmp.zst"), c.zmesh);
        double xmin = 1, xmax = 1, ymin = 1, ymax = 1;
        ReadGeoXRange(projectFolder, xmin, xmax);
        ReadZmeshTmpRange(*document, projectFolder, ymin, ymax);
        EXPECT_EQ(std::vector<double>({xmin, xmax, ymin, ymax}), std::vector<double>(4, 0.0))
            << c.geoX.substr(0, 40);
    }
}

namespace {

// The z-segment view of mode 1: records the inputs it is given.
class CRecordingZSegmentView : public IGL2dView {
public:
    void ImportSegmentGeometry(int segment, const std::string& path) override {
        imported.push_back(std::to_string(segment) + " " + path);
    }
    void SetSegmentCount(int count) override { segmentCount = count; }
    void Redraw() override { ++redraws; }
    bool SaveStructureFiles(const std::string&) override { return false; }
    std::vector<std::string> imported;
    int segmentCount = -1;
    int redraws = 0;
};

} // namespace

TEST_F(OutsideProgramsTest, ModeOneLoadsTheSegmentInputsIntoTheZSegmentView) {
    MakeTwoLayerProject();
    CRecordingZSegmentView view;
    CModeOneViews views(&view);
    document->SetViews(&views);
    Install(GetStrandelPath(GetTessaryApp()), RECORDER);
    Install(GetLayerToolPath(GetTessaryApp()), RECORDER);
    WriteFile(Project("geo1.in"), "line x loc=0\r\n");
    WriteFile(Project("geo2.in"), "line x loc=0\r\n");
    WriteFile(Project("geo4.in"), "line x loc=0\r\n");
    WriteFile(Project("fabrion_template.in"), "#fabrion_mask tag=poly\r\n");
    // A layer tool that writes nothing: the template of an earlier import is gone, and the
    // folder's structure files are no result of this import.
    EXPECT_FALSE(OnImportLayerFile(*document, 1));
    EXPECT_TRUE(view.imported.empty());
    EXPECT_EQ(view.redraws, 0);
    EXPECT_FALSE(std::filesystem::exists(Project("fabrion_template.in")));
    // One that writes its template.
    Install(GetLayerToolPath(GetTessaryApp()),
            RECORDER + "printf '#fabrion_mask tag=poly\\r\\n' > fabrion_template.in\n");
    EXPECT_FALSE(OnImportLayerFile(*document, 1));
    document->SetViews(nullptr);
    EXPECT_EQ(view.imported,
              (std::vector<std::string>{"1 " + Project("geo1.in"), "2 " + Project("geo2.in")}));
    EXPECT_EQ(view.segmentCount, 2);
    EXPECT_EQ(view.redraws, 1);
    EXPECT_EQ(Recorded(GetStrandelPath(GetTessaryApp())),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n[-s]\n[" + projectFolder +
                  "]\n");
    // No layers come from the template in mode 1.
    EXPECT_EQ(document->editedLayout.layers.size(), 2u);
}
