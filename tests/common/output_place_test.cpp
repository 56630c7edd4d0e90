// The shared output routine in this process: a temporary file is always made fresh, so a
// file planted at its name is never written through; every result, however long its name,
// has a temporary of its own; the leftovers of ended runs' results go, other files stay; and a
// result that cannot get its name stops the run with no result in place.
#include "platform/run_temporary_name.h"
#include "tests/support/folder_entries.h"
#include "tools/common/output_file.h"
#include "tools/common/output_place.h"
#include "tools/common/program_stop.h"

#include "tests/support/file_flags.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using testsupport::ReadFile;
using testsupport::SetFileFlag;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

struct Stopped {
    int status;
};

// Runs `work` with a stop that throws; true when the work stopped.
bool Stops(const std::function<void()>& work) {
    const StopHook previous = SET_STOP_HOOK([](int status) { throw Stopped{status}; });
    bool stopped = false;
    try {
        work();
    } catch (const Stopped&) {
        stopped = true;
    }
    SET_STOP_HOOK(previous);
    return stopped;
}

// Writes results of one run and gives them their names.
void WriteResults(const std::vector<std::pair<fs::path, std::string>>& results) {
    for (const auto& [path, text] : results) {
        OutputFile out(path.string());
        out.Write(text);
        out.Commit();
    }
    KEEP_OUTPUT_FILES();
}

std::set<std::string> Temporaries(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : testsupport::NamesIn(folder))
        if (name.ends_with(".part"))
            names.insert(name);
    return names;
}

// The ".<program>-<pid>.part" end of this process's temporary names.
std::string TemporaryEnd() {
    return "." + std::string(program_invocation_short_name) + "-" + platform::RunToken() + ".part";
}

TEST(OutputPlace, AFilePlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>>>
        plants = {
            {"hard link to an input",
             [](const fs::path& input, const fs::path& at) { fs::create_hard_link(input, at); }},
            {"link to an input",
             [](const fs::path& input, const fs::path& at) { fs::create_symlink(input, at); }},
            {"link to a file not yet there",
             [](const fs::path& input, const fs::path& at) {
                 fs::create_symlink(input.parent_path() / "victim", at);
             }},
        };
    for (const auto& [kind, plant] : plants) {
        SCOPED_TRACE(kind);
        TempFolder folder;
        WriteFile(folder / "input.txt", "precious");
        OutputPlace place;
        ASSERT_EQ(FIND_OUTPUT_PLACE((folder / "out.txt").string(), place), 0);
        const fs::path planted = place.writeName;
        ASSERT_EQ(planted.filename().string(), "out.txt" + TemporaryEnd());
        plant(folder / "input.txt", planted);

        // The routine itself moves to another fresh name.
        const int fd = OPEN_OUTPUT_PLACE(place, false);
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_NE(fs::path(place.writeName), planted);
        EXPECT_TRUE(place.writeName.ends_with(TemporaryEnd())) << place.writeName;
        fs::remove(place.writeName);

        // A run's result beside it.
        NOTE_INPUT_FILE((folder / "input.txt").string());
        WriteResults({{folder / "out.txt", "new"}});
        EXPECT_EQ(ReadFile(folder / "input.txt"), "precious");
        EXPECT_EQ(ReadFile(folder / "out.txt"), "new");
        EXPECT_FALSE(fs::exists(folder / "victim"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(planted))); // not ours: it stays
        EXPECT_EQ(Temporaries(folder.Path()), std::set<std::string>{planted.filename()});
    }
}

// A place given up takes its temporary away only while the name holds the very file the run
// made: a file another process put at the temporary name since stays.
TEST(OutputPlace, AGivenUpPlaceRemovesItsOwnTemporaryOnly) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another process's file at the temporary name" : "its own file");
        TempFolder folder;
        OutputPlace place;
        ASSERT_EQ(FIND_OUTPUT_PLACE((folder / "out.txt").string(), place), 0);
        const int fd = OPEN_OUTPUT_PLACE(place, false);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "run", 3), 3);
        RECORD_OUTPUT_WRITTEN(place, fd);
        close(fd);
        if (taken) {
            fs::remove(place.writeName);
            WriteFile(place.writeName, "another's");
        }
        DROP_OUTPUT_PLACE(place);
        EXPECT_EQ(fs::exists(place.writeName), taken);
        if (taken) {
            EXPECT_EQ(ReadFile(place.writeName), "another's");
        }
        EXPECT_FALSE(fs::exists(folder / "out.txt"));
    }
}

TEST(OutputPlace, EveryResultHasATemporaryOfItsOwnHoweverLongItsName) {
    const std::string e = "\xc3\xa9"; // a character of two bytes
    std::string accented;
    while (accented.size() < 244)
        accented += e;
    for (const std::size_t size : {230u, 236u, 240u, 250u, 255u}) {
        SCOPED_TRACE(size);
        TempFolder folder;
        // Three names that differ only in the digit before ".msk", and one in two-byte
        // characters.
        std::vector<std::pair<fs::path, std::string>> results;
        for (int layer = 1; layer <= 3; ++layer)
            results.push_back(
                {folder / (std::string(size - 5, 'm') + std::to_string(layer) + ".msk"),
                 "deck of layer " + std::to_string(layer)});
        results.push_back({folder / (accented + std::to_string(size)), "accented"});

        std::set<std::string> temporaries;
        std::vector<OutputPlace> places(results.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            ASSERT_EQ(FIND_OUTPUT_PLACE(results[i].first.string(), places[i]), 0);
            const int fd = OPEN_OUTPUT_PLACE(places[i], false);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            close(fd);
            const std::string leaf = fs::path(places[i].writeName).filename().string();
            EXPECT_LE(leaf.size(), std::size_t(NAME_MAX));
            EXPECT_TRUE(leaf.ends_with(TemporaryEnd())) << leaf;
            temporaries.insert(leaf);
        }
        EXPECT_EQ(temporaries.size(), results.size());
        for (const OutputPlace& place : places)
            fs::remove(place.writeName);

        WriteResults(results);
        for (const auto& [path, text] : results)
            EXPECT_EQ(ReadFile(path), text) << path;
        EXPECT_TRUE(Temporaries(folder.Path()).empty());
    }
}

TEST(OutputPlace, OnlyLeftoversOfTheResultsARunWritesGo) {
    const std::string program = "." + std::string(program_invocation_short_name) + "-";
    const std::string end = program + "=k3x9q0z7a1.part";
    const std::string longName = std::string(250, 'k') + ".txt";
    const std::string cutShort = longName.substr(0, NAME_MAX - end.size() - 3) + "~12" + end;

    TempFolder folder;
    WriteFile(folder / "input.txt", "precious");
    // Leftovers of results that the run writes, whole and shortened.
    WriteFile(folder / ("out.txt" + end), "cut off");
    WriteFile(folder / ("out.txt~3" + end), "cut off");
    WriteFile(folder / cutShort, "cut off");
    // Files named like temporaries that the run has no business with.
    WriteFile(folder / ("notes" + end), "the user's");
    WriteFile(folder / ("out.txt.bak" + end), "the user's");
    WriteFile(folder / ("out.tx~3" + end), "the user's");
    WriteFile(folder / ("out" + end), "the user's");
    // Named as earlier builds named their temporaries, with a number the user may give too.
    for (const char* number : {"2024", "1234", "1", "0"})
        WriteFile(folder / ("out.txt" + program + number + ".part"), "the user's");
    // Leftovers of results that are no longer only the run's.
    fs::create_hard_link(folder / "input.txt", folder / ("b.txt" + end)); // another name
    fs::create_symlink("input.txt", folder / ("c.txt" + end));
    WriteFile(folder / ("d.txt" + end), "another user's");
    const bool otherOwner = geteuid() == 0;
    if (otherOwner) {
        ASSERT_EQ(chown((folder / ("d.txt" + end)).c_str(), 4321, 4321), 0);
    }

    WriteResults({{folder / "out.txt", "new"},
                  {folder / longName, "long"},
                  {folder / "b.txt", "b"},
                  {folder / "c.txt", "c"},
                  {folder / "d.txt", "d"}});
    for (const std::string& gone : {"out.txt" + end, "out.txt~3" + end, cutShort})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    for (const std::string& kept :
         {"notes" + end, "out.txt.bak" + end, "out.tx~3" + end, "out" + end,
          "out.txt" + program + "2024.part", "out.txt" + program + "1234.part",
          "out.txt" + program + "1.part", "out.txt" + program + "0.part"})
        EXPECT_EQ(ReadFile(folder / kept), "the user's") << kept;
    EXPECT_EQ(ReadFile(folder / ("b.txt" + end)), "precious");
    EXPECT_TRUE(fs::is_symlink(folder / ("c.txt" + end)));
    EXPECT_EQ(fs::exists(folder / ("d.txt" + end)), otherOwner);
    EXPECT_EQ(ReadFile(folder / "input.txt"), "precious");
    EXPECT_EQ(ReadFile(folder / "out.txt"), "new");
}

TEST(OutputPlace, AResultThatCannotGetItsNameLeavesAllResultsOfTheRunUnnamed) {
    TempFolder folder;
    WriteFile(folder / "b.txt", "earlier b");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        OutputFile out((folder / name).string());
        out.Write(std::string("new ") + name);
        out.Commit();
    }
    // A folder takes the name of b before the run ends. (A temporary taken away and put back
    // is no longer the file as written: its time of last change of status tells.)
    fs::rename(folder / "b.txt", folder / "aside");
    fs::create_directory(folder / "b.txt");
    EXPECT_TRUE(Stops([] { KEEP_OUTPUT_FILES(); }));
    EXPECT_FALSE(fs::exists(folder / "a.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "b.txt"));
    EXPECT_FALSE(fs::exists(folder / "c.txt"));
    EXPECT_EQ(Temporaries(folder.Path()).size(), 3u);

    // The folder gone, all three get their names.
    fs::remove(folder / "b.txt");
    fs::rename(folder / "aside", folder / "b.txt");
    KEEP_OUTPUT_FILES();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(ReadFile(folder / name), std::string("new ") + name);
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

TEST(OutputPlace, AResultOpenedAgainIsWrittenOnUnderItsOwnTemporary) {
    TempFolder folder;
    const std::string name = (folder / (std::string(250, 'x') + ".dat")).string();
    {
        OutputFile first(name, OutputFile::Mode::Direct);
        first.Write("one ");
        first.Close();
    }
    {
        OutputFile more(name, OutputFile::Mode::Append);
        more.Write("two");
        more.Close();
    }
    KEEP_OUTPUT_FILES();
    EXPECT_EQ(ReadFile(name), "one two");
    EXPECT_TRUE(Temporaries(folder.Path()).empty());
}

// A run that writes only part of a set removes the earlier markers it does not write
// before its first rename; one that cannot go stops the run with every file as it was.
TEST(OutputPlace, TheSetsMarkersThatARunDoesNotWriteGoBeforeItsFirstRename) {
    TempFolder folder;
    const std::string plot = (folder / "plot.txt").string(), mark = (folder / "mark.txt").string(),
                      mesh = (folder / "mesh.txt").string();
    for (const std::string& name : {plot, mark, mesh})
        WriteFile(name, "earlier");
    for (const bool meshKept : {true, false}) {
        SCOPED_TRACE(meshKept ? "mesh.txt immutable" : "mesh.txt free");
        for (const std::string& name : {plot, mark}) {
            OutputFile out(name);
            out.Write("new");
            out.Commit();
        }
        if (meshKept) {
            if (!SetFileFlag(mesh, FS_IMMUTABLE_FL, true))
                continue; // the file system keeps no such flag
            const bool stopped = Stops([&] { KEEP_OUTPUT_FILES({mark, mesh}); });
            ASSERT_TRUE(SetFileFlag(mesh, FS_IMMUTABLE_FL, false));
            EXPECT_TRUE(stopped);
            for (const std::string& name : {plot, mark, mesh})
                EXPECT_EQ(ReadFile(name), "earlier") << name;
        } else {
            KEEP_OUTPUT_FILES({mark, mesh});
            EXPECT_EQ(ReadFile(plot), "new");
            EXPECT_EQ(ReadFile(mark), "new");
            EXPECT_FALSE(fs::exists(mesh));
            EXPECT_TRUE(Temporaries(folder.Path()).empty());
        }
    }
}

} // namespace

namespace {

// Runs in one process, each in a folder of its own and with names given without a folder, as
// a caller that changes its current folder between runs has them: each run writes in the
// folder current when it began, wherever the folder of the run before went since.
TEST(OutputPlace, EachRunWritesInTheFolderCurrentWhenItBegan) {
    const fs::path before = fs::current_path();
    TempFolder first, second;
    const fs::path moved = first.Path().string() + "-moved";
    fs::current_path(first.Path());
    WriteResults({{"result.txt", "first"}});
    fs::current_path(second.Path());
    fs::rename(first.Path(), moved);
    WriteResults({{"result.txt", "second"}});
    fs::current_path(before);
    fs::rename(moved, first.Path());
    EXPECT_EQ(ReadFile(first / "result.txt"), "first");
    EXPECT_EQ(ReadFile(second / "result.txt"), "second");
    EXPECT_TRUE(Temporaries(second.Path()).empty());
}

} // namespace
