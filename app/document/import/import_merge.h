// Bringing a layout from a polygon text or GDSII file into the project: the two import
// commands, the merge of the chosen layers as one undo step, and the checks after it.
// The document implements the host interface; tests fake it.
#pragma once

#include "app/document/import/import_dialog.h"

#include <functional>
#include <string>

class CCutFile;
class CLayerMap;

// What the import needs of the project document.
class IImportHost {
public:
    virtual ~IImportHost() = default;
    virtual CLayerMap& EditedLayout() = 0;
    virtual CLayerMap& ImportedLayout() = 0;
    virtual CCutFile& CutFile() = 0;
    // Reads or converts one layout file into the layouts; 0 when it was refused.
    virtual int ImportLayoutFile(const std::string& path) = 0;
    virtual void SetImportTarget(bool on) = 0;
    virtual void SetGdsiiImport(bool on) = 0;
    virtual bool IsGdsiiImport() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual void SetPathName(const std::string& path) = 0;
    // Makes the project's cut file the document's: the one the document has, when it names
    // the project's files, else the .cut beside the document. False when there is none.
    virtual bool LoadCutFile() = 0;
    // Gives a document without a cut file the default one for its layout.
    virtual void CreateDefaultCutFile() = 0;
    // After a merge: refresh the layer list, mark the document modified, take one undo step.
    virtual void CommitMerge() = 0;
    virtual void FitViewToLayout() = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool on) = 0;
    // Forgets the undo step that CommitMerge took.
    virtual void DropLastUndoStep() = 0;
    // Back to a new, empty project.
    virtual void ResetDocument() = 0;
    // The import ends: a polygon text converted for it goes, or, when the user confirmed an
    // import that makes the GDSII file the project, goes beside the GDSII file.
    virtual void SettleConvertedText(bool confirmed) = 0;
};

// The command numbers of the two import commands.
constexpr int ID_IMPORT_GDSII_DATA = 32835;
constexpr int ID_IMPORT_GDS_TXT_DATA = 32837;

// One import command's file dialog and the GDSII-import flag it sets.
struct ImportCommand {
    int id;
    const char* defaultExtension;
    const char* initialFileName;
    const char* filter;
    bool gdsiiImport;
};
// The row of 32835 or 32837; nullptr for other numbers.
const ImportCommand* FindImportCommand(int id);

// Shows the open-file dialog of a command; the chosen file's full path, empty on Cancel.
using ImportFileChooser = std::function<std::string(const ImportCommand& command)>;

extern const char* const MERGE_QUESTION;

// The import command: the merge question when the edited layout holds layers, the file
// dialog, the flags and the import. Without a document nothing happens.
void RunImportCommand(IImportHost* host, IImportDialog& dialog, int commandId,
                      const ImportFileChooser& chooseFile);

// Multiplies x and y of every vertex of the layout by `factor` and renews the extents.
void ScaleImportedLayout(CLayerMap& layout, double factor);

// Imports `path` into the imported layout, merges the layers the user chooses into the
// edited layout as one undo step, and checks the result for crossings and unlabelled
// holes. 0 when the file was refused, else 1. The import-target flag is cleared at the end.
int ImportPolygonData(IImportHost& host, IImportDialog& dialog, const std::string& path);
