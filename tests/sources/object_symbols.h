// Reads what the compiler made of the programs' sources: the library functions an object
// file calls (its undefined symbols), named as the writers, removers, renamers, folder
// makers, program starters and openers they are. No spelling, alias, header, macro or line
// break in the source changes the symbol a call leaves in its object.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace sourcescan {

struct ObjectPrimitive {
    // In the words of the source scan ("unlink", "std::filesystem::remove", "QDir::mkpath",
    // "QSettings", "save()"), so that the owners' list serves both; "open" and "fopen" for
    // the C library's openers, "std::ifstream" and "std::filebuf" for the C++ library's and
    // "QFile" for Qt's.
    std::string what;
    // Whether it opens a file by its name, for reading or writing as its flags say: only the
    // modules that open files by name (kReaders) may call it, and the source scan judges
    // their flags.
    bool opener = false;
};

// The primitive a demangled undefined symbol calls ("std::filesystem::remove(std::filesystem::
// __cxx11::path const&)", "unlink", "QDir::mkpath(QString const&) const"); nothing for any
// other symbol.
std::optional<ObjectPrimitive> PrimitiveOfSymbol(const std::string& symbol);

// The source, below the source root, of an object file below the build root:
// "app/views/CMakeFiles/tessary_gui.dir/__/widgets/picture_file.cpp.o" is
// "app/widgets/picture_file.cpp". Nothing for a path of another form.
std::optional<std::string> SourceOfObject(const std::string& object);

// The demangled undefined symbols of each object file, by path, as `nm` lists them; the
// error of nm, when it failed, in `error`.
std::map<std::string, std::set<std::string>>
UndefinedSymbols(const std::string& nm, const std::set<std::string>& objects, std::string* error);

} // namespace sourcescan
