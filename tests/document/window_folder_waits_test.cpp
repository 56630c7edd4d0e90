// The window beside other processes in its project folder: it waits for the folder once per
// action, with a word and a Cancel that changes nothing; it shows no message while it holds
// the folder's lock; its conversion is the folder's last, or it says so; "Z planes" rewrites
// only the set it showed; and a folder that cannot be locked is said at each write.
#include "document_fixture.h"

#include "platform/folder_lock.h"
#include "platform/folder_wait.h"
#include "tests/support/folder_holder.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_in_process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

extern char** environ;

namespace {

const std::string TWO_PLANES = "z_structure uniform_zseg_from=0.5 uniform_zseg_to=0.5 &&\r\n"
                               "zplanes=1 zseg_num=1\r\n"
                               "\r\n"
                               "z_structure uniform_zseg_from=2 uniform_zseg_to=2 &&\r\n"
                               "zplanes=1 zseg_num=2\r\n";

// A stand-in converter that writes a plot set and the planes of the program folder's
// zmesh.zst, its success markers last.
const std::string CONVERTER = "cat > /dev/null\n"
                              "printf '0 0\\r\\n4 0\\r\\n4 2.5\\r\\n\\r\\n' > layer1.dat\n"
                              "printf 'plot \"layer1.dat\" w l\\r\\n' > viewlayer.gnu\n"
                              "cp \"$(dirname \"$0\")/zmesh.zst\" zmesh.zst\n";

// Whether another process can take `folder`'s exclusive lock at once.
bool OthersCanLock(const std::string& folder) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(testsupport::TakeFolderLock(folder, LOCK_EX | LOCK_NB) ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The window's wait as the tests script it: records each wait's text, then lets the other
// process go (`release`) and waits as the window does, or cancels.
class ScriptedWait {
public:
    ScriptedWait(std::function<void()> release, bool cancel)
        : previous_(platform::SetFolderWaitHook(
              [this, release, cancel](const std::string& text, const platform::FolderTry& tryOnce) {
                  texts.push_back(text);
                  if (cancel)
                      return ECANCELED;
                  if (release)
                      release();
                  return platform::PollForFolder(tryOnce);
              })) {}
    ~ScriptedWait() { platform::SetFolderWaitHook(previous_); }
    std::vector<std::string> texts;

private:
    platform::FolderWaitHook previous_;
};

class WindowFolderTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        WriteFile(programFolder + "zmesh.zst", TWO_PLANES);
        WriteProgram("oltrane", "echo run >> \"$0.runs\"\n" + CONVERTER);
    }
    void TearDown() override {
        ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
        DocumentTest::TearDown();
    }
    // A saved project with the converter's results read.
    void MakeConvertedProject() {
        MakeTwoLayerProject();
        ASSERT_TRUE(document->RunOltrane(document->cutFile, false));
        ASSERT_TRUE(document->HasCutResults());
        ASSERT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    }
    std::string Runs() const { return ReadFile(programFolder + "oltrane.runs"); }
};

// An Open of a project whose folder another process holds waits once, naming the folder;
// Cancel leaves the project shown and every file as they were. A holder that keeps the
// folder past the bound costs one wait, not one per lock, and the project opens saying that
// it could not look for an interrupted save and that its results are not shown.
TEST_F(WindowFolderTest, AnOpenWaitsOnceAndCancelChangesNothing) {
    MakeConvertedProject();
    document->OnNewDocument();
    const std::string cutPath = Project("chip.cut");
    const auto files = testsupport::EntriesIn(projectFolder);
    {
        testsupport::FolderHolder run(projectFolder, LOCK_EX);
        ScriptedWait wait(nullptr, true);
        EXPECT_FALSE(document->OnOpenDocument(cutPath));
        EXPECT_EQ(wait.texts.size(), 1u);
        EXPECT_NE(wait.texts.at(0).find(projectFolder), std::string::npos) << wait.texts[0];
        EXPECT_TRUE(document->GetPathName().empty());
        EXPECT_TRUE(document->editedLayout.layers.empty());
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), files);
    }
    {
        testsupport::FolderHolder run(projectFolder, LOCK_EX);
        ScriptedWait wait([&] { run.Release(); }, false);
        EXPECT_TRUE(document->OnOpenDocument(cutPath));
        EXPECT_EQ(wait.texts.size(), 1u);
        EXPECT_TRUE(document->HasCutResults());
        EXPECT_EQ(document->editedLayout.layers.size(), 2u);
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    }
    {
        testsupport::FolderHolder run(projectFolder, LOCK_EX);
        ScriptedWait wait(nullptr, false);
        testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "200");
        EXPECT_TRUE(document->OnOpenDocument(cutPath));
        EXPECT_EQ(wait.texts.size(), 1u);
        EXPECT_FALSE(document->HasCutResults());
        // It says that it could not look for an interrupted save, and why.
        const auto texts = messages.Texts();
        ASSERT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
        EXPECT_NE(texts[0].find("Could not look for the files of an interrupted save"),
                  std::string::npos)
            << texts[0];
        for (const std::string& text : texts)
            EXPECT_NE(text.find("too long"), std::string::npos) << text;
        EXPECT_NE(texts[1].find("not shown"), std::string::npos) << texts[1];
    }
}

// Every message that an Open, a reload or "Z planes" has while it reads or rewrites the
// results is shown once the folder's lock is released: while the person reads it, another
// process can take the folder.
TEST_F(WindowFolderTest, NoMessageIsShownWhileTheFolderIsLocked) {
    MakeConvertedProject();
    std::vector<std::string> said;
    const platform::MessageHandler previous =
        platform::SetMessageHandler([&](const platform::MessageRequest& request) {
            said.push_back(request.text);
            EXPECT_EQ(platform::HeldFolderLockCount(), 0u) << request.text;
            EXPECT_TRUE(OthersCanLock(projectFolder)) << request.text;
            return platform::IDOK;
        });
    // Files of a plot set without its marker: the last conversion was interrupted.
    std::filesystem::remove(Project("viewlayer.gnu"));
    EXPECT_TRUE(document->OnOpenDocument(Project("chip.cut")));
    // A result the marker names that cannot be read.
    WriteFile(Project("viewlayer.gnu"), "plot \"layer2.dat\" w l\r\n");
    std::filesystem::create_directory(Project("layer2.dat"));
    document->ReloadCutResults();
    // Planes of a set that another run has replaced since.
    WriteFile(Project("zmesh.zst"), TWO_PLANES + "\r\n");
    EXPECT_FALSE(document->WriteKeptPlaneFiles());
    platform::SetMessageHandler(previous);
    // The refusal shows the set now there, whose unreadable file is named again.
    ASSERT_EQ(said.size(), 4u) << testing::PrintToString(said);
    EXPECT_NE(said[0].find("was interrupted"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("layer2.dat: it is a folder"), std::string::npos) << said[1];
    EXPECT_NE(said[2].find("changed since they were shown"), std::string::npos) << said[2];
    EXPECT_NE(said[3].find("layer2.dat: it is a folder"), std::string::npos) << said[3];
}

// "Z planes" applies the user's choice to the set it showed and to no other: after another
// run replaced zmesh.zst it refuses, changes nothing and shows the set now there; opened
// again on that set, it rewrites it, and the marker stands last over decks of one numbering.
TEST_F(WindowFolderTest, ZPlanesRewriteOnlyTheSetTheyShowed) {
    MakeConvertedProject();
    WriteFile(Project("geo1.in"), "deck of plane 1");
    WriteFile(Project("geo2.in"), "deck of plane 2");
    const std::string replaced = TWO_PLANES + "\r\n";
    WriteFile(Project("zmesh.zst.new"), replaced);
    std::filesystem::rename(Project("zmesh.zst.new"), Project("zmesh.zst"));
    const auto files = testsupport::EntriesIn(projectFolder);
    for (CCutLine& line : document->cutPlanes.lines)
        for (CCutSegment& segment : line.segments)
            if (segment.plane == 1)
                segment.enabled = false;

    EXPECT_FALSE(document->WriteKeptPlaneFiles());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("changed since they were shown"), std::string::npos);
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), files);

    for (CCutLine& line : document->cutPlanes.lines)
        for (CCutSegment& segment : line.segments)
            if (segment.plane == 1)
                segment.enabled = false;
    EXPECT_TRUE(document->WriteKeptPlaneFiles());
    EXPECT_EQ(ReadProject("geo1.in"), "deck of plane 2");
    EXPECT_FALSE(std::filesystem::exists(Project("geo2.in")));
    EXPECT_EQ(ReadProject("zmesh.zst").find("zseg_num=2"), std::string::npos);
    for (const std::string& name : testsupport::NamesIn(projectFolder))
        EXPECT_FALSE(name.starts_with(".tessary-save-")) << name;
}

// "3D save and cut" while a console run is at work in the folder waits for it, saying so,
// and Cancel runs nothing; a run that begins while the window's conversion works is said
// afterwards, as its results will replace the ones shown.
TEST_F(WindowFolderTest, TheWindowsConversionIsTheLastOrSaysSo) {
    MakeConvertedProject();
    const auto files = testsupport::EntriesIn(projectFolder);
    {
        testsupport::FolderHolder run(projectFolder, 0);
        ScriptedWait wait(nullptr, true);
        EXPECT_FALSE(document->RunOltrane(document->cutFile, false));
        ASSERT_EQ(wait.texts.size(), 1u);
        EXPECT_NE(wait.texts[0].find("run at work in the folder \"" + projectFolder),
                  std::string::npos)
            << wait.texts[0];
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), files);
        EXPECT_EQ(Runs(), "run\n");
    }
    {
        testsupport::FolderHolder run(projectFolder, 0);
        ScriptedWait wait([&] { run.Release(); }, false);
        EXPECT_TRUE(document->RunOltrane(document->cutFile, false));
        EXPECT_EQ(wait.texts.size(), 1u);
        EXPECT_EQ(Runs(), "run\nrun\n");
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    }
    // Another run marks the folder while the window's converter works.
    WriteProgram("oltrane", "echo run >> \"$0.runs\"\n"
                            "touch started\n"
                            "n=0; while [ ! -e started.held ] && [ $n -lt " +
                                std::to_string(testsupport::HANG_GUARD_SECONDS * 20) +
                                " ]; do sleep 0.05; "
                                "n=$((n+1)); done\n" +
                                CONVERTER);
    testsupport::FolderHolder later(projectFolder, 0, Project("started"));
    EXPECT_TRUE(document->RunOltrane(document->cutFile, false));
    const auto texts = messages.Texts();
    ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("Another run is at work in the folder " + projectFolder),
              std::string::npos)
        << texts[0];
}

// Where no folder can be locked (every lock fails as on a file system without locks), the
// window never writes there unlocked without a word: it says so at each Save and conversion,
// once in each (an Open, which reads and sweeps only what run marks prove ended, adds
// nothing to the first word), and leaves no lock file behind.
TEST_F(WindowFolderTest, AFolderThatCannotBeLockedIsSaidAtEachWrite) {
    if (std::getenv("TESSARY_TEST_FLOCK_ERRNO") == nullptr) {
        // This test again, in a process whose every lock fails.
        EXPECT_TRUE(testsupport::PassesInProcessWith(
            "WindowFolderTest.AFolderThatCannotBeLockedIsSaidAtEachWrite",
            {std::string("LD_PRELOAD=") + TESSARY_FLOCK_FAILING,
             "TESSARY_TEST_FLOCK_ERRNO=" + std::to_string(ENOLCK)}));
        return;
    }
    MakeTwoLayerProject();
    auto notices = [&] {
        std::vector<std::string> said;
        for (const std::string& text : messages.Texts())
            if (text.find("cannot be locked") != std::string::npos)
                said.push_back(text);
        return said;
    };
    struct Step {
        std::string name;
        std::function<bool()> act;
        bool writes;
    };
    const std::vector<Step> steps = {
        {"a conversion", [&] { return document->RunOltrane(document->cutFile, false); }, true},
        {"an open", [&] { return document->OnOpenDocument(Project("chip.cut")); }, false},
        {"a save",
         [&] {
             document->SetModifiedFlag();
             return document->OnFileSave();
         },
         true},
        {"a conversion again", [&] { return document->RunOltrane(document->cutFile, false); },
         true},
        {"an open again", [&] { return document->OnOpenDocument(Project("chip.cut")); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = notices().size();
        EXPECT_TRUE(step.act());
        const auto said = notices();
        ASSERT_EQ(said.size(), before + (step.writes ? 1 : 0))
            << testing::PrintToString(messages.Texts());
        if (step.writes) {
            EXPECT_NE(said.back().find(projectFolder), std::string::npos) << said.back();
        }
    }
    // No lock file is left that could not be locked.
    EXPECT_FALSE(std::filesystem::exists(Project(platform::kFolderLockFileName)));
}

} // namespace

// A Save holds every folder it writes in: a polygon text in a sub-folder that another process
// holds makes it wait, naming that folder; Cancel, or a holder past the bound, saves nothing,
// and a holder that lets go lets the Save through.
TEST_F(WindowFolderTest, ASaveWaitsForASubFolderItWritesIn) {
    MakeTwoLayerProject();
    const std::string sub = Project("polygons/");
    std::filesystem::create_directories(sub);
    document->cutFile.SetGdsTxtFile("polygons/chip_polygon.txt");
    ChangeLayout();
    ASSERT_TRUE(document->OnFileSave());
    ASSERT_TRUE(std::filesystem::exists(sub + "chip_polygon.txt"));
    ChangeLayout();
    const auto files = testsupport::EntriesIn(projectFolder, {.below = true});
    {
        testsupport::FolderHolder run(sub, LOCK_EX);
        ScriptedWait wait(nullptr, true);
        EXPECT_FALSE(document->OnFileSave());
        ASSERT_EQ(wait.texts.size(), 1u);
        EXPECT_NE(wait.texts[0].find(sub), std::string::npos) << wait.texts[0];
        EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
        EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.below = true}), files);
    }
    {
        testsupport::FolderHolder run(sub, LOCK_EX);
        ScriptedWait wait(nullptr, false);
        testsupport::SetTestHook("TESSARY_TEST_LOCK_WAIT_MS", "200");
        EXPECT_FALSE(document->OnFileSave());
        ::unsetenv("TESSARY_TEST_LOCK_WAIT_MS");
        EXPECT_EQ(wait.texts.size(), 1u);
        ASSERT_EQ(messages.Texts().size(), 1u) << testing::PrintToString(messages.Texts());
        EXPECT_NE(messages.Texts()[0].find("\"" + sub + "\" for too long"), std::string::npos)
            << messages.Texts()[0];
        EXPECT_NE(messages.Texts()[0].find("Nothing was saved."), std::string::npos);
        EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.below = true}), files);
    }
    {
        testsupport::FolderHolder run(sub, LOCK_EX);
        ScriptedWait wait([&] { run.Release(); }, false);
        EXPECT_TRUE(document->OnFileSave());
        EXPECT_EQ(wait.texts.size(), 1u);
        EXPECT_NE(testsupport::EntriesIn(projectFolder, {.below = true}), files);
    }
}

// A project folder named two ways in one Save or commit ("d/./" beside "d/", or through a
// link that leads back to it) is held once: the Save and the meshes' commit never wait for
// the window itself.
TEST_F(WindowFolderTest, AFolderNamedTwoWaysIsNeverWaitedFor) {
    MakeTwoLayerProject();
    std::filesystem::create_directory_symlink(".", Project("here"));
    ASSERT_TRUE(document->OnOpenDocument(projectFolder + "./chip.cut"));
    document->cutFile.SetGdsTxtFile("here/chip_polygon.txt");
    CMeshSegment segment;
    segment.block.from = 0;
    segment.block.to = 10;
    segment.block.inputFile = "./here/mesh_input.in";
    segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
    document->meshSegments.push_back(segment);
    ChangeLayout();
    ScriptedWait wait(nullptr, true);
    EXPECT_TRUE(document->OnFileSave());
    EXPECT_TRUE(document->WriteMeshTemplates());
    EXPECT_TRUE(wait.texts.empty()) << testing::PrintToString(wait.texts);
    EXPECT_TRUE(messages.Texts().empty()) << testing::PrintToString(messages.Texts());
    EXPECT_TRUE(std::filesystem::exists(Project("mesh_input.in")));
}
