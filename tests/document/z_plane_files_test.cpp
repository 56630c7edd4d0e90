// The files that name the planes after planes are switched off: each kept plane's geometry
// deck goes as it is to the segment number the plane takes, no deck stays for a number no
// segment has, and zmesh.zst, the mask decks and the geometry decks change together or not
// at all.
#include "app/document/workflow/geo_deck_moves.h"
#include "app/document/workflow/plane_renumbering.h"
#include "platform/converter_sets.h"
#include "platform/folder_lock.h"
#include "tests/document/document_fixture.h"
#include "tests/support/folder_entries.h"
#include "tests/support/folder_holder.h"
#include "tests/support/stopped_child.h"

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <map>
#include <set>

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

constexpr int PLANES = 6;

// zmesh.zst as the converter writes it for planes 1 .. 6 at z = 1 .. 6.
std::string ZMesh() {
    std::string text = "begin_zst\r\n3d_solution_method 3d_flow=yes\r\n";
    for (int k = 1; k <= PLANES; ++k) {
        const std::string n = std::to_string(k);
        text += "z_structure uniform_zseg_from=" + n + " uniform_zseg_to=" + n + " &&\r\n" +
                "zplanes=1 zseg_num=" + n + "\r\n \r\n";
    }
    for (int k = 1; k <= PLANES; ++k)
        text += "load_mesh mesh_inf=f" + std::to_string(k) + ".msh zseg_num=" + std::to_string(k) +
                "\r\n";
    return text + "end_zst\r\n";
}

// A geometry deck of its own for each plane.
std::string Deck(int plane) {
    return "line x loc=0.0 spacing=0." + std::to_string(plane) + " tag=lft\r\nregion silicon" +
           std::string(static_cast<std::size_t>(plane), ' ') + "\r\n";
}

class ZPlaneFilesTest : public DocumentTest {
protected:
    // A saved project with zmesh.zst of six planes, the mask deck of layer 1 naming each
    // plane, and a deck of its own for each plane except `withoutDeck`; geoX.in and geo7.in
    // are no segment's deck. The mask decks are in the project's subfolder `maskFolder` where
    // one is given.
    void MakeConvertedProject(const std::set<int>& withoutDeck = {},
                              const std::string& maskFolder = "") {
        MakeTwoLayerProject();
        if (!maskFolder.empty()) {
            document->cutFile.SetMaskOutFile(maskFolder + document->cutFile.GetMaskOutFile());
            fs::create_directory(Project(maskFolder));
        }
        WriteFile(Project("zmesh.zst"), ZMesh());
        RecordConversion();
        std::string mask;
        for (int k = 1; k <= PLANES; ++k)
            mask +=
                "mask segm=" + std::to_string(k) + " x1.from=0 x1.to=" + std::to_string(k) + "\r\n";
        WriteFile(Project(document->cutFile.GetMaskOutFile() + "1.msk"), mask);
        for (int k = 1; k <= PLANES; ++k)
            if (!withoutDeck.count(k))
                WriteFile(Project(platform::GeometryDeckName(k)), Deck(k));
        WriteFile(Project("geoX.in"), Deck(PLANES));
        WriteFile(Project("geo7.in"), "not a segment's deck\r\n");
        document->ReloadCutResults();
        CCutLineSet::PlaneMap planes;
        document->cutPlanes.MapPlanesByPosition(planes);
        ASSERT_EQ(planes.size(), static_cast<std::size_t>(PLANES));
    }

    void SwitchOff(const std::set<int>& dropped) {
        for (CCutLine& line : document->cutPlanes.lines)
            for (CCutSegment& segment : line.segments)
                if (dropped.count(segment.plane))
                    segment.enabled = false;
    }
};

} // namespace

TEST(SegmentDeckMoves, KeptPlanesMoveDownAndTheNumbersBeyondGo) {
    struct Case {
        std::set<int> dropped;
        std::vector<std::pair<int, int>> moves; // segment, plane (0: gone)
    };
    const Case cases[] = {
        {{}, {}},
        {{1}, {{1, 2}, {2, 3}, {3, 4}, {4, 0}}},
        {{4}, {{4, 0}}},
        {{2, 3}, {{2, 4}, {3, 0}, {4, 0}}},
        {{1, 2, 4}, {{1, 3}, {2, 0}, {3, 0}, {4, 0}}},
        {{1, 2, 3, 4}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> moves;
        for (const SegmentDeckMove& move : SegmentDeckMoves(CPlaneRenumbering(c.dropped, 4)))
            moves.emplace_back(move.segment, move.plane);
        EXPECT_EQ(moves, c.moves) << c.dropped.size() << " dropped";
    }
}

// Drop patterns: each kept plane's deck is now the deck of its new number, byte for byte;
// no deck beyond the kept count up to the old plane count; the files of no segment stay.
TEST_F(ZPlaneFilesTest, GeometryDecksFollowTheKeptPlanes) {
    struct Case {
        std::set<int> dropped;
        std::set<int> withoutDeck;
    };
    const Case cases[] = {
        {{1}, {}},    {{PLANES}, {}},        {{3, 4}, {}},
        {{2, 5}, {}}, {{1, 2, 3, 5, 6}, {}}, {{1, 2, 3, 4, 5, 6}, {}},
        {{1}, {3}},   {{2}, {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.dropped) + " dropped, without decks " +
                     testing::PrintToString(c.withoutDeck));
        for (const auto& entry : fs::directory_iterator(projectFolder))
            fs::remove_all(entry.path());
        MakeConvertedProject(c.withoutDeck);
        SwitchOff(c.dropped);
        const auto before = testsupport::EntriesIn(projectFolder);
        ASSERT_TRUE(document->WriteKeptPlaneFiles());

        std::vector<int> kept;
        for (int plane = 1; plane <= PLANES; ++plane)
            if (!c.dropped.count(plane))
                kept.push_back(plane);
        for (int segment = 1; segment <= PLANES; ++segment) {
            const std::string name = platform::GeometryDeckName(segment);
            const bool hasPlane = segment <= static_cast<int>(kept.size());
            if (hasPlane && !c.withoutDeck.count(kept[segment - 1]))
                EXPECT_EQ(ReadProject(name), Deck(kept[segment - 1])) << name;
            else
                EXPECT_FALSE(fs::exists(fs::symlink_status(Project(name)))) << name;
        }
        EXPECT_EQ(ReadProject("geo7.in"), before.at("geo7.in"));
        EXPECT_EQ(ReadProject("geoX.in"), before.at("geoX.in"));
        // zmesh.zst and the mask deck name the kept planes under the same numbers.
        const std::string zmesh = ReadProject("zmesh.zst");
        const std::string mask = ReadProject(document->cutFile.GetMaskOutFile() + "1.msk");
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const std::string n = std::to_string(k + 1);
            const std::string z = std::to_string(kept[k]);
            EXPECT_NE(zmesh.find("from=" + z + " uniform_zseg_to=" + z +
                                 " &&\r\nzplanes=1 "
                                 "zseg_num=" +
                                 n + "\r\n"),
                      std::string::npos)
                << zmesh;
            EXPECT_NE(mask.find("mask segm=" + n + " x1.from=0 x1.to=" + z + "\r\n"),
                      std::string::npos)
                << mask;
        }
        // Nothing of the change is left beside the files.
        for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
            EXPECT_FALSE(name.starts_with(".tessary-save")) << name;
        EXPECT_TRUE(messages.Texts().empty());
    }
}

// With no plane switched off, no file is written: every file stays byte for byte.
TEST_F(ZPlaneFilesTest, NothingDroppedLeavesEveryFile) {
    MakeConvertedProject({4});
    // A zmesh.zst that a rewrite would change: LF line ends, no line end at its end.
    std::string zmesh = ZMesh();
    for (std::size_t at; (at = zmesh.find("\r\n")) != std::string::npos;)
        zmesh.erase(at, 1);
    zmesh.pop_back();
    WriteFile(Project("zmesh.zst"), zmesh);
    document->ReloadCutResults();
    const auto before = testsupport::EntriesIn(projectFolder);
    const auto stamp = fs::last_write_time(Project("geo3.in"));
    ASSERT_TRUE(document->WriteKeptPlaneFiles());
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    EXPECT_EQ(fs::last_write_time(Project("geo3.in")), stamp);
    EXPECT_TRUE(messages.Texts().empty());
}

// A deck name that is a folder, a link or a pipe is neither moved, replaced nor removed:
// the whole change is refused with a message naming it, and every file stays as it was.
// Such a name that the change does not touch does not stand in its way.
TEST_F(ZPlaneFilesTest, ADeckNameThatIsNoRegularFileRefusesTheChange) {
    enum class Kind { Folder, Link, Pipe };
    struct Case {
        Kind kind;
        std::string name;
        std::set<int> dropped;
        bool refused;
    };
    const Case cases[] = {
        {Kind::Folder, "geo5.in", {2}, true}, // would take plane 6's deck
        {Kind::Link, "geo6.in", {2}, true},   // would go
        {Kind::Pipe, "geo3.in", {2}, true},   // would move to segment 2
        {Kind::Link, "geo2.in", {5}, false},  // stays segment 2's deck
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(projectFolder))
            fs::remove_all(entry.path());
        MakeConvertedProject();
        const std::string path = Project(c.name);
        fs::remove(path);
        if (c.kind == Kind::Folder)
            fs::create_directory(path);
        else if (c.kind == Kind::Link)
            fs::create_symlink("geo1.in", path);
        else
            ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        SwitchOff(c.dropped);
        const auto before = testsupport::EntriesIn(projectFolder);
        const std::size_t shown = messages.Texts().size();
        EXPECT_EQ(document->WriteKeptPlaneFiles(), !c.refused);
        if (c.refused) {
            EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
            ASSERT_EQ(messages.Texts().size(), shown + 1);
            EXPECT_EQ(messages.Texts().back(),
                      "Can not change " + path +
                          ": it is not a regular file! The z planes were not applied; the "
                          "project files are as they were.");
        } else {
            EXPECT_EQ(messages.Texts().size(), shown);
            EXPECT_TRUE(fs::is_symlink(path));
            EXPECT_EQ(ReadProject("geo5.in"), Deck(6));
        }
    }
}

// zmesh.zst replaced by a folder since the planes were shown: the change is refused before
// anything moves, and the message says why.
TEST_F(ZPlaneFilesTest, AMarkerReplacedSinceTheyWereShownRefusesTheChange) {
    MakeConvertedProject();
    SwitchOff({1, 4});
    fs::remove(Project("zmesh.zst"));
    fs::create_directory(Project("zmesh.zst"));
    const auto before = testsupport::EntriesIn(projectFolder);
    EXPECT_FALSE(document->WriteKeptPlaneFiles());
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), before);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts().front(),
              "The converter's results in " + projectFolder +
                  " changed since they were shown: another run has replaced or is replacing "
                  "them! The z planes were not applied; the project files are as they "
                  "were.\n\nThe results now in the folder are shown in their place.");
    // The stale planes are no longer shown: "Z planes" says there is no conversion.
    EXPECT_FALSE(document->HasCutResults());
    // A folder in zmesh.zst's place reads as no file.
    EXPECT_NO_THROW(document->ReloadCutResults());
}

// "Z planes" stalled at its first rename or inside its renames while its lock file is
// removed, renamed away, or renamed away and back (so that no check of the name sees
// anything), and another program, going by a fresh lock file, puts another project's whole
// set in place: the change fails, and no zmesh.zst stands over a mix of the other set's
// files and the change's, whoever put it there, also where the change finds the mix before
// its markers and puts its files back.
TEST_F(ZPlaneFilesTest, ASetPutInPlaceWhileTheChangeStalledIsNeverVouchedFor) {
    const std::string lock = projectFolder + platform::kFolderLockFileName;
    struct Way {
        const char* name;
        std::function<void()> before, after;
    } const ways[] = {
        {"removed", [&] { fs::remove(lock); }, [] {}},
        {"renamed away", [&] { fs::rename(lock, Project("away")); }, [] {}},
        {"renamed away and back", [&] { fs::rename(lock, Project("away")); },
         [&] { fs::rename(Project("away"), lock); }},
    };
    const std::string otherRecord = platform::SourceRecordText(
        {Project("other.cut"), "other_mask", fs::path(projectFolder).lexically_normal().string()});
    // The other set is whole: a deck for every plane, so that a deck of the change left under
    // its markers shows.
    std::map<std::string, std::string> otherSet = {{"geoX.in", "another project's substrate\r\n"},
                                                   {"converted_from.txt", otherRecord},
                                                   {"zmesh.zst", "another project's planes\r\n"},
                                                   {"viewlayer.gnu", "another project's plot\r\n"}};
    for (int k = 1; k <= PLANES; ++k)
        otherSet[platform::GeometryDeckName(k)] = "another project's deck " + std::to_string(k);
    for (const std::size_t point : {0, 3}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " at rename " + std::to_string(point));
            for (const auto& entry : fs::directory_iterator(projectFolder))
                fs::remove_all(entry.path());
            MakeConvertedProject();
            SwitchOff({1});
            const pid_t child = ::fork();
            if (child == 0) {
                testsupport::SetTestHook("TESSARY_TEST_STOP_AT_SAVE_RENAME", std::to_string(point));
                ::_exit(document->WriteKeptPlaneFiles() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
            ASSERT_TRUE(WIFSTOPPED(status));
            way.before();
            {
                testsupport::FolderHolder other(projectFolder, LOCK_EX);
                for (const auto& [name, bytes] : otherSet) {
                    WriteFile(Project("other.new"), bytes);
                    fs::rename(Project("other.new"), Project(name));
                }
            }
            way.after();
            ::kill(child, SIGCONT);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
            if (fs::exists(Project("zmesh.zst"))) {
                for (const auto& [name, bytes] : otherSet)
                    EXPECT_EQ(ReadProject(name), bytes) << name;
            }
            for (const auto& [name, bytes] : testsupport::EntriesIn(projectFolder))
                EXPECT_FALSE(name.starts_with(".tessary-save")) << name;
        }
    }
}

// A file the change keeps (the substrate deck) rewritten by another program while the change
// stalls before its decks move: the change is refused, and every deck it moved is put back as
// it was, also where a deck's earlier file is the one another deck took and was put back first.
TEST_F(ZPlaneFilesTest, ARefusedChangePutsEveryRenumberedDeckBack) {
    MakeConvertedProject();
    SwitchOff({1, 4});
    const std::string substrate = "another program's substrate\r\n";
    testsupport::Entries expected = testsupport::EntriesIn(projectFolder);
    expected.erase(std::string(platform::PLANES_MARKER));
    expected["geoX.in"] = substrate;
    const int status = testsupport::RunStoppedAt(
        "TESSARY_TEST_STOP_AT_SAVE_RENAME", 1,
        [&] {
            const bool written = document->WriteKeptPlaneFiles();
            WriteFile(root / "said.txt", messages.Texts().empty() ? "" : messages.Texts().back());
            return written;
        },
        [&] { WriteFile(Project("geoX.in"), substrate); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testsupport::EntriesIn(projectFolder), expected);
    // The withdrawn marker is said, never "the project files are as they were".
    const std::string said = ReadFile(root / "said.txt");
    EXPECT_NE(said.find("zmesh.zst was withdrawn"), std::string::npos) << said;
}

// The project folder moved away, and a new one made at its name with files of its own, once
// "Z planes" or the segmented mesh's decks hold it: before the command reads the set, while it
// stages and between its renames. The decks are written in the folder held, as they would have
// been unmoved. "Z planes" vouches for a set only in the folder its record names: in the folder
// held it finds a set converted elsewhere and is refused, before it changes anything where the
// folder was moved before it began; moved during its commit, every file is put back as it was
// but zmesh.zst, which stays withdrawn. Neither leaves a temporary, and nothing in the new
// folder is touched.
TEST_F(ZPlaneFilesTest, ACommandOnTheShownSetEndsInTheFolderItHolds) {
    enum class Command { ZPlanes, GeometryDecks };
    struct Case {
        Command command;
        const char* hook;
        std::size_t point;
        std::string maskFolder;
    };
    const Case cases[] = {
        {Command::ZPlanes, "TESSARY_TEST_STOP_AT_SHOWN_SET_WORK", 1, ""},
        {Command::ZPlanes, "TESSARY_TEST_STOP_AT_SHOWN_SET_WORK", 1, "masks/"},
        {Command::ZPlanes, "TESSARY_TEST_STOP_AT_STAGE_LINK", 1, "masks/"},
        {Command::ZPlanes, "TESSARY_TEST_STOP_AT_SAVE_RENAME", 0, "masks/"},
        {Command::ZPlanes, "TESSARY_TEST_STOP_AT_SAVE_RENAME", 3, ""},
        {Command::GeometryDecks, "TESSARY_TEST_STOP_AT_SHOWN_SET_WORK", 1, ""},
    };
    const std::string folder = projectFolder.substr(0, projectFolder.size() - 1);
    const auto prepare = [&](const Case& c) {
        for (const auto& entry : fs::directory_iterator(projectFolder))
            fs::remove_all(entry.path());
        MakeConvertedProject({}, c.maskFolder);
        SwitchOff({1, 4});
        CMeshSegment segment;
        segment.block.to = 10;
        segment.templateFile.push_back(new Zentri::Command::CCommandBase("region silicon", "="));
        document->meshSegments = {segment};
    };
    const auto run = [&](const Case& c) {
        return c.command == Command::ZPlanes ? document->WriteKeptPlaneFiles()
                                             : document->WriteGeoInputs();
    };
    // The entries of the folder, but the converter's record, which names the folder it was
    // written in.
    const auto entries = [](const std::string& folder) {
        testsupport::Entries entries = testsupport::EntriesIn(folder, {.below = true});
        entries.erase(std::string(platform::SOURCE_RECORD));
        return entries;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.hook) + "=" + std::to_string(c.point) + " " + c.maskFolder);
        prepare(c);
        testsupport::Entries expected = entries(projectFolder);
        if (c.command == Command::ZPlanes) {
            if (std::string(c.hook) != "TESSARY_TEST_STOP_AT_SHOWN_SET_WORK")
                expected.erase(std::string(platform::PLANES_MARKER));
        } else {
            ASSERT_TRUE(run(c));
            expected = entries(projectFolder);
            prepare(c);
        }
        const auto earlier = testsupport::NamesIn(projectFolder, {.below = true});
        const std::string moved = folder + "-moved" + std::to_string(i) + "/";
        const int status = testsupport::RunStoppedAt(
            c.hook, c.point, [&] { return run(c); },
            [&] {
                fs::rename(folder, moved);
                fs::create_directory(folder);
                if (!c.maskFolder.empty())
                    fs::create_directory(Project(c.maskFolder));
                for (const std::string& name : earlier)
                    if (!fs::is_directory(moved + name))
                        WriteFile(Project(name), "new folder's");
            });
        EXPECT_EQ(status, c.command == Command::ZPlanes ? 1 : 0);
        EXPECT_EQ(entries(moved), expected);
        for (const auto& [name, bytes] : entries(projectFolder))
            EXPECT_TRUE(bytes == "new folder's" || fs::is_directory(Project(name))) << name;
        EXPECT_EQ(testsupport::NamesIn(projectFolder, {.below = true}), earlier);
    }
}
