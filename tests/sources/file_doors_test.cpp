// Every file a program or the window creates, replaces, renames or removes goes through the
// door of its side, and every file it opens by name through the checked input. This scan of
// the programs' sources names every other writer, remover or reader, by file and line, so
// that none can stand in the tree unnoticed.
#include "tests/sources/file_door_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using sourcescan::DoorHit;
using sourcescan::FindFileReaders;
using sourcescan::FindFileWriters;

// The modules that own writing and removing files, and the few exceptions, each with its
// reason. Nothing else in app/, tools/ or platform/ may write or remove a file.
const std::map<std::string, std::string> kDoors = {
    {"tools/common/output_place.cpp",
     "the console's door: makes each result's fresh temporary and renames it into place"},
    {"tools/common/output_file.cpp",
     "the console's door: a run's results renamed together, markers last, temporaries "
     "dropped"},
    {"platform/fresh_file.cpp",
     "the window's and the platform's door: side files made fresh and renamed as names, "
     "names removed as names"},
    {"app/document/staged_files.cpp",
     "a project's Save: every file staged, then renamed together with kept copies"},
    {"platform/folder_lock.cpp",
     "removes an ended run's leftover temporary by the narrow rule, and makes each folder's "
     "lock file, removed again as the file it made when no lock on it could be had"},
    {"app/widgets/picture_file.cpp",
     "encodes a picture into memory (a QBuffer); the file goes through platform/fresh_file"},
};

// The modules that open files by name, each with its reason; every other reader goes
// through platform/input_file.h, which takes regular files only, without waiting, with a
// bound. The doors above open their own fresh temporaries.
const std::map<std::string, std::string> kReaders = {
    {"platform/input_file.cpp",
     "the checked input: a named file opened without waiting, refused unless regular"},
    {"platform/folder_lock.cpp",
     "opens each folder's lock file, never anything but a regular file, for its locks and run "
     "marks"},
    {"tools/common/output_place.cpp",
     "opens the run's own temporaries and asks an earlier result's flags"},
    {"platform/fresh_file.cpp", "makes its own fresh temporaries"},
    {"app/document/staged_files.cpp", "makes a save's own fresh temporaries"},
};

const char* const kScannedFolders[] = {"app", "tools", "platform"};

// The fuzz targets and their seed makers beside the readers are test harnesses that
// scripts/fuzz.sh builds in a scratch tree; no program contains them.
bool IsFuzzHarness(const std::string& name) {
    return name.find("/fuzz/") != std::string::npos;
}

bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".cpp" || extension == ".h";
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each primitive that `find` finds in the programs' sources outside `owners`, as
// "file:line: primitive" lines.
std::string FindOutside(const std::map<std::string, std::string>& owners,
                        std::vector<DoorHit> (*find)(const std::string&)) {
    const fs::path root = TESSARY_SOURCE_ROOT;
    std::string found;
    std::size_t scanned = 0;
    for (const char* folder : kScannedFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSource(entry.path()))
                continue;
            ++scanned;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            if (owners.contains(name) || IsFuzzHarness(name))
                continue;
            for (const DoorHit& hit : find(ReadWhole(entry.path())))
                found += name + ":" + std::to_string(hit.line) + ": " + hit.what + "\n";
        }
    }
    EXPECT_GT(scanned, 100u) << "the sources were not found under " << root;
    return found;
}

TEST(FileDoors, NoSourceWritesOrRemovesAFileOutsideItsDoor) {
    if (const std::string found = FindOutside(kDoors, FindFileWriters); !found.empty())
        ADD_FAILURE() << "These lines write, replace, rename or remove a file outside the door "
                         "of their side. Go through platform/fresh_file.h (the window and the "
                         "platform) or tools/common/output_file.h (the console programs), or "
                         "list the file with its reason in kDoors of "
                         "tests/sources/file_doors_test.cpp:\n"
                      << found;
}

TEST(FileDoors, NoSourceOpensAFileByNameOutsideTheCheckedInput) {
    if (const std::string found = FindOutside(kReaders, FindFileReaders); !found.empty())
        ADD_FAILURE() << "These lines open a file by its name outside the checked input. Go "
                         "through platform/input_file.h, or list the file with its reason in "
                         "kReaders of tests/sources/file_doors_test.cpp:\n"
                      << found;
}

TEST(FileDoors, EveryListedOwnerExists) {
    for (const auto* owners : {&kDoors, &kReaders})
        for (const auto& [name, reason] : *owners)
            EXPECT_TRUE(fs::is_regular_file(fs::path(TESSARY_SOURCE_ROOT) / name)) << name;
}

// The scan finds each kind of writer, and takes no comment, string or reader for one.
TEST(FileDoors, TheScanFindsEveryKindOfWriterAndNothingElse) {
    const struct {
        const char* source;
        const char* found; // the primitives found, one per line, or ""
    } cases[] = {
        {"std::ofstream out(path);", "std::ofstream\n"},
        {"void f() { std::filesystem::remove(p); fs::rename(a, b, e); }",
         "filesystem::remove\nfs::rename\n"},
        {"int fd = ::open(p, O_WRONLY | O_CREAT, 0644);", "O_CREAT\nopen\n"},
        {"int fd = open(p, O_RDWR);", "open\n"},
        {"int fd = ::open(p, O_RDONLY | O_CLOEXEC);", ""},
        {"FILE* f = std::fopen(p, \"wb\");", "fopen\n"},
        {"FILE* f = fopen(p, \"rb\");", ""},
        {"if (::unlink(p) == 0) {}", "unlink\n"},
        {"std::remove(p.c_str());", "remove\n"},
        {"fs::copy_file(a, b); fs::remove_all(d);", "fs::copy_file\nfs::remove_all\n"},
        {"QSaveFile file(name); image.save(path);", "QSaveFile\n.save\n"},
        {"// std::ofstream in a comment\n/* ::unlink(p) */ x = \"rename(a, b)\";", ""},
        {"#include <fstream>\nstd::ifstream in(p); auto l = fs::read_symlink(p);", ""},
        {"list.erase(std::remove_if(a, b, c)); item->remove(x); map.rename(y);", ""},
        {"const char* s = R\"(std::ofstream o; unlink(p);)\";", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        for (const auto& hit : FindFileWriters(c.source))
            found += hit.what + "\n";
        EXPECT_EQ(found, c.found) << c.source;
    }
}

TEST(FileDoors, TheScanFindsEveryReaderByName) {
    const struct {
        const char* source;
        const char* found;
    } cases[] = {
        {"std::ifstream in(p); FILE* f = fopen(p, \"r\");", "std::ifstream\nfopen\n"},
        {"int fd = ::open(p, O_RDONLY); QFile file(name);", "open\nQFile\n"},
        {"fs::directory_iterator entries(p); reader.open(x); // fopen(p)", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        for (const auto& hit : FindFileReaders(c.source))
            found += hit.what + "\n";
        EXPECT_EQ(found, c.found) << c.source;
    }
}

} // namespace
