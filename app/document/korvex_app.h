// The application object without its windows: where the program, the project and the
// document are, the dopant names, the recent-file list in the profile, File Open and the
// run of the 2D structure setup program.
#pragma once

#include "platform/child_log.h"
#include "platform/process_runner.h"
#include "platform/run_input_file.h"

#include <string>
#include <vector>

class CKORVEXDoc;
struct CMeshBlock;

// Program-wide deck names.
inline const std::string MAIN_DECK_NAME = "main.in";
inline const std::string TEMP_DECK_NAME = "temp.in";

class CKORVEXApp {
public:
    static constexpr int RECENT_FILE_COUNT = 6;

    // The active document; null before one exists.
    CKORVEXDoc* GetDocument() const { return document_; }
    void SetDocument(CKORVEXDoc* document) { document_ = document; }

    // Folder of the running program, ending with "/". A folder set with SetExeDir (the
    // tests' stand-in programs) takes the place of the executable's own folder.
    std::string GetExeDir() const;
    void SetExeDir(const std::string& folder) { exeDir_ = folder; }
    // Folder of the active document's path up to its last "/"; empty without one.
    std::string GetProjectDir() const;
    // Three folders above the program folder.
    std::string GetProductsRootDir() const;

    // The program's fixed dopant names and the markers around a layer block of a deck.
    static const std::vector<std::string>& GetDopantNames();
    static const std::string& GetLayerBlockBeginMarker();
    static const std::string& GetLayerBlockEndMarker();

    // The recent-file list of the profile, newest first (section "Recent File List",
    // keys "File1" to "File6"). An empty profile path uses the standard profile file.
    void SetProfilePath(const std::string& path) { profilePath_ = path; }
    const std::string& GetProfilePath() const { return profilePath_; }
    void AddToRecentFileList(const std::string& path);
    // Takes `path` out of the list; the later entries move up.
    void RemoveFromRecentFileList(const std::string& path);
    std::vector<std::string> GetRecentFiles() const;

    // File Open: asks for a .cut file and opens it in the active document.
    void OnFileOpen();

    // Runs varnel2d of the program folder in a scratch folder made inside `folder`, with
    // the answers written there as "screen_input_2d.txt", and returns the text of the
    // geoX.in it wrote; empty when the answers could not be written, the run failed (it
    // could not start, was killed or exited non-zero, whatever it wrote) or no geoX.in
    // appeared. The scratch folder is removed again, so no file of `folder` is replaced;
    // what varnel2d printed stays in "varnel2d.log" of `folder` (platform::ChildLog).
    // `unwrittenAnswers`, when given, receives the answer file's path and the system's reason
    // ("<path>: <reason>") when that file could not be written (else it is emptied), so
    // callers tell the failures apart; `run`, when
    // given, receives how the run ended.
    std::string RunVarnel2d(const CMeshBlock& block, const std::string& folder,
                            const std::string& projectName, std::string* unwrittenAnswers = nullptr,
                            platform::LoggedRun* run = nullptr);

private:
    void WriteRecentFiles(const std::vector<std::string>& files) const;

    CKORVEXDoc* document_ = nullptr;
    std::string exeDir_;
    std::string profilePath_;
};

// The single application object, looked up only where the program starts; everything else
// gets it handed down (the document offers GetApp()).
CKORVEXApp& GetTessaryApp();

// The thirteen answers of varnel2d's dialogue, one a line: material, x size, thickness,
// x mesh points, x ratio, x densify, y mesh points, y ratio, y densify, elimination depth,
// elimination count, the project name and an empty confirmation, placed as `answers` for
// varnel2d to read. False, with answers.Refusal() saying why, when they cannot be placed.
bool WriteVarnel2dAnswers(const CMeshBlock& block, const std::string& projectName,
                          platform::RunInputFile& answers);

// varnel3d's answers: per block its texts 0 to 13 and "y" (another block follows) or "n",
// then the project name and an empty confirmation, placed as `answers`. False as for the 2D
// answers.
bool WriteVarnel3dAnswers(const std::vector<CMeshBlock>& blocks, const std::string& projectName,
                          platform::RunInputFile& answers);
