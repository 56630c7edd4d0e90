/*
 * Turns object files into the names the owners' lists use, in steps the caller joins.
 * SourceOfObject reads the source's path out of the place CMake gives an object, UndefinedSymbols
 * runs nm and sorts its listing by object, and PrimitiveOfSymbol reduces a demangled symbol to its
 * qualified name and looks that up in the tables below. The tables are constant and no state is
 * kept between calls. A symbol that no table or rule knows counts as no primitive, so a new kind
 * of call goes unnoticed until it is added here.
 */
#include "tests/sources/object_symbols.h"

#include "platform/process_runner.h"
#include "tests/support/test_files.h"

#include <sstream>
#include <vector>

namespace sourcescan {

namespace {

// The C library's and the kernel's writers, removers, renamers, folder makers and program
// starters, each under the name the source scan gives it.
const std::map<std::string, std::string> kCWriters = {
    {"unlink", "unlink"},
    {"unlinkat", "unlinkat"},
    {"remove", "remove"},
    {"rename", "rename"},
    {"renameat", "renameat"},
    {"renameat2", "renameat2"},
    {"link", "link"},
    {"linkat", "linkat"},
    {"symlink", "symlink"},
    {"symlinkat", "symlinkat"},
    {"creat", "creat"},
    {"creat64", "creat"},
    {"truncate", "truncate"},
    {"truncate64", "truncate"},
    {"rmdir", "rmdir"},
    {"mkdir", "mkdir"},
    {"mkdirat", "mkdirat"},
    {"mkfifo", "mkfifo"},
    {"mkfifoat", "mkfifoat"},
    {"mknod", "mknod"},
    {"mknodat", "mknodat"},
    {"__xmknod", "mknod"},
    {"__xmknodat", "mknodat"},
    {"mkstemp", "mkstemp"},
    {"mkstemp64", "mkstemp"},
    {"mkstemps", "mkstemps"},
    {"mkostemp", "mkostemp"},
    {"mkostemp64", "mkostemp"},
    {"mkostemps", "mkostemps"},
    {"mkdtemp", "mkdtemp"},
    {"tmpfile", "tmpfile"},
    {"tmpfile64", "tmpfile"},
    {"system", "system"},
    {"popen", "popen"},
    {"execl", "execl"},
    {"execle", "execle"},
    {"execlp", "execlp"},
    {"execv", "execv"},
    {"execve", "execve"},
    {"execvp", "execvp"},
    {"execvpe", "execvpe"},
    {"execveat", "execveat"},
    {"fexecve", "fexecve"},
    {"posix_spawn", "posix_spawn"},
    {"posix_spawnp", "posix_spawnp"},
    {"fork", "fork"},
    {"vfork", "vfork"},
    {"clone", "clone"},
    {"clone3", "clone"},
    // Not `syscall`: the standard library's own headers call it (the futex waits behind
    // <thread>), so an object cannot tell a source's call from theirs; the source scan
    // names each one the text makes.
};
// The C library's calls that open a file by its name (the fortified forms among them, and
// the one a child program is started with).
const std::map<std::string, std::string> kCOpeners = {
    {"open", "open"},
    {"open64", "open"},
    {"openat", "open"},
    {"openat64", "open"},
    {"__open_2", "open"},
    {"__open64_2", "open"},
    {"__openat_2", "open"},
    {"__openat64_2", "open"},
    {"fopen", "fopen"},
    {"fopen64", "fopen"},
    {"freopen", "fopen"},
    {"freopen64", "fopen"},
    {"posix_spawn_file_actions_addopen", "open"},
};
// Names of free functions, matched only when the owner is exactly std::filesystem. A member of
// path such as remove_filename has the owner std::filesystem::path and does not come here.
const std::set<std::string> kFilesystemWriters = {"remove",
                                                  "remove_all",
                                                  "rename",
                                                  "copy",
                                                  "copy_file",
                                                  "copy_symlink",
                                                  "create_directory",
                                                  "create_directories",
                                                  "create_directory_symlink",
                                                  "create_symlink",
                                                  "create_hard_link",
                                                  "resize_file",
                                                  "permissions"};
// Qt classes whose every use writes a file or starts a program.
const std::set<std::string> kQtWritingClasses = {
    "QSaveFile", "QTemporaryFile", "QTemporaryDir", "QLockFile",           "QProcess",
    "QSettings", "QImageWriter",   "QPdfWriter",    "QTextDocumentWriter", "QDesktopServices"};
// What a Qt file or folder object writes.
const std::set<std::string> kQtObjectWriters = {
    "remove",         "rename", "copy",   "link",  "resize", "moveToTrash",
    "setPermissions", "rmdir",  "rmpath", "mkdir", "mkpath", "removeRecursively",
    "setCurrent"};

// The symbol's qualified name: no parameters, template arguments, ABI tags, inline
// namespaces or symbol version.
std::string QualifiedName(const std::string& symbol) {
    // Reads the symbol once from left to right and keeps only characters outside template
    // brackets. "std::basic_ofstream<char, std::char_traits<char> >::basic_ofstream(char const*,
    // ...)" becomes "std::basic_ofstream::basic_ofstream": the brackets nest to depth 2, the
    // spaces inside them are skipped, and the first parenthesis at depth 0 ends the name.
    std::string name;
    int depth = 0;
    for (std::size_t i = 0; i < symbol.size(); ++i) {
        const char c = symbol[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0 && (c == '(' || c == '@' || c == ' '))
            break;
        else if (depth == 0 && c == '[') // [abi:cxx11]
            i = symbol.find(']', i) == std::string::npos ? symbol.size() : symbol.find(']', i);
        else if (depth == 0)
            name += c;
    }
    // Inline namespaces go last, from the finished name, so that the tables need one spelling:
    // "std::filesystem::__cxx11::path" becomes "std::filesystem::path".
    for (const std::string inner : {"__cxx11::", "__1::", "__8::"})
        for (std::size_t at; (at = name.find(inner)) != std::string::npos;)
            name.erase(at, inner.size());
    return name;
}

} // namespace

std::optional<ObjectPrimitive> PrimitiveOfSymbol(const std::string& symbol) {
    const std::string name = QualifiedName(symbol);
    const std::size_t colon = name.rfind("::");
    // A name without "::" is looked up as a C function, and whole, so "fdopen" is not taken for
    // "fopen". Writers are searched before openers.
    if (colon == std::string::npos) {
        if (const auto writer = kCWriters.find(name); writer != kCWriters.end())
            return ObjectPrimitive{writer->second, false};
        if (const auto opener = kCOpeners.find(name); opener != kCOpeners.end())
            return ObjectPrimitive{opener->second, true};
        return std::nullopt;
    }
    // Split at the last "::", so the owner is the full class or namespace: "QDir::mkpath" gives
    // "QDir" and "mkpath".
    const std::string owner = name.substr(0, colon);
    const std::string member = name.substr(colon + 2);
    if (owner == "std::filesystem" && kFilesystemWriters.contains(member))
        return ObjectPrimitive{name, false};
    // Any member counts, constructors included, because a source may open the file in the
    // constructor and never call open().
    if (owner == "std::basic_ofstream")
        return ObjectPrimitive{"std::ofstream", false};
    if (owner == "std::basic_fstream")
        return ObjectPrimitive{"std::fstream", false};
    if (owner == "std::basic_ifstream")
        return ObjectPrimitive{"std::ifstream", true};
    // Only open() names a file here; the buffer's other members work on one already open.
    if (owner == "std::basic_filebuf" && member == "open")
        return ObjectPrimitive{"std::filebuf", true};
    // The class alone decides, so QProcess::startDetached and a QSettings constructor are reported
    // under the class name.
    if (kQtWritingClasses.contains(owner))
        return ObjectPrimitive{owner, false};
    if ((owner == "QFile" || owner == "QFileDevice") && member == "open")
        return ObjectPrimitive{"QFile", true};
    // Members of the base class QFileDevice are reported as QFile's, so an owner lists one name
    // whichever class the call was bound to.
    if ((owner == "QFile" || owner == "QFileDevice") && kQtObjectWriters.contains(member))
        return ObjectPrimitive{"QFile::" + member, false};
    if ((owner == "QDir" || owner == "QFileSystemModel") && kQtObjectWriters.contains(member))
        return ObjectPrimitive{owner + "::" + member, false};
    // One name for all three classes, the one kDoors lists for app/widgets/picture_file.cpp.
    if ((owner == "QImage" || owner == "QPixmap" || owner == "QPicture") && member == "save")
        return ObjectPrimitive{"save()", false};
    return std::nullopt;
}

std::optional<std::string> SourceOfObject(const std::string& object) {
    const std::string marker = "CMakeFiles/";
    const std::size_t at = object.find(marker);
    // The marker must be a whole folder name, at the start of the path or after a slash. The
    // ending keeps out dependency files such as fresh_file.cpp.d.
    if (at == std::string::npos || (at > 0 && object[at - 1] != '/') || !object.ends_with(".o"))
        return std::nullopt;
    const std::size_t target = object.find(".dir/", at);
    if (target == std::string::npos)
        return std::nullopt;
    // The folder of the target's CMakeLists.txt, and the source's path from there, where
    // CMake writes ".." as "__".
    std::filesystem::path source = object.substr(0, at);
    // Cuts 5 characters of ".dir/" and 2 of ".o", hence the 7. For the object of picture_file.cpp
    // the parts "__", "widgets" and "picture_file.cpp" are added to "app/views/", and
    // lexically_normal below turns app/views/../widgets into app/widgets.
    for (const auto& part :
         std::filesystem::path(object.substr(target + 5, object.size() - target - 7)))
        source /= part == "__" ? std::filesystem::path("..") : part;
    return source.lexically_normal().generic_string();
}

std::map<std::string, std::set<std::string>>
UndefinedSymbols(const std::string& nm, const std::set<std::string>& objects, std::string* error) {
    std::map<std::string, std::set<std::string>> symbols;
    // Given no file names, nm would look for a.out in the current folder and fail or list the
    // wrong thing.
    if (objects.empty())
        return symbols;
    const testsupport::TempFolder scratch;
    // Each line "path.o:                 U symbol" (-A), the symbol demangled.
    std::vector<std::string> args = {"-A", "--undefined-only", "--demangle"};
    args.insert(args.end(), objects.begin(), objects.end());
    const platform::ChildResult run =
        platform::RunChild({nm, args, {}, (scratch / "listing").string()});
    const std::string listing = testsupport::ReadFile(scratch / "listing");
    // On failure the listing goes into the message and no symbols are returned, so a partial
    // listing is not taken for the full one. `error` must not be null; it is left as it was on
    // success.
    if (!run.finished || run.exitCode != 0) {
        *error = nm + " failed (" + std::to_string(run.exitCode) + "): " + run.error + listing;
        return symbols;
    }
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // For "b/x.cpp.o:      U unlink" this finds the end of the path. The type letter follows
        // after the spaces and the symbol two characters past it, so the key is "b/x.cpp.o" and
        // the symbol "unlink".
        const std::size_t end = line.find(".o:");
        if (end == std::string::npos)
            continue;
        const std::size_t type = line.find_first_not_of(' ', end + 3);
        if (type == std::string::npos || type + 2 > line.size())
            continue;
        // The key keeps its ".o" to equal the path passed in. The rest of the line is taken whole,
        // as demangled names hold spaces. An object with no undefined symbol gets no entry.
        symbols[line.substr(0, end + 2)].insert(line.substr(type + 2));
    }
    return symbols;
}

} // namespace sourcescan
