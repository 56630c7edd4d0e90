// The "Cut into planes" run of the converter, with stand-in converters in the program folder.
#include "document_fixture.h"

#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "platform/folder_wait.h"
#include "tests/support/folder_entries.h"
#include "tests/support/folder_holder.h"
#include "tests/support/process_tree.h"
#include "tests/support/stopped_child.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::EndedProcess;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

const std::string STAND_IN_ZMESH = "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                                   "zplanes=1 zseg_num=1\r\n"
                                   "\r\n"
                                   "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                                   "zplanes=1 zseg_num=2\r\n";

// True when a file named PWN exists anywhere below `folder`.
bool HasPwnFile(const std::filesystem::path& folder) {
    const auto names = testsupport::NamesIn(folder, {.below = true});
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return std::filesystem::path(name).filename() == "PWN";
    });
}

} // namespace

TEST_F(DocumentTest, ConverterRunFeedsTheAnswersAndReadsThePlanes) {
    MakeTwoLayerProject("a;b");
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\n"
                            "ls > \"$0.seen\"\n"
                            "echo deck > chip_mask1.msk\n"
                            "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    // Old converter outputs, and files that only look like them.
    const std::string leftover = "zmesh.zst.oltrane-=k3x9q0z7a1.part";
    WriteFile(Project(leftover), "old");
    for (const char* name :
         {"layer1.dat", "layercut2.dat", "chip_mask1.msk", "geo3.in", "viewlayer.gnu",
          "cut_zsegment.txt", "layer3_ixz1.txt", "layer2.msh", "layer12_oxz.txt", "geoX.in",
          "layer3_2ixz1.txt", "layer12_10oxz4.txt", "fabrion_taper_label.txt", "fort.16",
          "fort.183", "fort.818", "layer3_2oxy1.msh"})
        WriteFile(Project(name), "old");
    for (const char* name :
         {"notes.dat", "other_mask1.msk", "my_layers.txt", "geometry.in", "layer_notes.txt",
          "chip_maskA.msk", "geo.in", "layer3_1ixz1.txt", "layer3_02oxz1.txt", "fort.17",
          "zmesh.zst.oltrane-x.part", "zmesh.zst.part", "fabrion_taper_label.txt.bak",
          "zmesh.zst.oltrane-2024.part"})
        WriteFile(Project(name), "user file");
    const std::string canary = root.Text() + "canary.dat";
    WriteFile(canary, "keep me");
    std::filesystem::remove(Project("temp.in"));

    document->RunOltrane(document->cutFile, false);

    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(ReadFile(programFolder + "oltrane.stdin"), "chip.cut\r\nn\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(ReadFile(programFolder + "oltrane.pwd"),
              projectFolder.substr(0, projectFolder.size() - 1) + "\n");
    const std::string seen = ReadFile(programFolder + "oltrane.seen");
    for (const char* name :
         {"layer1.dat", "layercut2.dat", "chip_mask1.msk", "geo3.in", "viewlayer.gnu",
          "cut_zsegment.txt", "layer3_ixz1.txt", "layer2.msh", "layer12_oxz.txt", "geoX.in",
          "layer3_2ixz1.txt", "layer12_10oxz4.txt", "fabrion_taper_label.txt", "fort.16",
          "fort.183", "fort.818", "layer3_2oxy1.msh"})
        EXPECT_EQ(seen.find(std::string(name) + "\n"), std::string::npos) << name;
    EXPECT_EQ(seen.find(leftover + "\n"), std::string::npos);
    EXPECT_NE(seen.find("temp.in"), std::string::npos);
    for (const char* name :
         {"notes.dat", "other_mask1.msk", "my_layers.txt", "geometry.in", "layer_notes.txt",
          "chip_maskA.msk", "geo.in", "layer3_1ixz1.txt", "layer3_02oxz1.txt", "fort.17",
          "zmesh.zst.oltrane-x.part", "zmesh.zst.part", "fabrion_taper_label.txt.bak",
          "zmesh.zst.oltrane-2024.part"})
        EXPECT_EQ(ReadProject(name), "user file") << name;
    EXPECT_EQ(ReadFile(canary), "keep me");
    EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
    EXPECT_FALSE(HasPwnFile(root.Path()));
    EXPECT_FALSE(std::filesystem::exists("PWN"));

    ASSERT_EQ(document->cutPlanes.lines.size(), 1u);
    ASSERT_EQ(document->cutPlanes.lines[0].segments.size(), 2u);
    EXPECT_EQ(document->cutPlanes.lines[0].segments[1].plane, 2);
    // The layer name with ";" stays one statement of the deck.
    EXPECT_NE(ReadProject("temp.in").find("\r\n#3_a;b\r\n"), std::string::npos);
}

TEST_F(DocumentTest, ConverterThatWritesNothingIsReported) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    document->RunOltrane(document->cutFile, false);
    ASSERT_EQ(document->cutPlanes.lines.size(), 1u);

    // It ends well, having put only its record in place (the same as the run before), which
    // stays: the window cannot prove which files its converter placed.
    WriteProgram("oltrane", "cat > /dev/null\n");
    testsupport::Entries before = testsupport::EntriesIn(projectFolder);
    before.erase("zmesh.zst");
    document->RunOltrane(document->cutFile, false);

    EXPECT_EQ(
        messages.Texts(),
        std::vector<std::string>{"The oltrane.exe runs incorrectly,please check and run again!"});
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    // The planes of the last good run are no result of this one.
    EXPECT_TRUE(document->cutPlanes.lines.empty());
    EXPECT_FALSE(document->HasCutResults());
}

TEST_F(DocumentTest, ConverterRunNeedsAProjectAndAProgram) {
    document->RunOltrane(document->cutFile, false);
    EXPECT_TRUE(messages.Texts().empty());

    MakeTwoLayerProject();
    document->RunOltrane(document->cutFile, false); // no oltrane in the program folder
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The oltrane.exe runs incorrectly,please check and run again!\n\nThe last "
                  "lines of " +
                  Project("oltrane.log") + ":\noltrane could not be started: cannot start " +
                  programFolder + "oltrane: No such file or directory"});
    EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
}

TEST_F(DocumentTest, Varnel2dGetsItsThirteenAnswers) {
    WriteProgram("varnel2d", "cat > \"$0.stdin\"\npwd > \"$0.pwd\"\nls > \"$0.seen\"\n"
                             "printf 'x 0 spacing=0.5\\n' > geoX.in\n");
    CMeshBlock block;
    const char* values[] = {"oxide", "5", "2", "10", "0.3", "1 2.5", "12",  "0.25",  "0.5",
                            "1",     "2", "",  "",   "",    "7.5",   "0.1", "boron", "1e15"};
    for (int slot = 0; slot < CMeshBlock::SLOT_COUNT; ++slot)
        block.texts[slot] = values[slot];
    block.texts[CMeshBlock::MATERIAL] = "oxide\nsilicon"; // a line break cannot shift the answers
    WriteFile(Project("geoX.in"), "old deck");
    // Names taken by a link and a file are passed over: nothing goes where the link points.
    std::filesystem::create_directory(root.Text() + "elsewhere");
    std::filesystem::create_directory_symlink(root.Text() + "elsewhere", Project("varnel2d_run1"));
    WriteFile(Project("varnel2d_run2"), "a file\n");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, projectFolder, "temp"), "x 0 spacing=0.5\n");
    EXPECT_TRUE(std::filesystem::is_empty(root.Text() + "elsewhere"));
    EXPECT_EQ(ReadFile(programFolder + "varnel2d.stdin"),
              "oxide silicon\r\n5\r\n2\r\n10\r\n0.3\r\n1 2.5\r\n12\r\n0.25\r\n0.5\r\n1\r\n2\r\n"
              "temp\r\n\r\n");
    // It ran in a folder of its own inside the project folder, with its answers there; the
    // folder is gone and the project's files are as they were.
    std::string pwd = ReadFile(programFolder + "varnel2d.pwd");
    if (!pwd.empty() && pwd.back() == '\n')
        pwd.pop_back();
    const std::filesystem::path ranIn = pwd;
    EXPECT_EQ(ranIn.string(), Project("varnel2d_run3"));
    EXPECT_EQ(ReadFile(programFolder + "varnel2d.seen"), "screen_input_2d.txt\n");
    EXPECT_FALSE(std::filesystem::exists(ranIn));
    EXPECT_FALSE(std::filesystem::exists(Project("screen_input_2d.txt")));
    EXPECT_EQ(ReadProject("geoX.in"), "old deck");

    // A run that writes nothing is seen as failed, also with an old geoX.in in the folder.
    WriteProgram("varnel2d", "cat > /dev/null\n");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, projectFolder, "temp"), "");
    EXPECT_EQ(GetTessaryApp().RunVarnel2d(block, root.Text() + "missing/", "temp"), "");
    EXPECT_FALSE(std::filesystem::exists(root.Text() + "missing/"));
}

TEST_F(DocumentTest, MaterialsFromTheKeywordFileOrTheFallbackList) {
    EXPECT_EQ(document->materials, (tessaryStringArray{"silicon", "oxide", "oxynitr", "nitride",
                                                       "poly", "photores", "alumin", "gaas"}));
    // The keyword file lies two folders above the program folder.
    const std::string deep = root.Text() + "a/b/c/";
    std::filesystem::create_directories(deep);
    WriteFile(root.Text() + "a/fabrion.key",
              "card deposit {\r\n boolean silicon;\r\n boolean gan;}");
    GetTessaryApp().SetExeDir(deep);
    CKORVEXDoc withKeys{GetTessaryApp()};
    EXPECT_EQ(withKeys.materials, (tessaryStringArray{"silicon", "gan"}));
    EXPECT_EQ(GetTessaryApp().GetProductsRootDir(), root.Text());
}

TEST_F(DocumentTest, AFailedConverterRunIsReportedWithWhatTheConverterPrinted) {
    MakeTwoLayerProject();
    WriteProgram("oltrane", "cat > /dev/null\necho ' reading chip.cut'\n"
                            "echo ' Internal classification error 1988'\n"
                            "echo '   too few classes allocated' >&2\nexit 1\n");
    document->RunOltrane(document->cutFile, false);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "The oltrane.exe runs incorrectly,please check and run again!\n\nThe last "
                  "lines of " +
                  Project("oltrane.log") +
                  ":\n reading chip.cut\n Internal classification error 1988\n"
                  "   too few classes allocated\noltrane exited with status 1"});
    // The log stays beside the results until the next run replaces it.
    EXPECT_NE(ReadProject("oltrane.log").find("too few classes"), std::string::npos);
}

namespace {

// A stand-in converter that leaves a complete set of results, then ends as `end` says.
std::string ConverterThatEnds(const std::string& end) {
    return "cat > /dev/null\n"
           "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n"
           "printf ' plot \"cut_zsegment.txt\" w lp, \\\\\\r\\n \"layer1.dat\" w l lw 3\\r\\n'"
           " > viewlayer.gnu\n"
           "printf '0 0\\r\\n4 0\\r\\n4 2.5\\r\\n\\r\\n' > layer1.dat\n"
           "echo label > fabrion_taper_label.txt\n"
           "echo 'mask segm=1' > chip_mask1.msk\n" +
           end;
}

} // namespace

// A run that was killed or exited non-zero failed, whatever it left: it is reported, the
// planes of the good run before are forgotten, and nothing can edit them into a zmesh.zst
// afterwards. The files in the folder stay as they are: the window cannot prove which of them
// its converter put there, rather than another process meanwhile. A finished set (its plot
// script, put in place last, standing) is said to stay.
TEST_F(DocumentTest, AKilledOrFailingConverterLeavesNoResultWhateverItWrote) {
    struct Case {
        const char* name;
        const char* end;
        const char* reason;
        bool finishedSetStays;
    };
    const Case cases[] = {
        {"exit 1 after a complete set", "exit 1\n", "oltrane exited with status 1", true},
        {"killed after a complete set", "kill -9 $$\n", "oltrane was ended by signal 9 (Killed)",
         true},
        {"killed on its last rename",
         "mv viewlayer.gnu \"viewlayer.gnu.oltrane-=k3x9q0z7a1.part\"\nkill -9 $$\n",
         "oltrane was ended by signal 9 (Killed)", false},
    };
    MakeTwoLayerProject();
    CMeshSegment segment;
    segment.block.from = 0;
    segment.block.to = 10;
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
    document->meshSegments.push_back(segment);
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProgram("oltrane", ConverterThatEnds(""));
        ASSERT_TRUE(document->RunOltrane(document->cutFile, false));
        ASSERT_TRUE(document->HasCutResults());
        ASSERT_EQ(document->resultLayout.layers.size(), 1u);
        ASSERT_TRUE(std::filesystem::exists(Project("geo1.in")));
        const std::size_t shown = messages.Texts().size();

        WriteProgram("oltrane", ConverterThatEnds(c.end));
        EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
        ASSERT_EQ(messages.Texts().size(), shown + 1);
        const std::string message = messages.Texts().back();
        EXPECT_TRUE(
            message.starts_with("The oltrane.exe runs incorrectly,please check and run again!"));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(message.ends_with(" meanwhile, is left as it is."), c.finishedSetStays)
            << message;
        const std::set<std::string> kept{
            "chip.cut",      "chip_polygon.txt", "chip.gds",   "temp.in",
            "oltrane.log",   "zmesh.zst",        "layer1.dat", "fabrion_taper_label.txt",
            "chip_mask1.msk"};
        const std::set<std::string> left = testsupport::NamesIn(projectFolder);
        // The plot script under its name, or the name the run gave it before its kill.
        std::set<std::string> others = left;
        EXPECT_EQ(
            std::erase_if(
                others, [](const std::string& name) { return name.starts_with("viewlayer.gnu"); }),
            1u);
        EXPECT_EQ(others, kept);
        EXPECT_TRUE(document->cutPlanes.lines.empty());
        EXPECT_TRUE(document->resultLayout.layers.empty());
        EXPECT_FALSE(document->HasCutResults());

        // "Z planes" OK and the segmented mesh's decks find nothing to edit, and say so.
        EXPECT_FALSE(document->WriteKeptPlaneFiles());
        ASSERT_EQ(messages.Texts().size(), shown + 2);
        EXPECT_NE(messages.Texts().back().find("no complete conversion"), std::string::npos);
        EXPECT_EQ(testsupport::NamesIn(projectFolder), left);
        document->WriteGeoInputs();
        EXPECT_FALSE(std::filesystem::exists(Project("geo1.in")));
    }
}

// Planes read once but whose zmesh.zst is gone are no result either: "Z planes" refuses and
// the segmented mesh writes no geometry deck for them, each with a message.
TEST_F(DocumentTest, PlanesWithoutTheirZmeshAreNotEdited) {
    MakeTwoLayerProject();
    WriteFile(Project("zmesh.zst"), STAND_IN_ZMESH);
    RecordConversion();
    document->ReloadCutResults();
    ASSERT_TRUE(document->HasCutResults());
    std::filesystem::remove(Project("zmesh.zst"));
    EXPECT_FALSE(document->HasCutResults());
    CMeshSegment segment;
    segment.block.to = 10;
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
    document->meshSegments.push_back(segment);

    EXPECT_FALSE(document->WriteKeptPlaneFiles());
    document->WriteGeoInputs();
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "The project has no complete conversion: " + Project("zmesh.zst") +
                      " is missing or was not read. Please run \"3D save and cut\" first! The "
                      "z planes were not applied; the project files are as they were.",
                  "The geometry decks geo*.in were not written: the project has no complete "
                  "conversion (" +
                      Project("zmesh.zst") + " is missing). \"3D save and cut\" writes them."}));
    for (const char* name : {"zmesh.zst", "geo1.in", "geo2.in"})
        EXPECT_FALSE(std::filesystem::exists(Project(name))) << name;
}

// The answers cannot be written: the message keeps its words and adds the folder and what
// stands in the file's place; that folder stays, and so do the earlier results, shown as
// they were.
TEST_F(DocumentTest, AnswersThatCannotBeWrittenSayWhere) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "echo run >> \"$0.runs\"\n"
                            "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n");
    ASSERT_TRUE(document->RunOltrane(document->cutFile, false));
    std::filesystem::create_directory(Project("inp.txt"));

    EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with(
        "Generate input file error!\n\nThe converter's answer file inp.txt cannot be written "
        "in the folder " +
        projectFolder + ": a file of that name is there already, a folder of yours, "))
        << messages.Texts()[0];
    EXPECT_TRUE(std::filesystem::is_directory(Project("inp.txt")));
    EXPECT_EQ(ReadFile(programFolder + "oltrane.runs"), "run\n");
    EXPECT_TRUE(std::filesystem::exists(Project("zmesh.zst")));
    EXPECT_FALSE(document->cutPlanes.lines.empty());
}

// "3D save and cut" clears earlier results, but of other runs' temporaries only the leftover
// of an ended run of its own user, with one name, of a result the converter writes, and
// only while no live run marks the folder: another user's, a hard link's, a name of no
// result and a name with no run's token stay as they are.
TEST_F(DocumentTest, TheConverterRunTouchesNoFileOfAnotherRunUserOrProcess) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", ConverterThatEnds(""));
    const std::string leftover = "layer1.dat.oltrane-=k3x9q0z7a1.part";
    const std::string another = "zmesh.zst.oltrane-=a1b2c3d4e5.part";
    std::vector<std::string> kept = {
        "layer2.dat.oltrane-=k3x9q0z7a1.part", // a hard link
        "notes.txt.oltrane-=k3x9q0z7a1.part",  // of no result
        // A user's files, with no run's token: a process id as earlier builds put there is a
        // number the user may have given as well.
        "zmesh.zst.oltrane-0.part",
        "layer1.dat.oltrane-00.part",
        "viewlayer.gnu.oltrane-backup0001.part",
        "layer1.dat.oltrane-" + std::to_string(EndedProcess()) + ".part",
        "zmesh.zst.oltrane-2024.part",
    };
    WriteFile(root.Text() + "thesis.txt", "the user's thesis");
    std::filesystem::create_hard_link(root.Text() + "thesis.txt", Project(kept[0]));
    for (std::size_t i = 1; i < kept.size(); ++i)
        WriteFile(Project(kept[i]), "kept");
    if (::geteuid() == 0) {
        kept.push_back("viewlayer.gnu.oltrane-=k3x9q0z7a1.part"); // another user's
        WriteFile(Project(kept.back()), "another user's");
        ASSERT_EQ(::chown(Project(kept.back()).c_str(), 65534, 65534), 0);
    }
    auto contents = [&] {
        std::vector<std::string> found;
        for (const std::string& name : kept)
            found.push_back(ReadProject(name));
        return found;
    };
    const auto before = contents();

    // A live run marks the folder (whatever PID namespace it runs in): even the ended
    // run's leftover stays.
    WriteFile(Project(leftover), "left");
    WriteFile(Project(another), "left");
    testsupport::FolderHolder marking(projectFolder, 0);
    EXPECT_EQ(document->DeleteOltraneOutputs(), "");
    EXPECT_EQ(ReadProject(leftover), "left");
    EXPECT_EQ(ReadProject(another), "left");
    marking.Release();

    EXPECT_TRUE(document->RunOltrane(document->cutFile, false));
    EXPECT_FALSE(std::filesystem::exists(Project(leftover)));
    EXPECT_FALSE(std::filesystem::exists(Project(another)));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(testsupport::ReadFile(root.Text() + "thesis.txt"), "the user's thesis");
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
}

// A console run that holds the folder while it puts its results in place: "3D save and
// cut" waits for it through the window's wait, and when the run holds it past the bound,
// clears nothing, runs no converter and says why; the results shown are still the folder's.
TEST_F(DocumentTest, TheConverterRunWaitsForARunPuttingItsResultsInPlace) {
    MakeTwoLayerProject();
    WriteFile(programFolder + "zmesh.zst", STAND_IN_ZMESH);
    WriteProgram("oltrane", "echo run >> \"$0.runs\"\n" + ConverterThatEnds(""));
    ASSERT_TRUE(document->RunOltrane(document->cutFile, false));
    const std::string zmesh = ReadProject("zmesh.zst");
    testsupport::FolderHolder run(projectFolder, LOCK_EX);
    testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "300");
    platform::ScriptedFolderWaits waits;
    EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
    ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
    run.Release();
    ASSERT_EQ(waits.Texts().size(), 1u);
    EXPECT_NE(waits.Texts()[0].find("Waiting for another run"), std::string::npos);
    const auto texts = messages.Texts();
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("too long"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("The converter was not run"), std::string::npos) << texts[0];
    EXPECT_EQ(ReadProject("zmesh.zst"), zmesh);
    EXPECT_EQ(testsupport::ReadFile(programFolder + "oltrane.runs"), "run\n");
    EXPECT_FALSE(std::filesystem::exists(Project("inp.txt")));
    EXPECT_TRUE(document->HasCutResults());
}

// A project saved for the first time into a folder that holds another project's set is told
// once whose set it is, shows none of it, and "Z planes" refuses to touch it.
TEST_F(DocumentTest, AFirstSaveBesideAnotherProjectsSetSaysWhoseItIs) {
    WriteFile(Project("zmesh.zst"), STAND_IN_ZMESH);
    testsupport::WriteSourceRecord(Project("other.cut"), "other_mask");
    MakeTwoLayerProject();
    ASSERT_EQ(messages.Texts().size(), 1u);
    const std::string reason = "The converter's results in " + projectFolder +
                               " are another project's: they were converted from " +
                               Project("other.cut");
    EXPECT_TRUE(messages.Texts()[0].starts_with(reason + ".\n\n")) << messages.Texts()[0];
    EXPECT_FALSE(document->HasCutResults());
    EXPECT_FALSE(document->WriteKeptPlaneFiles());
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_TRUE(messages.Texts()[1].starts_with(reason + "!")) << messages.Texts()[1];
    EXPECT_EQ(ReadProject("zmesh.zst"), STAND_IN_ZMESH);
}

// The project folder moved away (and a new one made at its name) once the clearing before a
// conversion holds its lock: the earlier set and an ended run's leftover go from the folder it
// holds, and nothing in the new folder is touched.
TEST_F(DocumentTest, TheClearingOfAMovedFolderEndsInTheFolderItHolds) {
    MakeTwoLayerProject();
    const std::string leftover = "zmesh.zst.oltrane-=k3x9q0z7a1.part";
    const std::vector<std::string> earlier = {"zmesh.zst", "viewlayer.gnu", "layer1.dat", leftover};
    for (const std::string& name : earlier)
        WriteFile(Project(name), "earlier");
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    const std::string moved = folder + "-moved/";
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_CLEARING_REMOVAL", 1,
        [&] { return document->DeleteOltraneOutputs().empty(); },
        [&] {
            std::filesystem::rename(folder, moved);
            std::filesystem::create_directory(folder);
            for (const std::string& name : earlier)
                WriteFile(Project(name), "new folder's");
        });
    EXPECT_EQ(status, 0);
    for (const std::string& name : earlier) {
        EXPECT_FALSE(std::filesystem::exists(moved + name)) << name;
        EXPECT_EQ(ReadProject(name), "new folder's") << name;
    }
    EXPECT_EQ(testsupport::NamesIn(projectFolder),
              std::set<std::string>(earlier.begin(), earlier.end()));
}
