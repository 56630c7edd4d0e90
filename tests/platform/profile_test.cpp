#include "platform/message_box.h"
#include "platform/profile.h"
#include "tests/support/guarded_run.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using platform::Profile;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

TEST(Profile, WritesAndReadsBackKeepingOtherKeys) {
    TempFolder folder;
    const std::string path = (folder / "sub/Tessary.ini").string();
    {
        Profile profile(path);
        EXPECT_EQ(profile.GetString("Window size", "Rect", "none"), "none");
        EXPECT_TRUE(profile.WriteString("Window size", "Rect", "0010 0020 0800 0600"));
        EXPECT_TRUE(profile.WriteInt("Window size", "max", 1));
        EXPECT_TRUE(profile.WriteInt("Misc", "No warning on broken link", 1));
    }
    Profile again(path);
    EXPECT_EQ(again.GetString("Window size", "Rect"), "0010 0020 0800 0600");
    EXPECT_EQ(again.GetInt("Window size", "max", 0), 1);
    EXPECT_TRUE(again.WriteString("Window size", "max", "0"));
    EXPECT_EQ(Profile(path).GetInt("Misc", "No warning on broken link", 0), 1);
    EXPECT_EQ(Profile(path).GetInt("Window size", "max", 7), 0);
}

TEST(Profile, WriteKeepsKeysThatAnotherProfileWroteMeanwhile) {
    TempFolder folder;
    const std::string path = (folder / "Tessary.ini").string();
    Profile first(path);
    Profile second(path);
    EXPECT_TRUE(second.WriteString("Settings", "macPath", "/x/macros"));
    EXPECT_TRUE(first.WriteInt("Window size", "max", 1));
    Profile after(path);
    EXPECT_EQ(after.GetString("Settings", "macPath"), "/x/macros");
    EXPECT_EQ(after.GetInt("Window size", "max", 0), 1);
}

// Links planted as the profile and as its old fixed temporary: the profile is written
// fresh, the files they point to stay as they were, and a private profile stays private.
TEST(Profile, ASaveWritesNoFileThroughALink) {
    TempFolder folder;
    const std::string path = (folder / "Tessary.ini").string();
    WriteFile(folder / "thesis.tex", "[Settings]\nmacPath=/mine\n");
    WriteFile(folder / "other.tex", "other\n");
    std::filesystem::create_symlink(folder / "thesis.tex", path);
    std::filesystem::create_symlink(folder / "other.tex", path + ".tmp");
    EXPECT_TRUE(Profile(path).WriteInt("Window size", "max", 1));
    EXPECT_EQ(ReadFile(folder / "thesis.tex"), "[Settings]\nmacPath=/mine\n");
    EXPECT_EQ(ReadFile(folder / "other.tex"), "other\n");
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(Profile(path).GetString("Settings", "macPath"), "/mine");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_TRUE(Profile(path).WriteInt("Window size", "max", 0));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Sets an environment variable while it lives; unset it when `value` is null.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* previous = std::getenv(name);
        had_ = previous != nullptr;
        previous_ = had_ ? previous : "";
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { had_ ? ::setenv(name_, previous_.c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string previous_;
};

// A link or a FIFO planted as the profile's folder is named and the setting is not saved;
// nothing is written into the folder the link names. The user's own settings folder may be
// a link.
TEST(Profile, AFolderInTheWayOfTheProfileIsNamed) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "elsewhere");
    std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "linked");
    platform::ScriptedMessages messages;
    EXPECT_FALSE(Profile((folder / "linked/Tessary.ini").string()).WriteInt("Misc", "max", 1));
    ASSERT_EQ(::mkfifo((folder / "Tessary").c_str(), 0600), 0);
    {
        const ScopedVariable config("XDG_CONFIG_HOME", folder.Path().c_str());
        EXPECT_FALSE(Profile().WriteInt("Misc", "max", 1));
    }
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  folder.Text() + "linked: a link stands at the name, not a folder; please "
                                  "remove or rename it\nThe setting is not saved.",
                  folder.Text() + "Tessary: a FIFO stands at the name, not a folder; please "
                                  "remove or rename it\nThe setting is not saved."}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));

    std::filesystem::create_directory(folder / "home");
    std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "home/.config");
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    const ScopedVariable home("HOME", (folder / "home").c_str());
    EXPECT_TRUE(Profile().WriteInt("Misc", "max", 1));
    EXPECT_EQ(ReadFile(folder / "elsewhere/Tessary/Tessary.ini"), "[Misc]\nmax=1\n");
}

namespace {

// What one start of the program did with its settings.
struct StartOutcome {
    bool kept = false;             // the recent files were written, and read back
    std::vector<std::string> said; // the messages shown
    std::size_t lines = 0;         // the lines on standard error that a setting is not saved
};

// One start of the program, as far as its settings go: a forked child that writes the
// recent files, as an opened project does, and reads them back.
std::optional<StartOutcome> Start(const std::string& project) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Standard error goes into a pipe of the child's own, read once the writes are done.
        int errorEnds[2];
        if (::pipe(errorEnds) != 0 || ::dup2(errorEnds[1], STDERR_FILENO) < 0)
            _exit(1);
        ::close(errorEnds[1]);
        platform::ScriptedMessages messages;
        bool kept = true;
        for (int i = 1; i <= 4; ++i)
            kept = Profile().WriteString("Recent File List", "File" + std::to_string(i),
                                         i == 1 ? project : "") &&
                   kept;
        ::close(STDERR_FILENO);
        const std::string errors = testsupport::ReadToEnd(errorEnds[0]);
        std::size_t lines = 0;
        for (std::size_t at = 0;
             (at = errors.find("The setting is not saved", at)) != std::string::npos; ++at)
            ++lines;
        // A "1" or "0" for kept, the count of those lines ended by a NUL, then each message
        // ended by a NUL.
        std::string report =
            Profile().GetString("Recent File List", "File1") == project && kept ? "1" : "0";
        report += std::to_string(lines) + '\0';
        for (const std::string& text : messages.Texts())
            report += text + '\0';
        const bool written = ::write(pipeEnds[1], report.data(), report.size()) ==
                             static_cast<ssize_t>(report.size());
        _exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    const std::string report = testsupport::ReadToEnd(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        report.empty())
        return std::nullopt;
    StartOutcome outcome;
    outcome.kept = report[0] == '1';
    std::size_t at = report.find('\0');
    if (at == std::string::npos)
        return std::nullopt;
    outcome.lines = std::stoul(report.substr(1, at - 1));
    for (std::size_t end; (end = report.find('\0', ++at)) != std::string::npos; at = end)
        outcome.said.push_back(report.substr(at, end - at));
    return outcome;
}

} // namespace

// XDG_CONFIG_HOME names a folder three levels of which are missing: the first start makes
// each level, private to the user, and keeps the setting, which the next start reads; no
// start says anything. The home folder's .config is made the same way.
TEST(Profile, AMissingSettingsFolderIsMadeAndKeptAcrossStarts) {
    TempFolder folder;
    const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    const mode_t umaskBefore = ::umask(022);
    struct Case {
        const char* what;
        const char* config; // XDG_CONFIG_HOME below the folder, or none: HOME is the folder
        std::vector<std::string> made;
    };
    for (const Case& c :
         {Case{"XDG_CONFIG_HOME", "a/b/config", {"a", "a/b", "a/b/config", "a/b/config/Tessary"}},
          Case{"HOME", nullptr, {".config", ".config/Tessary"}}}) {
        SCOPED_TRACE(c.what);
        const ScopedVariable config("XDG_CONFIG_HOME",
                                    c.config ? (folder / c.config).c_str() : nullptr);
        const ScopedVariable home("HOME", folder.Path().c_str());
        const auto first = Start("/p/first.cut");
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->kept);
        EXPECT_EQ(first->said, std::vector<std::string>{});
        for (const std::string& level : c.made) {
            struct stat status {};
            ASSERT_EQ(::lstat((folder / level).c_str(), &status), 0) << level;
            EXPECT_TRUE(S_ISDIR(status.st_mode)) << level;
            EXPECT_EQ(status.st_mode & 07777, 0700u) << level;
        }
        const auto second = Start("/p/second.cut");
        ASSERT_TRUE(second);
        EXPECT_TRUE(second->kept);
        EXPECT_EQ(second->said, std::vector<std::string>{});
        const Profile kept;
        EXPECT_EQ(kept.Path(), folder.Text() + (c.config ? std::string(c.config) : ".config") +
                                   "/Tessary/Tessary.ini");
        EXPECT_EQ(kept.GetString("Recent File List", "File1"), "/p/second.cut");
    }
    ::umask(umaskBefore);
}

// A settings folder that cannot be made (a file, then a FIFO, in its place): the setting is
// not kept, and the reason is said in a box once, in the first start, not in the next ones
// while it is the same. A new reason is said again, and so is one that comes back after a
// start kept its settings. Where the system gives no runtime folder to remember it in, it is
// said once in each start. A start whose box is not shown says it once on standard error; one
// that shows it says it nowhere else, however many settings it writes.
TEST(Profile, ASettingThatCannotBeKeptIsSaidOnce) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "run");
    const std::filesystem::path place = folder / "config/Tessary";
    const ScopedVariable config("XDG_CONFIG_HOME", (folder / "config").c_str());
    enum class Standing { File, Fifo, Nothing };
    struct Case {
        Standing standing;
        bool runtime;     // XDG_RUNTIME_DIR names a folder
        const char* said; // what stands at the name, as the message says, or none said
    };
    const Case starts[] = {
        {Standing::File, true, "a file"},   {Standing::File, true, nullptr},
        {Standing::File, true, nullptr},    {Standing::Fifo, true, "a FIFO"},
        {Standing::Nothing, true, nullptr}, {Standing::File, true, "a file"},
        {Standing::File, false, "a file"},  {Standing::File, false, "a file"},
    };
    int number = 0;
    for (const Case& c : starts) {
        SCOPED_TRACE("start " + std::to_string(++number));
        std::filesystem::remove_all(place);
        std::filesystem::create_directories(place.parent_path());
        if (c.standing == Standing::File)
            WriteFile(place, "not a folder\n");
        else if (c.standing == Standing::Fifo)
            ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0);
        const ScopedVariable runtime("XDG_RUNTIME_DIR",
                                     c.runtime ? (folder / "run").c_str() : nullptr);
        const auto outcome = Start("/p/x.cut");
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kept, c.standing == Standing::Nothing);
        EXPECT_EQ(outcome->said,
                  c.said ? std::vector<std::string>{place.string() + ": " + c.said +
                                                    " stands at the name, not a folder; please "
                                                    "remove or rename it\nThe setting is not "
                                                    "saved."}
                         : std::vector<std::string>{});
        EXPECT_EQ(outcome->lines, c.said || c.standing == Standing::Nothing ? 0u : 1u);
    }
}

// A start that keeps its setting takes back the note an earlier start left that a setting
// was not kept, and nothing else that stands at the note's name: only a regular file of the
// user with no other name goes.
TEST(Profile, AKeptSettingTakesBackOnlyTheUsersNote) {
    struct Case {
        const char* what;
        bool secondName;
        bool others; // the note belongs to another user (needs root)
        bool goes;
    };
    const Case cases[] = {
        {"the user's note", false, false, true},
        {"a note of two names", true, false, false},
        {"another user's note", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.others && ::geteuid() != 0)
            continue;
        TempFolder folder;
        const ScopedVariable config("XDG_CONFIG_HOME", (folder / "config").c_str());
        const ScopedVariable runtime("XDG_RUNTIME_DIR", (folder / "run").c_str());
        const std::filesystem::path note = folder / "run/Tessary/unkept-setting.txt";
        std::filesystem::create_directories(note.parent_path());
        WriteFile(note, "not kept\n");
        if (c.secondName)
            std::filesystem::create_hard_link(note, folder / "run/other.txt");
        if (c.others) {
            ASSERT_EQ(::chown(note.c_str(), 65534, 65534), 0);
        }
        const auto outcome = Start("/p/x.cut");
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->kept);
        EXPECT_EQ(std::filesystem::exists(note), !c.goes);
    }
}

TEST(Profile, DamagedFileReadsWhatIsValid) {
    TempFolder folder;
    const auto path = folder / "Tessary.ini";
    WriteFile(path,
              std::string("\0\xff garbage\r\n=x\r\n[Misc]\r\nkey=1\r\n[unterminated\nkey2\n", 40));
    Profile profile(path.string());
    EXPECT_EQ(profile.GetInt("Misc", "key", 0), 1);
    EXPECT_EQ(profile.GetInt("Misc", "nothing", 5), 5);
}

TEST(Profile, StandardPathFollowsXdgConfigHomeElseHome) {
    TempFolder folder;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(Profile::DefaultPath(), folder.Path().string() + "/Tessary/Tessary.ini");
    Profile profile;
    profile.WriteString("Settings", "macPath", "a b");
    EXPECT_EQ(ReadFile(folder / "Tessary/Tessary.ini"), "[Settings]\nmacPath=a b\n");

    for (const char* unset : std::initializer_list<const char*>{"", nullptr}) {
        if (unset)
            setenv("XDG_CONFIG_HOME", unset, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", "/home/someone", 1);
        EXPECT_EQ(Profile::DefaultPath(), "/home/someone/.config/Tessary/Tessary.ini");
    }
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
}

// A profile that exists but cannot be read (a folder, a FIFO, no read permission) gives the
// fallbacks and is never replaced by the one key written: the write is refused with a
// message, and every setting in it is kept.
TEST(Profile, AProfileThatCannotBeReadIsNeverWrittenBack) {
    TempFolder folder;
    const auto path = folder / "Tessary.ini";
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        if (std::string(kind) == "folder")
            std::filesystem::create_directory(path);
        else
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        platform::ScriptedMessages messages;
        Profile profile(path.string());
        EXPECT_FALSE(profile.WriteString("Misc", "x", "1"));
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_NE(messages.Texts().front().find("Cannot read " + path.string()), std::string::npos)
            << messages.Texts().front();
        EXPECT_EQ(std::filesystem::is_directory(path), std::string(kind) == "folder");
        EXPECT_EQ(std::filesystem::is_fifo(path), std::string(kind) == "fifo");
        std::filesystem::remove(path);
    }

    if (geteuid() != 0)
        GTEST_SKIP() << "an unreadable profile needs another user than root";
    WriteFile(path, "[Misc]\nkept=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        platform::ScriptedMessages messages;
        Profile profile(path.string());
        const bool refused =
            profile.GetString("Misc", "kept", "none") == "none" &&
            !profile.WriteString("Misc", "x", "1") && messages.Texts().size() == 1 &&
            messages.Texts().front().find("Permission denied") != std::string::npos;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), "[Misc]\nkept=1\n");
}

// Where /proc is missing the profile reads as it is, and a write keeps every other key.
TEST(Profile, AWriteWithoutProcKeepsTheOtherSettings) {
    TempFolder folder;
    const auto path = folder / "Tessary.ini";
    WriteFile(path, "[Misc]\nkept=1\n");
    const std::optional<bool> kept = testsupport::CheckWithoutProc([&] {
        Profile profile(path.string());
        return profile.GetInt("Misc", "kept", 0) == 1 && profile.WriteInt("Misc", "x", 2);
    });
    if (!kept)
        GTEST_SKIP() << "/proc cannot be hidden here (no mount namespace)";
    EXPECT_TRUE(*kept);
    EXPECT_EQ(ReadFile(path), "[Misc]\nkept=1\nx=2\n");
}
