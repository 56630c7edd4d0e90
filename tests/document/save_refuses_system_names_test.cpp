// A FIFO, a socket or a device at a name a save would write is refused with the reason
// before any question: Save, Save As and the closing question offer no replacement that
// the save would then refuse, and every file stays as it was.
#include "tests/document/document_fixture.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace fs = std::filesystem;

namespace {

const char* const NEVER_REPLACED =
    " (it is a FIFO, device or socket, which is never replaced)! Nothing was saved";

// What stands at a name: made in place of whatever was there. Empty when it could be made,
// otherwise why the test cannot make it here.
struct SystemName {
    const char* kind;
    std::function<std::string(const std::string&)> make;
};

std::string MakeSocket(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return "the path is too long for a socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    const std::string why = bound ? std::string() : std::strerror(errno);
    ::close(fd); // the socket's name stays
    return why;
}

const SystemName SYSTEM_NAMES[] = {
    {"FIFO",
     [](const std::string& path) {
         return ::mkfifo(path.c_str(), 0666) == 0 ? std::string() : std::strerror(errno);
     }},
    {"socket", MakeSocket},
    // The null device's numbers: a write into it would change nothing, were it made.
    {"device",
     [](const std::string& path) {
         if (::geteuid() != 0)
             return std::string("a device node is made by root only");
         return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                    ? std::string()
                    : std::string(std::strerror(errno));
     }},
};

class SaveRefusesSystemNamesTest : public DocumentTest {
protected:
    // Puts `name` in place of the project file `file`; false (the case skipped, the file as
    // it was) when this system, or this user, cannot make it. It is made beside the file
    // first and takes its name only once it stands.
    bool Plant(const SystemName& name, const std::string& file) {
        const std::string beside = Project("planted");
        if (const std::string why = name.make(beside); !why.empty()) {
            std::cout << "[ skipped ] a " << name.kind << " at " << file << ": " << why << "\n";
            return false;
        }
        fs::rename(beside, Project(file));
        return true;
    }
};

} // namespace

// At each name a Save writes, the save is refused at once with the name and the reason:
// the only message is the refusal, no question comes before it, and no file changes.
TEST_F(SaveRefusesSystemNamesTest, SaveRefusesBeforeAnyQuestion) {
    MakeTwoLayerProject();
    ASSERT_TRUE(fs::is_regular_file(Project("chip.gds")));
    for (const std::string file :
         {"chip.cut", "chip_polygon.txt", "chip.gds", "temp.in", "zmesh.zms"})
        for (const SystemName& name : SYSTEM_NAMES) {
            SCOPED_TRACE(std::string(name.kind) + " at " + file);
            {
                platform::ScriptedMessages quiet;
                ASSERT_TRUE(document->OnOpenDocument(Project("chip.cut")));
                ASSERT_TRUE(document->OnFileSave());
            }
            if (!Plant(name, file))
                continue;
            ChangeLayout();
            const testsupport::Entries before =
                testsupport::EntriesIn(projectFolder, {.modes = true, .inodes = true});
            platform::ScriptedMessages answers({platform::IDYES, platform::IDYES});
            EXPECT_FALSE(document->OnFileSave());
            ASSERT_EQ(answers.Texts().size(), 1u) << testing::PrintToString(answers.Texts());
            EXPECT_EQ(answers.Texts()[0].rfind("Can not save " + Project(file) + NEVER_REPLACED, 0),
                      0u)
                << answers.Texts()[0];
            EXPECT_EQ(testsupport::EntriesIn(projectFolder, {.modes = true, .inodes = true}),
                      before);
            EXPECT_TRUE(document->IsModified());
            // The file the test took away comes back with the next save.
            fs::remove(Project(file));
            platform::ScriptedMessages quiet({platform::IDYES, platform::IDYES});
            ASSERT_TRUE(document->OnFileSave()) << testing::PrintToString(quiet.Texts());
        }
}

// Save As to a name whose GDSII, deck or project file is the system's: refused with the
// reason before the questions about files of other projects, and nothing is written.
TEST_F(SaveRefusesSystemNamesTest, SaveAsRefusesBeforeAnyQuestion) {
    MakeTwoLayerProject();
    for (const std::string file : {"copy.cut", "copy.gds", "copy_polygon.txt"}) {
        SCOPED_TRACE(file);
        if (!Plant(SYSTEM_NAMES[0], file))
            continue;
        const testsupport::Entries before = testsupport::EntriesIn(projectFolder);
        ScriptedFileChoices choice({Project("copy.cut")});
        platform::ScriptedMessages answers({platform::IDYES, platform::IDYES});
        EXPECT_FALSE(document->OnFileSaveAs());
        ASSERT_EQ(answers.Texts().size(), 1u) << testing::PrintToString(answers.Texts());
        EXPECT_EQ(answers.Texts()[0].rfind("Can not save " + Project(file) + NEVER_REPLACED, 0), 0u)
            << answers.Texts()[0];
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
        EXPECT_EQ(document->GetPathName(), Project("chip.cut"));
        fs::remove(Project(file));
    }
}

// Closing a changed project whose GDSII name is a FIFO: the question says the project cannot
// be saved and why, and offers to close without saving or to keep it open, never a save.
TEST_F(SaveRefusesSystemNamesTest, TheClosingQuestionOffersNoSaveThatWouldBeRefused) {
    MakeTwoLayerProject();
    ASSERT_TRUE(Plant(SYSTEM_NAMES[0], "chip.gds"));
    ChangeLayout();
    const testsupport::Entries before = testsupport::EntriesIn(projectFolder);
    for (const int answer : {platform::IDCANCEL, platform::IDOK}) {
        platform::ScriptedMessages answers({answer});
        EXPECT_EQ(document->SaveModified(), answer == platform::IDOK);
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].kind, platform::MessageKind::OkCancel);
        EXPECT_NE(answers.Texts()[0].find(Project("chip.gds") + " (it is a FIFO"),
                  std::string::npos)
            << answers.Texts()[0];
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    }
}

// The closing question judges the names the save it offers would write: a project file that
// names no mask gets its polygon text named after the project when it is saved, so a FIFO at
// that name is said, and one at the polygon text name it stores now refuses nothing.
TEST_F(SaveRefusesSystemNamesTest, TheClosingQuestionJudgesTheNamesTheSaveWrites) {
    MakeTwoLayerProject();
    ASSERT_TRUE(fs::exists(Project("chip_polygon.txt")));
    document->cutFile.SetGdsTxtFile("layout.txt");
    document->cutFile.SetMaskOutFile("");
    ChangeLayout();
    struct Case {
        const char* planted;
        platform::MessageKind asked;
    };
    for (const Case& c : {Case{"chip_polygon.txt", platform::MessageKind::OkCancel},
                          Case{"layout.txt", platform::MessageKind::YesNoCancel}}) {
        SCOPED_TRACE(c.planted);
        ASSERT_TRUE(Plant(SYSTEM_NAMES[0], c.planted));
        const testsupport::Entries before = testsupport::EntriesIn(projectFolder);
        platform::ScriptedMessages answers({platform::IDCANCEL});
        EXPECT_FALSE(document->SaveModified());
        ASSERT_EQ(answers.Requests().size(), 1u);
        EXPECT_EQ(answers.Requests()[0].kind, c.asked) << answers.Texts()[0];
        EXPECT_EQ(answers.Texts()[0].find(Project(c.planted)) != std::string::npos,
                  c.asked == platform::MessageKind::OkCancel)
            << answers.Texts()[0];
        EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
        fs::remove(Project(c.planted));
    }
}
