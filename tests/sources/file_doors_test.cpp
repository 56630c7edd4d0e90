// Every file a program or the window creates, replaces, renames or removes goes through the
// door of its side, every folder through the folder door, every program it starts through
// the child runner, and every file it opens by name through the checked input. This scan of
// the programs' sources names every other writer, remover, folder maker, program starter or
// reader, by file and line, so that none can stand in the tree unnoticed.
#include "tests/sources/file_door_scan.h"
#include "tests/sources/file_owners.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using sourcescan::DoorHit;
using sourcescan::FindFileReaders;
using sourcescan::FindFileWriters;
using sourcescan::kDoors;
using sourcescan::kReaders;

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

// Calls `take` with the name (below `root`) and text of each of the programs' sources, in
// the order of their names. Returns how many there were.
std::size_t ForEachSource(const fs::path& root,
                          const std::function<void(const std::string&, const std::string&)>& take) {
    std::set<std::string> names;
    for (const char* folder : kScannedFolders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string name = entry.path().lexically_relative(root).generic_string();
            if (entry.is_regular_file() && IsSource(entry.path()) && !IsFuzzHarness(name))
                names.insert(name);
        }
    }
    for (const std::string& name : names)
        take(name, ReadWhole(root / name));
    return names.size();
}

// Each writer in the sources under `root` that its file may not use, as
// "file:line: primitive (spelling)" lines.
std::string WritersOutsideTheirDoors(const fs::path& root, std::size_t* scanned = nullptr) {
    std::string found;
    const std::size_t count =
        ForEachSource(root, [&](const std::string& name, const std::string& text) {
            const auto owner = kDoors.find(name);
            for (const DoorHit& hit : FindFileWriters(text))
                if (owner == kDoors.end() || !owner->second.primitives.contains(hit.what))
                    found += name + ":" + std::to_string(hit.line) + ": " + hit.what + " (" +
                             hit.spelling + ")\n";
        });
    if (scanned)
        *scanned = count;
    return found;
}

const fs::path kRoot = TESSARY_SOURCE_ROOT;

TEST(FileDoors, NoSourceWritesOrRemovesAFileOutsideItsDoor) {
    std::size_t scanned = 0;
    if (const std::string found = WritersOutsideTheirDoors(kRoot, &scanned); !found.empty())
        ADD_FAILURE() << "These lines write, replace, rename or remove a file, make a folder or "
                         "start a program outside the door of their side. Go through "
                         "platform/fresh_file.h or platform/folder_door.h (the window and the "
                         "platform), tools/common/output_file.h (the console programs) or "
                         "platform/process_runner.h (programs), or list the primitive with "
                         "its reason for the file in kDoors of "
                         "tests/sources/file_owners.h:\n"
                      << found;
    EXPECT_GT(scanned, 100u) << "the sources were not found under " << kRoot;
}

TEST(FileDoors, NoSourceOpensAFileByNameOutsideTheCheckedInput) {
    std::string found;
    ForEachSource(kRoot, [&](const std::string& name, const std::string& text) {
        if (!kReaders.contains(name))
            for (const DoorHit& hit : FindFileReaders(text))
                found += name + ":" + std::to_string(hit.line) + ": " + hit.what + "\n";
    });
    if (!found.empty())
        ADD_FAILURE() << "These lines open a file by its name outside the checked input. Go "
                         "through platform/input_file.h, or list the file with its reason in "
                         "kReaders of tests/sources/file_owners.h:\n"
                      << found;
}

// Every listed owner exists and uses each primitive it is allowed: no allowance outlives
// the call it was made for.
TEST(FileDoors, EveryOwnerUsesWhatItIsAllowed) {
    for (const auto& [name, owner] : kDoors) {
        std::set<std::string> used;
        for (const DoorHit& hit : FindFileWriters(ReadWhole(kRoot / name)))
            used.insert(hit.what);
        for (const std::string& primitive : owner.primitives)
            EXPECT_TRUE(used.contains(primitive)) << name << " no longer uses " << primitive;
    }
    for (const auto& [name, reason] : kReaders)
        EXPECT_TRUE(fs::is_regular_file(kRoot / name)) << name;
}

// "line: primitive" for each writer the scan finds in `source`.
std::string WritersIn(const std::string& source) {
    std::string found;
    for (const DoorHit& hit : FindFileWriters(source))
        found += std::to_string(hit.line) + ": " + hit.what + "\n";
    return found;
}

// The scan finds each spelling of a writer, remover, folder maker or program starter, with
// its line.
TEST(FileDoors, TheScanFindsEverySpelling) {
    const struct {
        const char* source;
        const char* found;
    } cases[] = {
        {"namespace sfs = std::filesystem;\nvoid f() {\n  sfs::remove(p);\n  sfs::copy_file(a, "
         "b);\n}",
         "3: std::filesystem::remove\n4: std::filesystem::copy_file\n"},
        {"namespace s = std;\nnamespace f2 = s::filesystem;\nnamespace f3 = f2;\n"
         "void f() { f3::rename(a, b); s::system(\"rm -f x\"); }",
         "4: std::filesystem::rename\n4: system\n"},
        {"using std::filesystem::copy_file;\nvoid f() {\n  copy_file(a, b);\n}",
         "1: std::filesystem::copy_file\n3: std::filesystem::copy_file\n"},
        {"using namespace std::filesystem;\nvoid f() { copy(a, b); create_directories(d);\n"
         "  remove_all(d); rename(a, b); remove(a); }",
         "2: std::filesystem::copy\n2: std::filesystem::create_directories\n"
         "3: std::filesystem::remove_all\n3: rename\n3: remove\n"},
        {"void f(const fs::path& p) { create_directory(p); }", // found by its argument
         "1: std::filesystem::create_directory\n"},
        {"std::system(\"rm -f x\"); FILE* p = popen(c, \"r\");\n"
         "execvp(a, v); ::execl(a, b, nullptr); posix_spawn(&pid, a, 0, 0, v, e);\n"
         "pid_t c = fork(); vfork(); clone(fn, stack, 0, 0); syscall(SYS_unlink, p);",
         "1: system\n1: popen\n2: execvp\n2: execl\n2: posix_spawn\n3: fork\n3: vfork\n"
         "3: clone\n3: syscall\n"},
        {"::mkdir(p, 0777); mkdirat(fd, n, 0700); mkstemp(t); mkdtemp(t); mkfifo(p, 0600);",
         "1: mkdir\n1: mkdirat\n1: mkstemp\n1: mkdtemp\n1: mkfifo\n"},
        {"#define RM(p) std::filesystem::remove(p)\nauto e = &rename;\n"
         "auto a = &::unlink; int (*b)(const char*) = unlink; auto c = &std::remove;\n"
         "std::function<bool(const fs::path&)> d = fs::remove; using ::rename;",
         "1: std::filesystem::remove\n2: rename\n3: unlink\n3: unlink\n3: remove\n"
         "4: std::filesystem::remove\n4: rename\n"},
        {"std::filebuf buf;\nbuf.open(p, std::ios::out);\nstd::ofstream o(p);\n"
         "std::fstream f(p, std::ios_base::in | std::ios_base::app);",
         "2: std::ios::out\n3: std::ofstream\n4: std::fstream\n4: std::ios::app\n"},
        {"int fd = ::open(p, O_WRONLY | O_CREAT, 0644);\nint g = open(p, O_RDWR);\n"
         "FILE* f = std::fopen(p, \"wb\"); FILE* m = fopen(p, mode);",
         "1: O_WRONLY\n1: O_CREAT\n2: O_RDWR\n3: fopen\n3: fopen\n"},
        {"QSaveFile s(n);\nQTemporaryFile t; QTemporaryDir d;\nQFile::remove(n);\n"
         "QDir::root().mkpath(x); QDir(x).removeRecursively(); QFile(p.c_str()).copy(b);\n"
         "f.open(QIODeviceBase::WriteOnly); g.open(QIODevice::ReadWrite | QIODevice::Append);\n"
         "QProcess::startDetached(p); QDesktopServices::openUrl(u); dir.mkpath(x);",
         "1: QSaveFile\n2: QTemporaryFile\n2: QTemporaryDir\n3: QFile::remove\n4: QDir::mkpath\n"
         "4: QDir::removeRecursively\n4: QFile::copy\n5: QIODevice::WriteOnly\n"
         "5: QIODevice::ReadWrite\n5: QIODevice::Append\n6: QProcess\n6: QDesktopServices\n"
         "6: mkpath()\n"},
        {"QDir folder(x);\nfolder.remove(n); folder.rename(a, b); folder.mkdir(n);\n"
         "QFile file(n);\nfile.remove(); image.save(path);",
         "2: QDir::remove\n2: QDir::rename\n2: mkdir()\n4: QFile::remove\n4: save()\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WritersIn(c.source), c.found) << c.source;
}

// Comments, strings, readers and ordinary names that look like writers are no writers.
TEST(FileDoors, TheScanTakesNothingElseForAWriter) {
    const char* const sources[] = {
        "// std::ofstream in a comment\n/* ::unlink(p) */ x = \"rename(a, b)\";",
        "#include <fstream>\nstd::ifstream in(p); auto l = fs::read_symlink(p);",
        "list.erase(std::remove_if(a, b, c)); item->remove(x); map.rename(y);",
        "const char* s = R\"(std::ofstream o; unlink(p);)\";",
        "for (const Link& link : links) take(&link); CCommandParameter copy(&other);",
        "std::copy(a, b, c); auto o = fs::copy_options::overwrite_existing;",
        "QFile file(n); file.open(QIODevice::ReadOnly); QFileInfo(n).exists(); fs::is_symlink(p);",
        "std::ostringstream text; std::error_code e = std::system_category();",
        "int fd = ::open(p, O_RDONLY | O_CLOEXEC); FILE* f = fopen(p, \"rb\");",
        "void Folder::remove(int x); obj.clone(); posix_spawn_file_actions_t a;",
    };
    for (const char* source : sources)
        EXPECT_EQ(WritersIn(source), "") << source;
}

TEST(FileDoors, TheScanFindsEveryReaderByName) {
    const struct {
        const char* source;
        const char* found;
    } cases[] = {
        {"std::ifstream in(p); FILE* f = fopen(p, \"r\");", "std::ifstream\nfopen\n"},
        {"int fd = ::open(p, O_RDONLY); QFile file(name); std::filebuf b;",
         "open\nQFile\nstd::filebuf\n"},
        {"fs::directory_iterator entries(p); reader.open(x); // fopen(p)", ""},
    };
    for (const auto& c : cases) {
        std::string found;
        for (const auto& hit : FindFileReaders(c.source))
            found += hit.what + "\n";
        EXPECT_EQ(found, c.found) << c.source;
    }
}

// Writers planted in unused functions of a tree's sources, in owners and elsewhere, fail
// the scan, each named with its file and line; what the owners may use passes.
TEST(FileDoors, PlantedWritersAreNamedWithTheirFileAndLine) {
    const testsupport::TempFolder tree;
    const auto plant = [&](const std::string& name, const std::string& text) {
        fs::create_directories((tree / name).parent_path());
        std::ofstream(tree / name) << text;
    };
    plant("app/document/document_file.cpp",
          "#include <filesystem>\nnamespace sfs = std::filesystem;\n"
          "void Unused() {\n    sfs::remove(\"x\");\n    std::system(\"rm -f x\");\n}\n");
    plant("tools/oltrane/extra.cpp", "using namespace std::filesystem;\n"
                                     "void Unused() { create_directories(\"d\"); }\n"
                                     "auto taken = &::unlink;\n");
    plant("platform/process_runner.cpp", "void Unused() { posix_spawnp(0, 0, 0, 0, 0, 0); }\n"
                                         "void Other() { QDir(x).mkpath(y); }\n");
    EXPECT_EQ(WritersOutsideTheirDoors(tree.Path()),
              "app/document/document_file.cpp:4: std::filesystem::remove (sfs::remove)\n"
              "app/document/document_file.cpp:5: system (std::system)\n"
              "platform/process_runner.cpp:2: QDir::mkpath (QDir(x).mkpath)\n"
              "tools/oltrane/extra.cpp:2: std::filesystem::create_directories "
              "(create_directories)\n"
              "tools/oltrane/extra.cpp:3: unlink (&::unlink)\n");
}

} // namespace
