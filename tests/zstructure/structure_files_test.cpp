// The structure files of application mode 1 with a stand-in Cartavel that records its
// answers: zmesh.zst byte for byte, the geometry decks with their doping, the failure
// texts, what a failed check leaves alone, what a failed or killed save leaves, and reading
// decks back into the blocks.
#include "app/model/program_constants.h"
#include "app/zstructure/cartavel_run.h"
#include "app/zstructure/deck_number.h"
#include "app/zstructure/zst_files.h"
#include "platform/test_hooks.h"

#include "tests/document/document_fixture.h"
#include "tests/support/folder_entries.h"
#include "tests/support/mode_one_views.h"
#include "tests/support/stopped_child.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Lets an editor run without a window or document: the calls do nothing, and HasDocument says no.
class NoHost : public IZstEditorHost {
public:
    bool HasDocument() const override { return false; }
    void SetModified() override {}
    void ShowSection(double, double) override {}
    void Invalidate() override {}
    void ShowRulerIfHidden() override {}
};

// Answers each request as Cancel would, so the editor gets no block from it. Tests that need a
// block from a command use AcceptingSheet instead.
class NoSheet : public IBlockSheet {
public:
    bool Run(const BlockSheetRequest&, CDataBlock&) override { return false; }
};

// The sheet's OK on what the command put into the edited block, with a material.
class AcceptingSheet : public IBlockSheet {
public:
    // Fills in just enough for the block to be saved. Two planes and a ratio of 1.0 show up later
    // as "zplanes=2" and "mesh_ratio=1.000000" in zmesh.zst.
    bool Run(const BlockSheetRequest&, CDataBlock& edited) override {
        edited.material.bulkName = "gaas";
        edited.geometry.thickness = 1.5;
        edited.geometry.planeNumber = 2;
        edited.geometry.meshRatio = 1.0;
        return true;
    }
};

// Sets the values that go into zmesh.zst and the material name, and leaves the rest of the
// geometry at its defaults. The gap is a member of the block itself, not of its geometry, and is
// written as taper_length.
CDataBlock Block(double thickness, float gap, int planes, double meshRatio,
                 const std::string& material = "gaas") {
    CDataBlock block;
    block.geometry.thickness = thickness;
    block.gap = gap;
    block.geometry.planeNumber = planes;
    block.geometry.meshRatio = meshRatio;
    block.material.bulkName = material;
    return block;
}

// A stand-in Cartavel: keeps its standard input and working folder in the record folder
// (one file per run) and leaves a geoX.in of `deck` in its working folder.
const std::string DECK = "line x loc=0 tag=lft\r\nline x loc=3 tag=rht\r\n"
                         "region silicon xlo=lft xhi=rht ylo=top yhi=bot   \r\nend\r\n";

// Sets up a project folder, a scripted Cartavel and an editor with one face and one column, over
// which the structure files are saved and imported. The editor and the save code share the global
// ZSEG_ state, so a structure is the editor's lists together with those globals, and SetStructure
// sets both.
class StructureFilesTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The records lie beside the project and program folders, so they do not disturb the
        // checks of what those folders contain. The path must be set before InstallCartavel, which
        // writes it into the script.
        records = root.Text() + "records/";
        std::filesystem::create_directories(records);
        WriteFile(root / "deck.txt", DECK);
        InstallCartavel("cp '" + root.Text() + "deck.txt' geoX.in\n");
        // RunCartavel takes its project folder from the document's path and not from the target it
        // is given, so the document needs a path in the project folder.
        document->SetPathName(Project("chip.cut"), false);
    }

    // The editing state is the program's own: the next tests find it as at start.
    void TearDown() override {
        // The three work objects are globals too and would carry a block, column or face into the
        // next test.
        ZSEG_MODEL_STATE = CZstModelState();
        ZSEG_WORK_BLOCK = CDataBlock();
        ZSEG_WORK_COLUMN = CZstColumn();
        ZSEG_WORK_FACE = CZstFace();
        DocumentTest::TearDown();
    }

    // Writes a shell script that numbers its run by the files already recorded, counted before its
    // own file is created: the first run writes run0.txt. The file holds all of standard input and
    // then the working folder in brackets. The text in `making` runs after that, so it can use $n
    // and read the record just written. Installing another script does not clear the records, so
    // the numbers go on.
    void InstallCartavel(const std::string& making) {
        WriteProgram("Cartavel", "n=$(ls '" + records +
                                     "' | wc -l)\n"
                                     "{ cat; echo \"[$(pwd)]\"; } > '" +
                                     records + "'run$n.txt\n" + making);
    }

    // Runs count from 0 in the order of the blocks, so run 1 holds the answers for the second
    // segment.
    std::string Recorded(int run) const {
        return ReadFile(records + "run" + std::to_string(run) + ".txt");
    }
    std::size_t RunCount() const { return testsupport::EntriesIn(records).size(); }

    // One face with one column of these blocks.
    void SetStructure(const std::vector<CDataBlock>& blocks) {
        // Starts from a fresh state, so nothing of an earlier structure in the same test remains.
        ZSEG_MODEL_STATE = CZstModelState();
        // currentFace counts from 1, and faceCount is what the save checks, not the length of the
        // face list.
        ZSEG_MODEL_STATE.faceCount = ZSEG_MODEL_STATE.currentFace = 1;
        editor.faces.assign(1, CZstFace());
        editor.faces[0].columns.assign(1, CZstColumn());
        editor.faces[0].columnCount = 1;
        editor.faces[0].columns[0].blocks = blocks;
        // The counts are kept beside the vectors and have to be set with them; the save goes by
        // the count.
        editor.faces[0].columns[0].blockCount = static_cast<int>(blocks.size());
        // The data-block array mirrors the blocks. A save refuses a structure whose array has
        // another length than the block count.
        editor.SyncDataBlockArray();
    }

    std::string records;
    // The order of these members matters: the editor refers to host and sheet, and files refers to
    // the editor, so each must exist before the one that uses it.
    NoHost host;
    NoSheet sheet;
    CZstEditor editor{host, sheet};
    CZstStructureFiles files{editor, GetTessaryApp()};
};

TEST_F(StructureFilesTest, OneBlockGivesTheTwelveLinesAndItsDeck) {
    // The gap of 0.2 does not reach the file: the last segment has nothing above it to taper to,
    // so its taper_length is written as 0.000000.
    SetStructure({Block(1.5, 0.2f, 2, 1.0, "algaas")});
    ASSERT_TRUE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_EQ(ReadProject("zmesh.zst"),
              "begin_zst\r\n"
              "3d_solution_method 3d_flow=yes\r\n"
              "z_structure uniform_length=1.5 taper_length=0.000000 &&\r\n"
              "zplanes=2 zseg_num=1 mesh_ratio=1.000000\r\n"
              "$\r\n"
              "load_mesh mesh_inf=f1.msh zseg_num=1\r\n"
              "$\r\n"
              "$Please do not modify these settings\r\n"
              "$-----------------------------------\r\n"
              "output sol_outf=tmp.out\r\n"
              "export_3dgeo   file=h_cvd.3dgeo\r\n"
              "end_zst\r\n");
    // A block with default geometry has no doping, so the deck arrives byte for byte as Cartavel
    // left it.
    EXPECT_EQ(ReadProject("geo1.in"), DECK);
    EXPECT_TRUE(messages.Texts().empty());
    // The answers name the block's material; the run happened in a folder of its own that
    // is gone, and the program folder holds nothing but the program.
    const std::string answers = Recorded(0);
    // The first answer is the block's label, or the name of its bulk material when the label is
    // empty, as it is here.
    EXPECT_EQ(answers.substr(0, answers.find("\r\n")), "algaas");
    // Takes the working folder from between the brackets that the script wrote after the answers.
    const std::string runFolder = answers.substr(answers.find('[') + 1);
    EXPECT_FALSE(std::filesystem::exists(runFolder.substr(0, runFolder.find(']'))));
    EXPECT_EQ(testsupport::EntriesIn(programFolder).size(), 1u);
}

TEST_F(StructureFilesTest, ThreeBlocksReplaceEveryOldDeckByName) {
    CDataBlock labelled = Block(0.125, 0.5f, 7, 0.8, "inp");
    labelled.material.label = "cladding";
    // The middle block alone has a label. The gaps of the first two are written, while the 0.3 of
    // the last one becomes 0.000000.
    SetStructure({Block(2.0, 0.2f, 3, 1.0), labelled, Block(1, 0.3f, 1, 2.5)});
    for (const char* name :
         {"geo1.in", "geo7.in", "geo12.in", "geoX.in", "geo_a.in", "mygeo1.in", "geo1.in.bak"})
        WriteFile(Project(name), "old\r\n");
    ASSERT_TRUE(files.SaveStructureFiles(Project("chip.cut")));

    const std::string zst = ReadProject("zmesh.zst");
    // One block gives 12 lines, and each further one adds two z_structure lines and one load_mesh
    // line: 12 + 2 * 3 = 18.
    EXPECT_EQ(std::count(zst.begin(), zst.end(), '\n'), 18);
    EXPECT_NE(zst.find("z_structure uniform_length=2 taper_length=0.200000 &&\r\n"
                       "zplanes=3 zseg_num=1 mesh_ratio=1.000000\r\n"
                       "z_structure uniform_length=0.125 taper_length=0.500000 &&\r\n"
                       "zplanes=7 zseg_num=2 mesh_ratio=0.800000\r\n"
                       "z_structure uniform_length=1 taper_length=0.000000 &&\r\n"
                       "zplanes=1 zseg_num=3 mesh_ratio=2.500000\r\n$\r\n"
                       "load_mesh mesh_inf=f1.msh zseg_num=1\r\n"
                       "load_mesh mesh_inf=f2.msh zseg_num=2\r\n"
                       "load_mesh mesh_inf=f3.msh zseg_num=3\r\n$\r\n"),
              std::string::npos)
        << zst;
    for (const char* name : {"geo1.in", "geo2.in", "geo3.in"})
        EXPECT_EQ(ReadProject(name), DECK) << name;
    // Decks with numbers beyond the new count go, since they would belong to no segment of the new
    // zmesh.zst.
    EXPECT_FALSE(std::filesystem::exists(Project("geo7.in")));
    EXPECT_FALSE(std::filesystem::exists(Project("geo12.in")));
    // A deck's name is "geo", digits and ".in" and nothing else. Names that merely resemble it
    // stay, including a geoX.in in the project folder, because the run writes its own geoX.in in a
    // separate folder.
    for (const char* name : {"geoX.in", "geo_a.in", "mygeo1.in", "geo1.in.bak"})
        EXPECT_EQ(ReadProject(name), "old\r\n") << name;
    ASSERT_EQ(RunCount(), 3u);
    // The label takes precedence over the material name "inp".
    EXPECT_EQ(Recorded(1).substr(0, 10), "cladding\r\n");
    EXPECT_EQ(Recorded(2).substr(0, 5), "gaas\r");
}

TEST_F(StructureFilesTest, FailedChecksLeaveTheOldFiles) {
    struct Case {
        const char* title;
        // Spoils one thing in a structure that would otherwise pass, so the message can come from
        // that check alone.
        std::function<void(CZstEditor&)> shape;
        std::string path;
        std::vector<std::string> messages;
    };
    const std::string project = Project("chip.cut");
    const std::vector<Case> cases = {
        {"no face",
         [](CZstEditor& e) {
             e.faces.clear();
             ZSEG_MODEL_STATE.faceCount = 0;
         },
         project,
         {"face num is not 1, please set zst layer info.!"}},
        {"two faces",
         [](CZstEditor& e) {
             // The list alone would not be enough: it may hold a spare face, and faceCount tells
             // how many are in use.
             e.faces.push_back(e.faces[0]);
             ZSEG_MODEL_STATE.faceCount = 2;
         },
         project,
         {"face num is not 1, please set zst layer info.!"}},
        {"two columns",
         [](CZstEditor& e) {
             e.faces[0].columns.push_back(e.faces[0].columns[0]);
             e.faces[0].columnCount = 2;
         },
         project,
         {"column num is not 1, please set zst layer info.!"}},
        {"no block",
         [](CZstEditor& e) { e.faces[0].columns[0].blockCount = 0; },
         project,
         {"layer num is less than 1, please set zst layer info.!"}},
        {"path in the root", [](CZstEditor&) {}, "/chip.cut", {"zmesh.zst path is error!\n"}},
        {"path without folder", [](CZstEditor&) {}, "chip.cut", {"zmesh.zst path is error!\n"}},
        {"data-block array out of step",
         [](CZstEditor& e) { e.dataBlocks.records.pop_back(); },
         project,
         {"Data block array is not equ max_layernum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Builds the valid two-block structure again for each case, because the case before has
        // changed both the editor and the global state.
        SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1)});
        c.shape(editor);
        // Old files are put in place so that a save which touched them before its checks were
        // through would show.
        WriteFile(Project("zmesh.zst"), "old zst\r\n");
        WriteFile(Project("geo1.in"), "old deck\r\n");
        platform::ScriptedMessages caseMessages;
        EXPECT_FALSE(files.SaveStructureFiles(c.path));
        EXPECT_EQ(caseMessages.Texts(), c.messages);
        EXPECT_EQ(ReadProject("zmesh.zst"), "old zst\r\n");
        EXPECT_EQ(ReadProject("geo1.in"), "old deck\r\n");
        // The checks all come before the first Cartavel run, so a refused structure costs no run
        // either.
        EXPECT_EQ(RunCount(), 0u);
    }
}

TEST_F(StructureFilesTest, StructureOfTheEditorsOwnCommandsSaves) {
    ZSEG_MODEL_STATE = CZstModelState();
    // This test builds its structure with the editor's commands instead of SetStructure, which
    // shows that what they leave in the lists, counts and globals passes the save's checks.
    AcceptingSheet accepting;
    CZstEditor made{host, accepting};
    ASSERT_TRUE(made.Execute(ID_ZSEG_NEW));
    ASSERT_EQ(made.faces.size(), 2u); // the list holds a spare face beside the one in use
    // Adding needs a selected block as its reference; this picks the first block of the first
    // column of the first face.
    made.SelectBlock(0, 0, 0);
    ASSERT_TRUE(made.Execute(ID_ZSEG_ADD_NEW));
    ASSERT_EQ(made.faces[0].columns[0].blockCount, 2);

    // The fixture's own files object is bound to the fixture's editor, so this editor needs one of
    // its own.
    CZstStructureFiles madeFiles{made, GetTessaryApp()};
    EXPECT_TRUE(madeFiles.SaveStructureFiles(Project("chip.cut")));
    EXPECT_TRUE(messages.Texts().empty());
    const std::string zst = ReadProject("zmesh.zst");
    EXPECT_NE(zst.find("zplanes=2 zseg_num=2 mesh_ratio=1.000000\r\n"), std::string::npos) << zst;
    for (const char* name : {"geo1.in", "geo2.in"})
        EXPECT_EQ(ReadProject(name), DECK) << name;
}

TEST_F(StructureFilesTest, UnwritableZstAndFailedRunsAreReported) {
    SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1)});
    // A folder under the file's name makes zmesh.zst unwritable without depending on permissions.
    // The save must notice it before any deck is put in place.
    std::filesystem::create_directory(Project("zmesh.zst"));
    EXPECT_FALSE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Can't open file:" + Project("zmesh.zst") +
                                                         " to write!\nit is a folder"});
    EXPECT_FALSE(std::filesystem::exists(Project("geo1.in")));
    std::filesystem::remove(Project("zmesh.zst"));

    // Every second run ends well but leaves no geoX.in: the save stops there, before anything
    // in the folder changed. A first save leaves no zmesh.zst; a later one leaves the earlier
    // set whole under its marker.
    InstallCartavel("if [ $((n % 2)) = 0 ]; then cp '" + root.Text() + "deck.txt' geoX.in; fi\n");
    // A recorder made here takes over from the fixture's one, so it holds the message of this save
    // alone.
    platform::ScriptedMessages firstSave;
    EXPECT_FALSE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_EQ(firstSave.Texts(),
              std::vector<std::string>{"Save " + Project("geo2.in") + " failed!"});
    // geo1.in is missing too, although its run succeeded: decks are kept back until all runs have
    // given one.
    for (const char* name : {"zmesh.zst", "geo1.in", "geo2.in"})
        EXPECT_FALSE(std::filesystem::exists(Project(name))) << name;

    for (const char* name : {"zmesh.zst", "geo1.in", "geo2.in"})
        WriteFile(Project(name), std::string("earlier ") + name);
    platform::ScriptedMessages laterSave;
    // Each save needs two runs in a row, and the run numbers go on, so again the first gives a
    // deck and the second does not.
    EXPECT_FALSE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_EQ(laterSave.Texts(),
              std::vector<std::string>{"Save " + Project("geo2.in") + " failed!"});
    // The failed runs came before the old marker was taken away, so the earlier set is still
    // complete and still marked.
    for (const char* name : {"zmesh.zst", "geo1.in", "geo2.in"})
        EXPECT_EQ(ReadProject(name), std::string("earlier ") + name);
}

// A deck that cannot be put in place once the earlier zmesh.zst went (a folder under its
// name): no zmesh.zst stands over the decks that were written, and the message says so.
TEST_F(StructureFilesTest, AFailedDeckLeavesNoMarkerOverThePartialSet) {
    SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1), Block(3, 0, 2, 1)});
    WriteFile(Project("zmesh.zst"), "earlier zst\r\n");
    WriteFile(Project("geo1.in"), "earlier deck\r\n");
    // The runs themselves succeed here; the folder stops the second deck from being put in place,
    // after the first one already was.
    std::filesystem::create_directory(Project("geo2.in"));
    EXPECT_FALSE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Save " + Project("geo2.in") +
                                       " failed!\nit is a folder\n\nzmesh.zst was not "
                                       "written: the structure files in " +
                                       projectFolder + " are incomplete. Please save again."});
    // zmesh.zst marks a complete set, so it is removed before the first deck changes and written
    // after the last one. A failure in between leaves the folder without it.
    EXPECT_FALSE(std::filesystem::exists(Project("zmesh.zst")));
    // Writing stops at the first deck that fails, so the third one is not tried.
    EXPECT_FALSE(std::filesystem::exists(Project("geo3.in")));
}

// A save proves its decks and its folder's lock before its marker goes in place, as every
// writer of a marked set does: a lock file lost, or a deck replaced, while the decks were
// written leaves no zmesh.zst, and another program's deck stays.
TEST_F(StructureFilesTest, ASaveWhoseLockOrDeckWasLostPutsNoMarker) {
    const std::string lockFile = Project(".tessary-lock");
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        const char* geo2; // what another program put there, which stays
    };
    const std::vector<Case> cases = {
        {"lock file replaced by a folder",
         [&] {
             // The name still exists afterwards, but it no longer leads to the file that the save
             // holds its lock on.
             std::filesystem::remove(lockFile);
             std::filesystem::create_directory(lockFile);
         },
         nullptr},
        {"deck replaced",
         [&] {
             // Written under another name and then renamed, so geo2.in becomes a different file,
             // as when another program replaces it, instead of the save's own file with new
             // content.
             WriteFile(Project("other.in"), "another program's deck\r\n");
             std::filesystem::rename(Project("other.in"), Project("geo2.in"));
         },
         "another program's deck\r\n"},
    };
    SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Project("zmesh.zst"), "earlier zst\r\n");
        // Taken before the fork, because the child has to pass on the parent's process number and
        // not its own.
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        // The child ends with _exit, so it does not run the parent's fixture clean-up or test
        // report a second time. Its exit status carries the result of the save: 0 for true, 1 for
        // false.
        if (child == 0) {
            ::setenv(platform::kTestRunVariable, std::to_string(parent).c_str(), 1);
            // The marker's removal, two decks, then the proof before the marker.
            ::setenv("TESSARY_TEST_STOP_AT_STRUCTURE_STEP", "4", 1);
            ::_exit(files.SaveStructureFiles(Project("chip.cut")) ? 0 : 1);
        }
        int status = 0;
        // WUNTRACED makes the wait return when the child stops as well as when it ends. The stop
        // is the moment at which the decks are in place and the marker is not.
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << status;
        // The child stands still while this runs, so the change falls exactly between the last
        // deck and the proof, without any timing.
        c.meanwhile();
        ::kill(child, SIGCONT);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // The save noticed the change and returned false.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_FALSE(std::filesystem::exists(Project("zmesh.zst")));
        // The lock case has no foreign deck, so there is nothing to compare there.
        if (c.geo2 != nullptr) {
            EXPECT_EQ(ReadProject("geo2.in"), c.geo2);
        }
        // Clears whatever has the lock's name, a file or the folder made above, so the next
        // round's save can take its lock.
        std::filesystem::remove_all(lockFile);
    }
}

// An earlier deck goes only as the file judged: a deck that another program puts under its
// name between its judging and its removal stays.
TEST_F(StructureFilesTest, ADeckPutInPlaceOfAnEarlierOneAfterItWasJudgedStays) {
    SetStructure({Block(1, 0, 2, 1)});
    WriteFile(Project("zmesh.zst"), "earlier zst\r\n");
    // One block needs geo1.in alone, so this deck is left over from a larger set and the save
    // means to remove it.
    WriteFile(Project("geo2.in"), "earlier 2\r\n");
    // The marker's removal, then the earlier deck's.
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_STRUCTURE_STEP", 2,
        [&] { return files.SaveStructureFiles(Project("chip.cut")); },
        [&] {
            WriteFile(Project("other.in"), "another program's deck\r\n");
            std::filesystem::rename(Project("other.in"), Project("geo2.in"));
        });
    // The save still succeeds: a foreign deck that took the name is left out of the removal and
    // does not count as a failure.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadProject("geo2.in"), "another program's deck\r\n");
}

// The project folder moved away, and a new one made at its name, at each change of a save's
// structure files: the save ends in the folder its lock holds, its marker over its own decks
// only, and nothing in the new folder is touched.
TEST_F(StructureFilesTest, ASaveWhoseFolderIsMovedEndsInTheFolderItHolds) {
    SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1)});
    // Drops the closing slash, so that a suffix can be added to the folder's name itself.
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    // geo3.in is an earlier deck that has to be removed and geo2.in is absent, so the save both
    // removes, replaces and creates files.
    const std::map<std::string, std::string> earlier = {{"zmesh.zst", "earlier zst\r\n"},
                                                        {"geo1.in", "earlier 1\r\n"},
                                                        {"geo3.in", "earlier 3\r\n"}};
    // The marker's removal, geo3.in's, the two decks, and the proof before the marker.
    for (std::size_t step = 1; step <= 5; ++step) {
        SCOPED_TRACE("moved before step " + std::to_string(step));
        const std::string moved = folder + "-moved" + std::to_string(step) + "/";
        // From the second round on, Project names the folder made by the round before. Writing the
        // earlier files again gives each round the same start.
        for (const auto& [name, text] : earlier)
            WriteFile(Project(name), text);
        const int status = testsupport::RunStoppedAt(
            "TESSARY_TEST_STOP_AT_STRUCTURE_STEP", step,
            [&] { return files.SaveStructureFiles(Project("chip.cut")); },
            [&] {
                // The save is stopped at this point. Renaming keeps the folder it holds, while its
                // old name now leads to another folder with files of the same names. A save that
                // went by the path would change these.
                std::filesystem::rename(folder, moved);
                std::filesystem::create_directory(folder);
                for (const auto& [name, text] : earlier)
                    WriteFile(Project(name), "new folder's");
            });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFile(moved + "geo1.in"), DECK);
        EXPECT_EQ(ReadFile(moved + "geo2.in"), DECK);
        EXPECT_FALSE(std::filesystem::exists(moved + "geo3.in"));
        // The marker in the moved folder is the new one, so the save was finished there and not
        // broken off.
        EXPECT_NE(ReadFile(moved + "zmesh.zst"), earlier.at("zmesh.zst"));
        for (const auto& [name, text] : earlier)
            EXPECT_EQ(ReadProject(name), "new folder's") << name;
        // The new folder holds exactly the files put into it: no geo2.in, no lock and no temporary
        // file was made by its name.
        EXPECT_EQ(testsupport::NamesIn(projectFolder),
                  (std::set<std::string>{"zmesh.zst", "geo1.in", "geo3.in"}));
        // Files are prepared under side names before they are put in place, and none of these may
        // be left behind.
        for (const std::string& name : testsupport::NamesIn(moved))
            EXPECT_FALSE(name.starts_with(".tessary-side-")) << name;
    }
}

// Replaced structure files keep their closure: a 0600 zmesh.zst and deck stay 0600.
TEST_F(StructureFilesTest, ReplacedStructureFilesKeepTheirModes) {
    SetStructure({Block(1, 0, 2, 1)});
    for (const char* name : {"zmesh.zst", "geo1.in"}) {
        WriteFile(Project(name), "earlier\r\n");
        // Read and write for the owner alone, 0600. A new file would normally be given wider
        // rights, so the mode has to be carried over from the file it replaces.
        std::filesystem::permissions(Project(name), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
    }
    ASSERT_TRUE(files.SaveStructureFiles(Project("chip.cut")));
    for (const char* name : {"zmesh.zst", "geo1.in"}) {
        // Shows that the file really was replaced; otherwise the unchanged mode would prove
        // nothing.
        EXPECT_NE(ReadProject(name), "earlier\r\n") << name;
        EXPECT_EQ(std::filesystem::status(Project(name)).permissions() &
                      std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
}

// The window killed before each change of a save's structure files: a zmesh.zst that
// stands does so over every deck of its own save, the earlier one or the new one.
TEST_F(StructureFilesTest, ASaveKilledAtAnyStepLeavesNoMarkerOverAnotherSet) {
    SetStructure({Block(1, 0, 2, 1), Block(2, 0, 2, 1)});
    // geo3.in belongs to the earlier set but not to the new one, so removing it is a step of its
    // own at which the save can be killed.
    const std::map<std::string, std::string> earlier = {{"zmesh.zst", "earlier zst\r\n"},
                                                        {"geo1.in", "earlier 1\r\n"},
                                                        {"geo2.in", "earlier 2\r\n"},
                                                        {"geo3.in", "earlier 3\r\n"}};
    bool finished = false;
    int step = 1;
    // Kills one step later in each round, until the step lies beyond the last one and the child
    // ends by itself.
    for (; !finished; ++step) {
        // Keeps the loop from running on without end if the save were killed in each round.
        ASSERT_LT(step, 100);
        SCOPED_TRACE("killed before step " + std::to_string(step));
        // A killed save may leave a partial set, so the complete earlier set is written again
        // before the next one.
        for (const auto& [name, text] : earlier)
            WriteFile(Project(name), text);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv(platform::kTestRunVariable, std::to_string(parent).c_str(), 1);
            ::setenv("TESSARY_TEST_KILL_AT_STRUCTURE_STEP", std::to_string(step).c_str(), 1);
            ::_exit(files.SaveStructureFiles(Project("chip.cut")) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A normal end means that the chosen step was not reached and the save is complete. Any
        // other end must be the kill, not a crash.
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            finished = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }
        // A missing marker claims nothing about the decks, so any mixture of old and new ones is
        // allowed then.
        if (!std::filesystem::exists(Project("zmesh.zst")))
            continue;
        // The old marker still stands, so no earlier deck may have been changed or removed yet.
        if (ReadProject("zmesh.zst") == earlier.at("zmesh.zst")) {
            for (const auto& [name, text] : earlier)
                EXPECT_EQ(ReadProject(name), text) << name;
        } else {
            // Putting the marker in place is the last change, so it can be seen new only in the
            // round that was not killed.
            EXPECT_TRUE(finished) << "a new zmesh.zst stands before the save ended";
            EXPECT_EQ(ReadProject("geo1.in"), DECK);
            EXPECT_EQ(ReadProject("geo2.in"), DECK);
            EXPECT_FALSE(std::filesystem::exists(Project("geo3.in")));
        }
    }
    // The marker's removal, geo3.in's, two decks and the marker: the save ends at step 6.
    EXPECT_EQ(step - 1, 6);
}

TEST_F(StructureFilesTest, CartavelGetsTheThirteenAnswersAndTheDeckItsDoping) {
    CDataBlock block = Block(1, 0, 2, 1);
    CBlockGeometry& g = block.geometry;
    g.xSize = 2.5;
    g.ySize = 1;
    g.xMeshPoints = 20;
    g.xSpacingRatio = 0.25;
    g.xDensify = {0.5, 1.25};
    g.yMeshPoints = 30;
    g.ySpacingRatio = 0.1;
    g.dopant = "n_doping";
    g.concentration = 1e14f;
    // Each entry gives xlo, xhi, ylo, yhi, the dopant and the concentration, and becomes one
    // uniform_doping line behind the deck's "end".
    g.uniformDoping = {{0, 1.5, 0.25, 2, "p_doping", 1.5e17}, {1, 2, 0, 0.5, "n_doping", 2e15}};
    std::string deck;
    ASSERT_TRUE(RunCartavel(GetTessaryApp(), block, "si", Project("geo5.in"), deck));
    // The sizes and ratios have six decimals, while the densify positions are short numbers, each
    // followed by a blank. A value that is not set gives an empty line, so the count of answers
    // stays at thirteen.
    EXPECT_EQ(Recorded(0).substr(0, Recorded(0).find('[')),
              "si\r\n2.500000\r\n1.000000\r\n20\r\n0.250000\r\n0.5 1.25 \r\n30\r\n0.100000\r\n"
              "\r\n\r\n\r\ntest\r\n\r\n");
    // The target is not written here: RunCartavel returns the deck as text, and putting it in
    // place is a step of the save.
    EXPECT_FALSE(std::filesystem::exists(Project("geo5.in")));
    // The blanks at the end of the region line are replaced by one before the doping is added. The
    // region's concentration keeps its six decimals, 1.000000e+14, while the uniform ones are
    // trimmed, as in 2.e+15.
    EXPECT_EQ(deck, "line x loc=0 tag=lft\r\nline x loc=3 tag=rht\r\n"
                    "region silicon xlo=lft xhi=rht ylo=top yhi=bot n_doping conc=1.000000e+14\r\n"
                    "end\r\n"
                    "uniform_doping xlo=0 xhi=1.5 ylo=0.25 yhi=2 p_doping conc=1.5e+17\r\n"
                    "uniform_doping xlo=1 xhi=2 ylo=0 yhi=0.5 n_doping conc=2.e+15\r\n");

    // "no_doping" leaves the region lines alone; a deck without a final line end gets
    // one before the appended lines.
    g.dopant = "no_doping";
    // One entry is enough to see where the appended line starts.
    g.uniformDoping.resize(1);
    EXPECT_EQ(
        AddSegmentDoping("region a\nlast", g),
        "region a\nlast\r\nuniform_doping xlo=0 xhi=1.5 ylo=0.25 yhi=2 p_doping conc=1.5e+17\r\n");
}

TEST_F(StructureFilesTest, CartavelFailuresGiveNoDeck) {
    const std::string target = Project("geo1.in");
    const CDataBlock block = Block(1, 0, 2, 1);
    std::string deck;

    std::filesystem::remove(programFolder + "Cartavel");
    EXPECT_FALSE(RunCartavel(GetTessaryApp(), block, "si", target, deck));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{programFolder + "Cartavel is not exist, please check!"});

    // The program ends with status 0 but writes no geoX.in. Success is judged by the deck as well
    // as the status, and with no failure to quote the message stays short.
    InstallCartavel("true\n");
    platform::ScriptedMessages noDeck;
    EXPECT_FALSE(RunCartavel(GetTessaryApp(), block, "si", target, deck));
    EXPECT_EQ(noDeck.Texts(), std::vector<std::string>{"Save " + target + " failed!"});
    EXPECT_EQ(deck, "");

    // A deck left by a run that failed is no result.
    InstallCartavel("cp '" + root.Text() +
                    "deck.txt' geoX.in\necho 'Cartavel: no mesh' >&2\n"
                    "exit 1\n");
    platform::ScriptedMessages failedRun;
    EXPECT_FALSE(RunCartavel(GetTessaryApp(), block, "si", target, deck));
    ASSERT_EQ(failedRun.Texts().size(), 1u);
    // A run with a failing status adds the end of its log, which holds the program's error output
    // and a line with the exit status.
    EXPECT_EQ(failedRun.Texts()[0], "Save " + target + " failed!\n\nThe last lines of " +
                                        Project("Cartavel.log") +
                                        ":\nCartavel: no mesh\nCartavel exited with status 1");
    EXPECT_EQ(deck, "");

    // This path has no folder below the root. The target still names the project folder, so the
    // refusal shows that the document's path is the one checked.
    document->SetPathName("/chip.cut", false);
    platform::ScriptedMessages badPath;
    EXPECT_FALSE(RunCartavel(GetTessaryApp(), block, "si", target, deck));
    EXPECT_EQ(badPath.Texts(), std::vector<std::string>{"geo path is error!\n"});
    EXPECT_EQ(deck, "");
}

TEST_F(StructureFilesTest, HostileDecksAreCopiedWhole) {
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(3);
    std::string garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += static_cast<char>(random() % 256);
    // A line of more than a million characters, which would be cut or split by a reader with a
    // fixed line buffer.
    const std::string longRegion = "region " + std::string(1 << 20, 'm') + "\r\n";
    WriteFile(root / "deck.txt", garbage + "\n" + longRegion);
    CDataBlock block = Block(1, 0, 2, 1);
    block.geometry.dopant = "p_doping";
    std::string deck;
    // The label goes to Cartavel through standard input and is not part of a command line, so its
    // quotes, semicolon and "$(...)" remain plain text and no file PWN appears.
    ASSERT_TRUE(RunCartavel(GetTessaryApp(), block, "$(touch PWN); 'x' \"y\" & z",
                            Project("geo1.in"), deck));
    // The region line is found behind the random bytes, whole, with the doping at its end and the
    // default concentration of 1e14.
    EXPECT_NE(deck.find("region " + std::string(1 << 20, 'm') + " p_doping conc=1.000000e+14\r\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(programFolder + "PWN"));
    EXPECT_FALSE(std::filesystem::exists(projectFolder + "PWN"));
}

TEST_F(StructureFilesTest, GeometryDecksReadBackIntoTheBlocks) {
    SetStructure({Block(1, 0, 2, 1, "old")});
    // Mixes in an indented line and a "mid" line, which must not count: the height is "bot" less
    // "top", 2 - 0, and not 9.
    const std::string deck = "line x loc=0 tag=lft\nline x loc=3 tag=rht\n  line y loc=0 tag=top\n"
                             "line y loc=2 tag=bot\nline y loc=9 tag=mid\n"
                             "region silicon xlo=lft xhi=rht ylo=top yhi=bot\n";
    WriteFile(Project("geo1.in"), testsupport::WithCrLf(deck));
    WriteFile(Project("geo3.in"), "line x loc=1 tag=lft\nline x loc=4.5 tag=rht\n"
                                  "line y loc=0.1 tag=top\nline y loc=0.4 tag=bot\n");
    WriteFile(Project("geo2.in"), "region gaas\nregion inp x=1\n");
    // The segments are read out of order and past the single block there is. The column grows as
    // needed, and the final count of 3 drops what the missing fourth file may have left.
    files.ImportSegmentGeometry(1, Project("geo1.in"));
    files.ImportSegmentGeometry(3, Project("geo3.in"));
    files.ImportSegmentGeometry(2, Project("geo2.in"));
    files.ImportSegmentGeometry(4, Project("missing.in"));
    files.SetSegmentCount(3);

    const CZstColumn& column = editor.faces[0].columns[0];
    ASSERT_EQ(column.blockCount, 3);
    EXPECT_EQ(column.blocks[0].geometry.xSize, 3);
    EXPECT_EQ(column.blocks[0].geometry.ySize, 2);
    EXPECT_EQ(column.blocks[0].material.bulkName, "silicon");
    // geo2.in has no line positions, so its size is 0. Of its two region lines the last one gives
    // the material.
    EXPECT_EQ(column.blocks[1].geometry.xSize, 0);
    EXPECT_EQ(column.blocks[1].material.bulkName, "inp");
    EXPECT_EQ(column.blocks[2].geometry.xSize, 3.5);
    // In doubles 0.4 - 0.1 gives 0.30000000000000004, so this exact comparison passes only because
    // the import rounds such a difference back to 0.3.
    EXPECT_EQ(column.blocks[2].geometry.ySize, 0.3);
    // geo3.in has no region line, so its block has a size but no material name.
    EXPECT_EQ(column.blocks[2].material.bulkName, "");
    ASSERT_EQ(editor.dataBlocks.records.size(), 3u);
    // The import keeps the data-block array in step with the blocks, and a block without a label
    // is shown there by its material.
    EXPECT_EQ(editor.dataBlocks.records[0].GetValue(MATERIAL_LABEL_KEY), "silicon");
}

// A number keeps the text its format gives when that reads back as the value, and
// otherwise takes the fewest digits that do.
TEST(DeckNumberTest, KeepsTheFormatOrEveryDigit) {
    // In the cases below "%lf" would turn 5e-7 into 0.000001, which reads back as another value,
    // so the shortest exact text is used instead. For 1.5 the format's own text is exact, and
    // trimming leaves "1.5".
    struct Case {
        const char* format;
        double value;
        bool trimmed;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{"%lf", 1.5, true, "1.5"},
                                           {"%lf", 0, false, "0.000000"},
                                           {"%lf", 5e-7, true, "5e-07"},
                                           {"%lf", 5e-7, false, "5e-07"},
                                           {"%lf", 1.0000001, false, "1.0000001"},
                                           {"%lf", -0.30000001, true, "-0.30000001"},
                                           {"%e", 2e15, true, "2.e+15"},
                                           {"%e", 1.23456789e17, false, "1.23456789e+17"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DeckNumber(c.format, c.value, c.trimmed), c.text);
    }
    // A float is read back as a float: 0.1f keeps its "%lf" text.
    EXPECT_EQ(DeckNumber("%lf", 0.1f, false), "0.100000");
    EXPECT_EQ(DeckNumber("%e", 1e14f, false), "1.000000e+14");
    EXPECT_EQ(DeckNumber("%e", 1.2345678e17f, false), "1.2345678e+17");
    const std::string huge = DeckNumber("%lf", 1e300, true);
    // The text itself is left open here; what counts is that it reads back as the same value.
    EXPECT_EQ(std::strtod(huge.c_str(), nullptr), 1e300);
}

// A structure with values that six decimals or single precision would change: Save
// writes them whole, the decks read back into the blocks as given, and a second Save
// writes the same deck.
TEST_F(StructureFilesTest, ValuesKeepEveryDigitThroughSaveAndImport) {
    // This Cartavel draws the section of the sizes it was given.
    InstallCartavel("a='" + records +
                    "run'$n'.txt'\n"
                    "x=$(sed -n 2p \"$a\" | tr -d '\\r'); y=$(sed -n 3p \"$a\" | tr -d '\\r')\n"
                    "printf 'line x loc=0 tag=lft\\r\\nline x loc=%s tag=rht\\r\\n"
                    "line y loc=0 tag=top\\r\\nline y loc=%s tag=bot\\r\\n"
                    "region gaas xlo=lft xhi=rht ylo=top yhi=bot\\r\\n' \"$x\" \"$y\" > geoX.in\n");
    // Each of these values would change if written with six decimals or kept in single precision:
    // 5e-7 would become 0.000001 and 1.0000001 would become 1.000000.
    CDataBlock block = Block(5e-7, 0, 2, 1.0000001);
    block.geometry.xSize = 1.1;
    block.geometry.ySize = 0.30000001;
    block.geometry.xSpacingRatio = 0.25;
    block.geometry.concentration = 1.2345678e17f;
    block.geometry.dopant = "n_doping";
    block.geometry.uniformDoping = {{0, 1e-7, 0, 0.1, "p_doping", 1.5e17}};
    SetStructure({block, Block(2, 0, 2, 1)});
    ASSERT_TRUE(files.SaveStructureFiles(Project("chip.cut")));
    EXPECT_NE(ReadProject("zmesh.zst")
                  .find("z_structure uniform_length=5e-07 taper_length=0.000000 &&\r\n"
                        "zplanes=2 zseg_num=1 mesh_ratio=1.0000001\r\n"),
              std::string::npos);
    // The first five answers side by side: 1.1 is exact in six decimals and keeps them, while
    // 0.30000001 is not and gets its eight digits. The 10 is the default number of mesh points.
    const std::string answers = "gaas\r\n1.100000\r\n0.30000001\r\n10\r\n0.250000\r\n";
    EXPECT_EQ(Recorded(0).substr(0, answers.size()), answers);
    const std::string deck = ReadProject("geo1.in");
    EXPECT_NE(deck.find("line y loc=0.30000001 tag=bot\r\nregion gaas xlo=lft xhi=rht ylo=top "
                        "yhi=bot n_doping conc=1.2345678e+17\r\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("uniform_doping xlo=0 xhi=1e-07 ylo=0 yhi=0.1 p_doping conc=1.5e+17"),
              std::string::npos)
        << deck;

    // Reopened: the blocks get the sizes as given, not their single-precision neighbours.
    SetStructure({Block(1, 0, 2, 1), Block(1, 0, 2, 1)});
    files.ImportSegmentGeometry(1, Project("geo1.in"));
    const CBlockGeometry& reopened = editor.faces[0].columns[0].blocks[0].geometry;
    // Compared exactly. A size that went through a float would come back as 1.10000002384... and
    // fail here.
    EXPECT_EQ(reopened.xSize, 1.1);
    EXPECT_EQ(reopened.ySize, 0.30000001);
    // The import gives sizes and a material, but no doping or ratios. These are taken from the
    // first block, so the second save differs from the first in the sizes read back and nothing
    // else.
    CDataBlock again = block;
    again.geometry.xSize = reopened.xSize;
    again.geometry.ySize = reopened.ySize;
    SetStructure({again, Block(2, 0, 2, 1)});
    ASSERT_TRUE(files.SaveStructureFiles(Project("chip.cut")));
    // Saving, reading back and saving again gives the same bytes, so repeated saves do not let the
    // values drift.
    EXPECT_EQ(ReadProject("geo1.in"), deck);
}

} // namespace

namespace {

// The z-segment view as the document sees it, over the structure files.
class CStructureView : public IGL2dView {
public:
    // Keeps a reference, so the structure files must outlive the view. The calls are passed on
    // unchanged, and the reset that the document asks for becomes ForgetStructure.
    explicit CStructureView(CZstStructureFiles& files) : files(files) {}
    void ImportSegmentGeometry(int segment, const std::string& path) override {
        files.ImportSegmentGeometry(segment, path);
    }
    void SetSegmentCount(int count) override { files.SetSegmentCount(count); }
    void Redraw() override {}
    bool SaveStructureFiles(const std::string& path) override {
        return files.SaveStructureFiles(path);
    }
    void ResetStructure() override { files.ForgetStructure(); }
    CZstStructureFiles& files;
};

TEST_F(StructureFilesTest, SaveInModeOneWritesTheStructureOrKeepsTheOldFiles) {
    CStructureView view(files);
    CModeOneViews windows(&view);
    document->SetViews(&windows);
    SetStructure({Block(1, 0.1f, 2, 1), Block(2, 0, 2, 1)});
    // A deck beyond the two segments, which the save through the document has to clear away as
    // well.
    WriteFile(Project("geo3.in"), "old\r\n");
    document->SetModifiedFlag();
    EXPECT_TRUE(document->OnFileSave());
    EXPECT_FALSE(document->IsModified());
    EXPECT_NE(ReadProject("zmesh.zst").find("zseg_num=2"), std::string::npos);
    EXPECT_EQ(ReadProject("geo1.in"), DECK);
    EXPECT_EQ(ReadProject("geo2.in"), DECK);
    EXPECT_FALSE(std::filesystem::exists(Project("geo3.in")));
    // In mode 1 the save writes the structure files and leaves the document's own .cut file
    // unwritten.
    EXPECT_FALSE(std::filesystem::exists(Project("chip.cut")));

    // Two columns: the check fails, every file stays and the document stays modified.
    const std::string zst = ReadProject("zmesh.zst");
    editor.faces[0].columns.push_back(editor.faces[0].columns[0]);
    editor.faces[0].columnCount = 2;
    // The successful save cleared the flag, so it is set again to see that a failed one leaves it.
    document->SetModifiedFlag();
    EXPECT_FALSE(document->OnFileSave());
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadProject("zmesh.zst"), zst);
    EXPECT_EQ(ReadProject("geo2.in"), DECK);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"column num is not 1, please set zst layer info.!"});
    // The views are local to this test while the document belongs to the fixture, so the document
    // must let go of them first.
    document->SetViews(nullptr);
}

// Project a's structure saved in mode 1, then project b opened, or a new project: the
// save of b finds the empty structure of a started program and writes none of a's.
TEST_F(StructureFilesTest, AReplacedProjectKeepsNoneOfTheStructure) {
    // Made before the loop, so that project b is there both for the round that opens it and for
    // the round that saves a new project beside it.
    MakeTwoLayerProject(); // project b, in the project folder
    const std::string folderA = root.Text() + "a/";
    std::filesystem::create_directories(folderA);
    CStructureView view(files);
    CModeOneViews windows(&view);
    document->SetViews(&windows);
    for (const bool openB : {true, false}) {
        SCOPED_TRACE(openB ? "Open" : "New");
        // Each round begins again as project a, since the round before has left the document on
        // another project.
        document->SetPathName(folderA + "main.in.cut", false);
        SetStructure({Block(1, 0.1f, 2, 1), Block(2, 0, 2, 1)});
        editor.SelectBlock(0, 0, 1);
        // Selecting and copying a block fills the editor's selection and copy source, so the
        // checks below can show that both are cleared and that nothing of a can be pasted into b.
        editor.CopySelectedBlock();
        document->SetModifiedFlag();
        ASSERT_TRUE(document->OnFileSave());
        ASSERT_TRUE(std::filesystem::exists(folderA + "zmesh.zst"));

        if (openB)
            ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
        else
            document->OnNewDocument();
        // Forgetting the structure has to reach the editor's lists, its selection and copy source,
        // the deck text and the global state; anything left over could end up in the next
        // project's files.
        EXPECT_TRUE(editor.faces.empty());
        EXPECT_EQ(editor.hasSelection, 0);
        EXPECT_EQ(editor.copySourceFace, 0);
        EXPECT_TRUE(editor.dataBlocks.records.empty());
        EXPECT_TRUE(files.GetZstDeck().empty());
        EXPECT_EQ(ZSEG_MODEL_STATE.faceCount, 0);
        EXPECT_EQ(ZSEG_MODEL_STATE.currentFace, 0);
        EXPECT_FALSE(editor.CanPaste());

        // The fixture's messages add up over both rounds, so the new ones are counted from here.
        const std::size_t shown = messages.Texts().size();
        // Holds the file name ready for the new project, which has no path of its own yet when it
        // is saved.
        ScriptedFileChoices choice({Project("main.in")});
        document->SetModifiedFlag();
        // The structure is empty, so the save stops at its face check, and no file of a's
        // structure appears in b's folder.
        EXPECT_FALSE(document->OnFileSave());
        EXPECT_TRUE(document->IsModified());
        EXPECT_FALSE(std::filesystem::exists(Project("zmesh.zst")));
        EXPECT_FALSE(std::filesystem::exists(Project("geo1.in")));
        // A new project saved beside b first asks before it replaces b's process deck.
        ASSERT_EQ(messages.Texts().size(), shown + (openB ? 1 : 2));
        if (!openB) {
            EXPECT_NE(messages.Texts()[shown].find(Project("temp.in") +
                                                   ", the process deck of the project " +
                                                   Project("chip.cut")),
                      std::string::npos)
                << messages.Texts()[shown];
        }
        // In both rounds the last message is that of the face check, whether or not a question
        // came before it.
        EXPECT_EQ(messages.Texts().back(), "face num is not 1, please set zst layer info.!");
    }
    document->SetViews(nullptr);
}

} // namespace
