// Filling the z-segment structure view's macro library: the macros of "veritane.mac",
// then those of "more.mac", then the built-in contact macros 1 to 9.
#pragma once

#include "app/zstructure/macro_file.h"

#include <string>
#include <vector>

class CKORVEXApp;

inline const std::string MACRO_FILE_NAMES[] = {"veritane.mac", "more.mac"};

// Where the macro files are: MACRO_LIBRARY_FOLDER when it holds at least two characters,
// else the install root (the folder above the program's folder), ending with "/".
std::string MacroLibraryFolder(const CKORVEXApp& app);

// Fills `library` from the macro files of `folder` and the contact macros. When a macro
// file is missing, "%s is not exist" is shown with its path and false returned before
// anything is read; the view then ends the program.
bool LoadMacroLibrary(CMacFileInfo& library, const std::string& folder);

// The names of the library's well-formed statements, in library order: those of keyword
// "load_macro" (bulk materials) and those of "get_active_layer" (active layers).
struct MacroNameLists {
    std::vector<std::string> bulk;
    std::vector<std::string> activeLayer;
};
MacroNameLists BuildMacroNameLists(CMacFileFunc& library);
