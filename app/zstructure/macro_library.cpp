/*
 * Finds the macro folder, fills one library from the macro files and the contact macros, and
 * splits its names into the lists offered for choice. The order of filling matters, because a
 * lookup by name returns the first match: a macro of the first file hides one of the same name
 * added later.
 */
#include "app/zstructure/macro_library.h"

#include "app/document/outside_programs.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/zstructure/contact_macros.h"
#include "platform/message_box.h"

std::string MacroLibraryFolder(const CKORVEXApp& app) {
    if (MACRO_LIBRARY_FOLDER.size() >= 2)
        return JoinPath(MACRO_LIBRARY_FOLDER, "");
    return GetInstallRoot(app);
}

bool LoadMacroLibrary(CMacFileInfo& library, const std::string& folder) {
    for (const std::string& name : MACRO_FILE_NAMES) {
        const std::string path = JoinPath(folder, name);
        if (!FileExists(path)) {
            platform::ShowMessage(path + " is not exist");
            return false;
        }
    }
    library.SetPath(JoinPath(folder, MACRO_FILE_NAMES[0]));
    library.Load();
    // A library of its own lets the second file be read without changing the path held by
    // `library`.
    CMacFileInfo more;
    more.SetPath(JoinPath(folder, MACRO_FILE_NAMES[1]));
    more.Load();
    library.AppendStatements(more);
    CUsrMacro contacts;
    for (int n = 1; n <= 9; ++n) {
        contacts.BuildContactMacro(n);
        library.AppendStatements(contacts.GetLibrary());
    }
    return true;
}

MacroNameLists BuildMacroNameLists(CMacFileFunc& library) {
    MacroNameLists lists;
    library.ResetCursor();
    CStatement statement;
    while (library.GetNextStatement(statement)) {
        // Also refuses a statement without tokens, on which GetKeyword would throw.
        if (!statement.IsWellFormed())
            continue;
        if (statement.GetKeyword() == "load_macro")
            lists.bulk.push_back(statement.GetName());
        else if (statement.GetKeyword() == "get_active_layer")
            lists.activeLayer.push_back(statement.GetName());
    }
    return lists;
}
