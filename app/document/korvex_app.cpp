// The application object without its windows: program and project folders, profile, File Open.
#include "app/document/korvex_app.h"

#include "app/document/cutfile/file_choice.h"
#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_doc.h"
#include "app/document/mesh_block.h"
#include "app/model/file_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/converter_sets.h"
#include "platform/folder_door.h"
#include "platform/fresh_file.h"
#include "platform/profile.h"
#include "platform/program_folder.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

const std::string RECENT_SECTION = "Recent File List";
const std::string VARNEL2D_ANSWERS = "screen_input_2d.txt";
const std::string VARNEL2D_DECK(platform::GEOMETRY_DECK);

// The index counts from 0 and the key from 1: index 0 is "File1".
std::string RecentKey(int index) {
    return "File" + std::to_string(index + 1);
}

// A new, empty folder inside `folder` (ending with "/"); empty, with the folder in the way
// and why in `why`, when none can be made. A name taken by anything (a link among them) is passed
// over.
std::string MakeScratchFolder(const std::string& folder, std::string& why) {
    why = "varnel2d: no folder is given";
    if (folder.empty())
        return {};
    // Set before the loop, so it is the reason left when all 999 names are taken. After a success
    // `why` still holds this text, so it means something only with an empty result.
    why = folder + ": no free folder name";
    for (int i = 1; i < 1000; ++i) {
        const platform::MadeFolder made = platform::MakeFolder(
            folder, "varnel2d_run" + std::to_string(i), platform::FolderUse::MakeNew);
        if (made.Made())
            return made.path;
        // Only a taken name is worth another number; with any other error the search ends at once
        // and gives that error.
        if (made.code != EEXIST) {
            why = made.error;
            return {};
        }
    }
    return {};
}

// One answer line: a line break inside a text would shift every later answer.
std::string AnswerLine(const std::string& text) {
    // Each break character becomes one space, so "a\r\nb" turns into "a", two spaces and "b",
    // still a single answer.
    std::string line = text;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line + "\r\n";
}

} // namespace

// Index 0 is the empty name, so "n_doping" has index 1 and "arsenic" index 5. The list is built on
// the first call and the reference stays valid afterwards.
const std::vector<std::string>& CKORVEXApp::GetDopantNames() {
    static const std::vector<std::string> names{
        "",           "n_doping",   "p_doping",  "n2_doping",   "p2_doping", "arsenic",
        "phosphorus", "antimony",   "boron",     "al.impurity", "gallium",   "beryllium",
        "magnesium",  "selenium",   "isilicon",  "tin",         "germanium", "zinc",
        "carbon",     "generic",    "iigeneric", "iiigeneric",  "ivgeneric", "vgeneric",
        "indium",     "ni.impurity"};
    return names;
}

const std::string& CKORVEXApp::GetLayerBlockBeginMarker() {
    static const std::string marker = "#begin_layer_for_tessary_";
    return marker;
}

const std::string& CKORVEXApp::GetLayerBlockEndMarker() {
    static const std::string marker = "#end_layer_for_tessary_";
    return marker;
}

CKORVEXApp& GetTessaryApp() {
    static CKORVEXApp app;
    return app;
}

std::string CKORVEXApp::GetExeDir() const {
    // The folder may be set with or without its last slash: "/a/bin" and "/a/bin/" both give
    // "/a/bin/". Callers append a file name directly.
    if (!exeDir_.empty())
        return exeDir_.back() == '/' ? exeDir_ : exeDir_ + "/";
    return platform::GetExecutableFolder();
}

std::string CKORVEXApp::GetProjectDir() const {
    if (document_ == nullptr)
        return {};
    return document_->GetProjectFolder();
}

std::string CKORVEXApp::GetProductsRootDir() const {
    return GetParentFolder(GetParentFolder(GetParentFolder(GetExeDir())));
}

void CKORVEXApp::AddToRecentFileList(const std::string& path) {
    if (path.empty())
        return;
    std::vector<std::string> files = GetRecentFiles();
    // Erasing before inserting moves a known path to the front instead of listing it twice. With
    // six entries and a new path the list is seven long here, and the write drops the oldest.
    std::erase(files, path);
    files.insert(files.begin(), path);
    WriteRecentFiles(files);
}

void CKORVEXApp::RemoveFromRecentFileList(const std::string& path) {
    std::vector<std::string> files = GetRecentFiles();
    if (std::erase(files, path) > 0)
        WriteRecentFiles(files);
}

// Writes all the slots, not just the used ones: when three entries shrink to two, "File3" is
// overwritten with an empty text, or the old path would come back at the next read.
void CKORVEXApp::WriteRecentFiles(const std::vector<std::string>& files) const {
    platform::Profile profile(profilePath_);
    for (int i = 0; i < RECENT_FILE_COUNT; ++i)
        profile.WriteString(RECENT_SECTION, RecentKey(i),
                            i < static_cast<int>(files.size()) ? files[i] : std::string());
}

// Empty slots are skipped, so a gap in the profile closes up and the position in the result need
// not match the key's number.
std::vector<std::string> CKORVEXApp::GetRecentFiles() const {
    const platform::Profile profile(profilePath_);
    std::vector<std::string> files;
    for (int i = 0; i < RECENT_FILE_COUNT; ++i) {
        std::string file = profile.GetString(RECENT_SECTION, RecentKey(i));
        if (!file.empty())
            files.push_back(std::move(file));
    }
    return files;
}

void CKORVEXApp::OnFileOpen() {
    if (document_ == nullptr)
        return;
    FileChoiceRequest request;
    request.kind = FileChoiceKind::Open;
    request.filter = "Cut Files(*.cut)|*.cut||";
    if (const auto path = ChooseFile(request))
        document_->OnOpenDocument(*path);
}

bool WriteVarnel2dAnswers(const CMeshBlock& block, const std::string& projectName,
                          platform::RunInputFile& answers) {
    // The answers are told apart by their position alone, so this order must stay that of the
    // program's questions. The eleven slots, the project name and the empty line make thirteen
    // lines.
    static const int slots[] = {
        CMeshBlock::MATERIAL,        CMeshBlock::SIZE_X,         CMeshBlock::THICKNESS,
        CMeshBlock::MESH_POINT_X,    CMeshBlock::MESH_RATIO_X,   CMeshBlock::DENSIFY_X,
        CMeshBlock::MESH_POINT_Y,    CMeshBlock::MESH_RATIO_Y,   CMeshBlock::DENSIFY_Y,
        CMeshBlock::ELIMINATE_DEPTH, CMeshBlock::ELIMINATE_TIMES};
    std::string text;
    for (int slot : slots)
        text += AnswerLine(block.texts[slot]);
    text += AnswerLine(projectName);
    text += AnswerLine({});
    return answers.Place(text);
}

// Two blocks give the first block's texts, "y", the second's texts, "n", then the project name and
// an empty line. An empty list writes neither "y" nor "n", just the last two lines.
bool WriteVarnel3dAnswers(const std::vector<CMeshBlock>& blocks, const std::string& projectName,
                          platform::RunInputFile& answers) {
    std::string text;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        for (int slot = 0; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
            text += AnswerLine(blocks[index].texts[slot]);
        text += AnswerLine(index + 1 < blocks.size() ? "y" : "n");
    }
    text += AnswerLine(projectName);
    text += AnswerLine({});
    return answers.Place(text);
}

// Makes the scratch folder, places the answers in it, runs the program with them as its standard
// input, reads the deck it wrote and removes the folder. When the run is not reached, `run` keeps
// what the caller had in it.
std::string CKORVEXApp::RunVarnel2d(const CMeshBlock& block, const std::string& folder,
                                    const std::string& projectName, std::string* unwrittenAnswers,
                                    platform::LoggedRun* run) {
    if (unwrittenAnswers)
        unwrittenAnswers->clear();
    // varnel2d writes geoX.in, geo1.in and <project name>.in where it runs: in a folder of
    // its own it replaces none of the project's files.
    std::string why;
    const std::string scratch = MakeScratchFolder(folder, why);
    // With no scratch folder this path lies in `folder`, but nothing is placed there: the test
    // below stops before the answers are written.
    platform::RunInputFile answers(JoinPath(scratch.empty() ? folder : scratch, VARNEL2D_ANSWERS));
    if (scratch.empty() || !WriteVarnel2dAnswers(block, projectName, answers)) {
        // Without a scratch folder the reason comes from making it; otherwise it is the refusal of
        // the answer file.
        if (unwrittenAnswers)
            *unwrittenAnswers = scratch.empty() ? why : answers.Path() + ": " + answers.Refusal();
        if (!scratch.empty())
            platform::RemoveOwnFolder(scratch);
        return {};
    }
    std::string text;
    platform::ChildProgram child;
    child.program = GetExeDir() + "varnel2d";
    child.folder = scratch;
    // The child reads the answers through this descriptor, so `answers` has to stay in place until
    // the run has ended.
    child.stdinDescriptor = answers.Descriptor();
    // The log goes to `folder` and not to the scratch folder, so it outlasts the removal below.
    const platform::LoggedRun result = platform::RunChildLogged(child, folder);
    // The answer file goes as the file placed; the scratch folder with varnel2d's outputs.
    answers.Remove();
    if (run)
        *run = result;
    bool opened = false;
    // A deck left by a failed run is not read. The path is joined without a separator, so
    // `scratch` has to end with one.
    if (result.Succeeded())
        text = ReadWholeFile(scratch + VARNEL2D_DECK, opened);
    if (!opened)
        text.clear();
    // Comes after the read, since the deck lies in this folder.
    platform::RemoveOwnFolder(scratch);
    return text;
}
