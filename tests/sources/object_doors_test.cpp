// The programs' compiled objects call no writer, remover, renamer, folder maker, program
// starter or opener of files outside the owners that file_owners.h lists: what the compiler
// made of a call is judged, whatever the source's spelling, alias, header, macro or line
// breaks.
#include "tests/sources/file_owners.h"
#include "tests/sources/object_symbols.h"
#include "tests/support/test_files.h"

#include "platform/process_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sourcescan::kDoors;
using sourcescan::kReaders;
using sourcescan::ObjectPrimitive;
using sourcescan::PrimitiveOfSymbol;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

// Both roots are macros set by the build. Objects and sources are matched by their paths relative
// to these two folders, so they must belong together: with a build tree made from another source
// tree, the path SourceOfObject gives may not exist below kSourceRoot, and such an object is left
// out.
const fs::path kSourceRoot = TESSARY_SOURCE_ROOT;
const fs::path kBuildRoot = TESSARY_BUILD_ROOT;
// The top folders whose objects are judged. The tests are not among them, so the writers a test
// calls, such as fs::create_directories further down, make no finding.
const char* const kProgramFolders[] = {"app", "platform", "tools"};

// The object files of the programs' own targets below `build`, each with its source below
// `sources`. An object whose source is gone (left from a removed file) or was generated
// (Qt's meta-object code) is no program's source; the fuzz targets are test harnesses.
std::map<std::string, std::string> ProgramObjects(const fs::path& sources, const fs::path& build) {
    // Keyed by the object's path just as the iterator spells it. The same string is handed to nm
    // and comes back in its listing, and CallsOutsideTheirDoors looks the source up by it, so the
    // spelling must not be normalized on the way.
    std::map<std::string, std::string> objects;
    for (const char* folder : kProgramFolders) {
        // The iterator throws on a missing folder, so a top folder without build output is passed
        // over. If none exists the map stays empty, which the real check notices by its count of
        // objects.
        if (!fs::is_directory(build / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(build / folder)) {
            // SourceOfObject wants the path from the build root with forward slashes, as in
            // platform/CMakeFiles/tessary_platform.dir/fresh_file.cpp.o. The relative path is
            // worked out from the text alone.
            const std::string path = entry.path().lexically_relative(build).generic_string();
            const auto source = sourcescan::SourceOfObject(path);
            // `source` must be tested before it is dereferenced, since folders and dependency
            // files give none. The search for "/fuzz/" needs a slash on both sides, so it matches
            // a folder of that name below a top folder but not a file named fuzz.cpp.
            if (entry.is_regular_file() && source && fs::is_regular_file(sources / *source) &&
                source->find("/fuzz/") == std::string::npos)
                objects[entry.path().string()] = *source;
        }
    }
    return objects;
}

// The result of one check. An empty `outside` means that no call strayed only if `error` is empty
// too and `objects` is not zero, because a failed nm or an empty build tree also leaves it empty.
struct ObjectFindings {
    std::size_t objects = 0;
    std::string error;
    // "source: primitive" for each call its source may not make, with the symbols called.
    std::map<std::string, std::set<std::string>> outside;
};

// Pairs each object with its source, asks nm for the symbols the object leaves undefined, turns
// each into a primitive and holds it against the owners' lists. Both roots are parameters so that
// the planted tree goes through the same code as the real build.
ObjectFindings CallsOutsideTheirDoors(const fs::path& sources, const fs::path& build) {
    ObjectFindings findings;
    const auto objects = ProgramObjects(sources, build);
    findings.objects = objects.size();
    std::set<std::string> paths;
    for (const auto& [path, source] : objects)
        paths.insert(path);
    // One run of nm covers the whole set. When it fails the map comes back empty, so the loop
    // below adds nothing and the failure shows in `error` alone; callers test that first.
    const auto symbols = sourcescan::UndefinedSymbols(TESSARY_NM, paths, &findings.error);
    for (const auto& [path, called] : symbols) {
        // at() throws for a path that was not collected above, so a listing whose paths are
        // spelled differently stops the test instead of passing unjudged.
        const std::string& source = objects.at(path);
        // For a source that owns no door this is end(), and every writer it calls is then a
        // finding.
        const auto door = kDoors.find(source);
        for (const std::string& symbol : called) {
            const auto primitive = PrimitiveOfSymbol(symbol);
            if (!primitive)
                continue;
            // An opener is judged by its module alone, a writer by its exact name. In
            // platform/folder_door.cpp `open` passes because kReaders lists the file, and
            // `mkdirat` because its door names it; `unlinkat` there would be a finding. A door by
            // itself gives no right to an opener: the file has to stand in kReaders as well. Flag
            // names such as O_CREAT in a door's list match no symbol and play no part here.
            const bool allowed =
                primitive->opener
                    ? kReaders.contains(source)
                    : door != kDoors.end() && door->second.primitives.contains(primitive->what);
            // Symbols with the same primitive share one entry: creat and creat64 called from one
            // source both stand under "source: creat". Objects built from one source for several
            // targets are merged in the same way.
            if (!allowed)
                findings.outside[source + ": " + primitive->what].insert(symbol);
        }
    }
    return findings;
}

// The check of the real build. It needs the programs to be compiled already, as it reads the
// objects it finds and builds none.
TEST(ObjectDoors, NoProgramObjectCallsAWriterOutsideItsDoor) {
    const ObjectFindings findings = CallsOutsideTheirDoors(kSourceRoot, kBuildRoot);
    // Tested before the findings, which are empty when nm failed.
    ASSERT_EQ(findings.error, "");
    // A floor against an empty pass: with a wrong build root, or objects laid out in a form
    // SourceOfObject does not know, few or no objects would be found and nothing would be left to
    // fail.
    ASSERT_GT(findings.objects, 100u)
        << "the programs' objects were not found under " << kBuildRoot;
    // Gathered into one text so that a single failure shows each stray call, with the symbol that
    // gave it away.
    std::string found;
    for (const auto& [where, symbols] : findings.outside)
        for (const std::string& symbol : symbols)
            found += where + " (" + symbol + ")\n";
    if (!found.empty())
        ADD_FAILURE() << "These compiled sources write, replace, rename or remove a file, make a "
                         "folder, start a program or open a file by its name outside the door "
                         "of their side. Go through platform/fresh_file.h or "
                         "platform/folder_door.h (the window and the platform), "
                         "tools/common/output_file.h (the console programs), "
                         "platform/process_runner.h (programs) or platform/input_file.h "
                         "(readers), or list the primitive with its reason for the file in "
                         "tests/sources/file_owners.h:\n"
                      << found;
}

// Pins the names PrimitiveOfSymbol gives, as they must equal the strings in kDoors letter for
// letter. The cases that expect nothing matter as much: a match on the last word alone would take
// QBuffer::open for an opener of files.
TEST(ObjectDoors, EachSymbolIsNamedAsTheScanNamesIt) {
    // An ObjectPrimitive written with one value is a writer, since `opener` defaults to false; the
    // openers say true.
    const struct {
        const char* symbol;
        std::optional<ObjectPrimitive> expected;
    } cases[] = {
        {"unlink", ObjectPrimitive{"unlink"}},
        {"truncate64", ObjectPrimitive{"truncate"}},
        {"posix_spawnp", ObjectPrimitive{"posix_spawnp"}},
        {"open64", ObjectPrimitive{"open", true}},
        {"__open_2", ObjectPrimitive{"open", true}},
        {"fopen", ObjectPrimitive{"fopen", true}},
        {"std::filesystem::remove(std::filesystem::__cxx11::path const&, std::error_code&)",
         ObjectPrimitive{"std::filesystem::remove"}},
        {"std::filesystem::create_directories(std::filesystem::__cxx11::path const&)",
         ObjectPrimitive{"std::filesystem::create_directories"}},
        {"std::basic_ofstream<char, std::char_traits<char> >::basic_ofstream(char const*, "
         "std::_Ios_Openmode)",
         ObjectPrimitive{"std::ofstream"}},
        {"std::basic_ifstream<char, std::char_traits<char> >::basic_ifstream(std::__cxx11::"
         "basic_string<char, std::char_traits<char>, std::allocator<char> > const&, "
         "std::_Ios_Openmode)",
         ObjectPrimitive{"std::ifstream", true}},
        {"std::basic_filebuf<char, std::char_traits<char> >::open(char const*, "
         "std::_Ios_Openmode)",
         ObjectPrimitive{"std::filebuf", true}},
        {"QDir::mkpath(QString const&) const", ObjectPrimitive{"QDir::mkpath"}},
        {"QFile::remove(QString const&)", ObjectPrimitive{"QFile::remove"}},
        {"QFile::open(QFlags<QIODeviceBase::OpenModeFlag>)", ObjectPrimitive{"QFile", true}},
        {"QSettings::QSettings(QObject*)", ObjectPrimitive{"QSettings"}},
        {"QProcess::startDetached(long long*)", ObjectPrimitive{"QProcess"}},
        {"QImage::save(QIODevice*, char const*, int) const", ObjectPrimitive{"save()"}},
        // Readers of names and of what is open, and the like-named, are no writers.
        {"std::filesystem::status(std::filesystem::__cxx11::path const&)", std::nullopt},
        {"std::filesystem::__cxx11::path::remove_filename()", std::nullopt},
        {"QFile::exists(QString const&)", std::nullopt},
        {"QDir::entryList(QFlags<QDir::Filter>, QFlags<QDir::SortFlag>) const", std::nullopt},
        {"QBuffer::open(QFlags<QIODeviceBase::OpenModeFlag>)", std::nullopt},
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >::"
         "_M_replace(unsigned long, unsigned long, char const*, unsigned long)",
         std::nullopt},
        {"fdopen", std::nullopt},
        {"read", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = PrimitiveOfSymbol(c.symbol);
        // An ASSERT, because `c.expected` is dereferenced below once something was found. A
        // mismatch ends the test at that case, and the later cases are not run.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.symbol;
        if (found) {
            EXPECT_EQ(found->what, c.expected->what) << c.symbol;
            EXPECT_EQ(found->opener, c.expected->opener) << c.symbol;
        }
    }
}

// Covers a source beside its CMakeLists.txt, one reached through "__", one in a subfolder, and two
// paths that must give nothing: one without a CMakeFiles folder and one that is not an object.
TEST(ObjectDoors, AnObjectIsTracedToItsSource) {
    const struct {
        const char* object;
        std::optional<std::string> source;
    } cases[] = {
        {"platform/CMakeFiles/tessary_platform.dir/fresh_file.cpp.o", "platform/fresh_file.cpp"},
        {"app/views/CMakeFiles/tessary_gui.dir/__/widgets/picture_file.cpp.o",
         "app/widgets/picture_file.cpp"},
        {"tools/oltrane/CMakeFiles/union_driver.dir/drivers/union_driver.cpp.o",
         "tools/oltrane/drivers/union_driver.cpp"},
        {"platform/fresh_file.cpp.o", std::nullopt},
        {"platform/CMakeFiles/tessary_platform.dir/fresh_file.cpp.d", std::nullopt},
    };
    // The optionals are compared whole, so a case expecting nothing fails if a source is returned.
    for (const auto& c : cases)
        EXPECT_EQ(sourcescan::SourceOfObject(c.object), c.source) << c.object;
}

// The compiler and the flags of the programs' sources (one flag a line).
std::vector<std::string> CompileCommand() {
    // The compiler comes first and the flags follow; the caller runs the first entry as the
    // program and passes the rest as its arguments.
    std::vector<std::string> command = {TESSARY_CXX_COMPILER};
    std::istringstream flags(ReadFile(TESSARY_PLANT_FLAGS));
    // A line becomes one argument as it stands, so a flag holding spaces needs no quotes. Empty
    // lines are dropped, as an empty argument would reach the compiler as the name of an input.
    for (std::string flag; std::getline(flags, flag);)
        if (!flag.empty())
            command.push_back(flag);
    return command;
}

// Writers planted in a scratch tree, in the spellings that hide a call from a reading of the
// text (an alias declared in a header, a namespace that takes in std::filesystem, a macro, a
// name on the next line, `open` with numeric flags, a Qt folder object made by a copy), and
// compiled as the programs' sources are: each is named with its source; an owner's own
// primitives pass.
TEST(ObjectDoors, PlantedWritersAreNamedFromTheirObjects) {
    // Two separate trees stand in for the source root and the build root, with the same layout
    // below them.
    const TempFolder sources, build;
    // Path below the scratch source root, then the text of the file. The owners are planted under
    // their real paths because kDoors and kReaders are looked up by path.
    std::map<std::string, std::string> plants = {
        {"app/document/plant_alias.h", "#include <filesystem>\n"
                                       "namespace sfs = std::filesystem;\n"
                                       "#define WIPE(p) sfs::remove_all(p)\n"},
        {"app/document/plant_alias.cpp", "#include \"plant_alias.h\"\n"
                                         "void PlantAlias(const sfs::path& p) {\n"
                                         "    sfs::remove(p);\n"
                                         "    WIPE(p);\n"
                                         "}\n"},
        {"platform/plant_reexport.cpp", "#include <filesystem>\n"
                                        "namespace files {\n"
                                        "using namespace std::filesystem;\n"
                                        "}\n"
                                        "void PlantReexport(const files::path& p) {\n"
                                        "    files::create_directories(p);\n"
                                        "}\n"},
        {"tools/oltrane/plant_lines.cpp", "#include <fcntl.h>\n"
                                          "#include <unistd.h>\n"
                                          "int PlantLines(const char* p) {\n"
                                          "    ::\n"
                                          "        unlink(p);\n"
                                          "    return ::open(p, 0101, 0644);\n"
                                          "}\n"},
        // Owners: the child runner may start a program but not fork; the folder door may
        // make a folder and open one; the checked input may open a file but not write one.
        {"platform/process_runner.cpp", "#include <spawn.h>\n"
                                        "#include <unistd.h>\n"
                                        "int Plant(pid_t* pid, char* const* argv) {\n"
                                        "    if (fork() == 0)\n"
                                        "        return 0;\n"
                                        "    return posix_spawnp(pid, argv[0], nullptr, "
                                        "nullptr, argv, nullptr);\n"
                                        "}\n"},
        {"platform/input_file.cpp", "#include <fstream>\n"
                                    "void PlantStream(const char* p) {\n"
                                    "    std::ofstream(p) << 1;\n"
                                    "}\n"},
        {"platform/folder_door.cpp", "#include <fcntl.h>\n"
                                     "#include <sys/stat.h>\n"
                                     "int Plant(const char* p) {\n"
                                     "    return mkdirat(::open(p, O_RDONLY), \"x\", 0700);\n"
                                     "}\n"},
    };
    // The expected lines must stand in the order of the keys in `outside`, a sorted map, since the
    // texts are compared whole. The Qt lines are therefore added between these and the platform
    // ones: app/document, app/widgets, platform, tools.
    std::string expected = "app/document/plant_alias.cpp: std::filesystem::remove\n"
                           "app/document/plant_alias.cpp: std::filesystem::remove_all\n";
    // The Qt plant is compiled only where the build says so, and its expected lines are added
    // under the same condition.
    if (TESSARY_PLANT_QT) {
        plants["app/widgets/plant_qt.cpp"] = "#include <QDir>\n"
                                             "#include <QImage>\n"
                                             "#include <QImageWriter>\n"
                                             "#include <QSettings>\n"
                                             "void PlantQt(const QString& x, const QImage& i) {\n"
                                             "    auto d = QDir(x);\n"
                                             "    d.remove(x);\n"
                                             "    QSettings settings;\n"
                                             "    settings.setValue(x, 1);\n"
                                             "    QImageWriter writer(x);\n"
                                             "    writer.write(i);\n"
                                             "}\n";
        expected += "app/widgets/plant_qt.cpp: QDir::remove\n"
                    "app/widgets/plant_qt.cpp: QImageWriter\n"
                    "app/widgets/plant_qt.cpp: QSettings\n";
    }
    // What an owner may do is absent here: posix_spawnp from the child runner, and both calls of
    // the folder door, which has no line at all. The checked input is listed for std::ofstream,
    // because its place in kReaders covers openers and not writers.
    expected += "platform/input_file.cpp: std::ofstream\n"
                "platform/plant_reexport.cpp: std::filesystem::create_directories\n"
                "platform/process_runner.cpp: fork\n"
                "tools/oltrane/plant_lines.cpp: open\n"
                "tools/oltrane/plant_lines.cpp: unlink\n";
    // All files are written before any is compiled. plant_alias.cpp sorts before plant_alias.h, so
    // in a single loop it would be compiled while its header was still missing.
    for (const auto& [name, text] : plants) {
        fs::create_directories((sources / name).parent_path());
        WriteFile(sources / name, text);
    }
    for (const auto& [name, text] : plants) {
        if (!name.ends_with(".cpp"))
            continue;
        const fs::path relative(name);
        // Builds the path CMake would use, which SourceOfObject must undo. For
        // app/document/plant_alias.cpp the first part is "app" and the rest
        // document/plant_alias.cpp, giving app/CMakeFiles/plant.dir/document/plant_alias.cpp.o.
        const fs::path object = build / *relative.begin() / "CMakeFiles/plant.dir" /
                                relative.lexically_relative(*relative.begin()).concat(".o");
        // The compiler does not make the folder of its output file.
        fs::create_directories(object.parent_path());
        std::vector<std::string> command = CompileCommand();
        command.insert(command.end(), {"-c", (sources / name).string(), "-o", object.string()});
        const fs::path log = build / "compile.log";
        const platform::ChildResult compiled = platform::RunChild(
            {command[0], {command.begin() + 1, command.end()}, {}, log.string()});
        // Stops at the first plant that does not compile. Without its object the lines expected of
        // it would be missing, and the comparison below would blame the check instead of the
        // compiler.
        ASSERT_EQ(compiled.exitCode, 0) << name << ": " << compiled.error << ReadFile(log);
    }
    const ObjectFindings findings = CallsOutsideTheirDoors(sources.Path(), build.Path());
    ASSERT_EQ(findings.error, "");
    // Only the keys are compared. The symbols behind them depend on the compiler and its library,
    // for instance on which stream constructors are called out of line.
    std::string found;
    for (const auto& [where, symbols] : findings.outside)
        found += where + "\n";
    // Equality of the whole text catches a missed writer and an owner's permitted call reported by
    // mistake alike.
    EXPECT_EQ(found, expected);
}

} // namespace
