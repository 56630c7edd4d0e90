#include "app/document/save_and_cut_2d.h"

#include "app/document/cutfile/mask_deck_paths.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/model/command_base.h"
#include "app/model/field_number.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/file_identity.h"
#include "platform/folder_lock.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/name_removal.h"
#include "platform/name_replacement.h"
#include "platform/project_folder_lock.h"
#include "platform/run_input_file.h"
#include "platform/test_hooks.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

const std::string CRLF = "\r\n";

// A test stops the window once the n-th step of the cut that holds the project folder's lock
// has it, until it is continued: TESSARY_TEST_STOP_AT_CUT_2D_STEP=n (1 the decks' replacement,
// 2 the earlier 2D deck's removal, 3 the decks' narrowing; a hook of platform/test_hooks.h).
void StepForTests(std::size_t step) {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_CUT_2D_STEP", step);
}

// Where the name `folder` no longer leads to the folder a step of the cut held, its next steps
// would act in another folder than its files so far: the sentence that stops the cut, saying
// what was `done` in the folder that was moved; empty while the name leads to it.
std::string MovedFolderStop(const std::string& folder, const platform::HeldFolder& held,
                            const std::string& done) {
    if (!held.Exists() || platform::FolderIdentityOf(folder) == held.Identity())
        return {};
    return "The folder \"" + platform::FolderForMessage(folder) +
           "\" was moved or replaced during the 2D cut: " + done +
           " in the folder that was moved, and the cut stopped.";
}

// A deck the converter wrote under the copy's mask name: its name, its layer's digits and the
// file found there, held.
struct ConverterDeck {
    std::string name;
    std::string digits;
    platform::HeldFile file;
};

// The decks under the mask name `tempBase` ("<tempBase><digits>.msk") in the held `folder`:
// each held as found, and only a regular file of the user's with one name.
std::vector<ConverterDeck> ConverterDecksIn(const platform::HeldFolder& folder,
                                            const std::string& tempBase) {
    std::vector<ConverterDeck> decks;
    for (const std::string& name : platform::NamesIn(folder)) {
        if (name.size() <= tempBase.size() + 4 || !StartsWith(name, tempBase) ||
            !EndsWith(name, ".msk"))
            continue;
        std::string digits = name.substr(tempBase.size(), name.size() - tempBase.size() - 4);
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        platform::HeldFile file = platform::HeldFile::HoldAt(folder.Descriptor(), name);
        if (platform::IsUsersRegularFile(file))
            decks.push_back({name, std::move(digits), std::move(file)});
    }
    return decks;
}

// The converter wrote the copy's decks under the copy's mask name, while temp.in includes
// the project's: each of them takes the place of the project's deck of its layer. Returns
// what stops the cut: the first project deck that could not be replaced, with the system's
// reason, or the folder moved meanwhile; "" when every one was replaced.
std::string ReplaceProjectDecks(const std::string& folder, const CCutFile& copy,
                                const CCutFile& project) {
    const std::string& tempBase = copy.GetMaskOutFile();
    const std::string& projectBase = project.GetMaskOutFile();
    // No console run puts its results in place meanwhile; a deck of this run is a file of
    // the user's with one name, and nothing else found under such a name is moved.
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return "Can not create file " + folder + projectBase + "*.msk: " + lock.Failure();
    StepForTests(1);
    // Every deck is listed, held, renamed and removed in the folder the lock holds, wherever
    // it is moved meanwhile; the folder's name serves the messages.
    const platform::HeldFolder& place = lock.Folder();
    // Each deck replaces the project's as a name (a link, never the file it points to).
    std::string failure;
    for (const ConverterDeck& deck : ConverterDecksIn(place, tempBase)) {
        // The project's deck named from its folder: a mask name may lead below it.
        const std::string target = ResolveProjectFile("", projectBase + deck.digits + ".msk");
        if (projectBase.empty() || target.empty()) {
            platform::RemoveNameOf(place, deck.name, deck.file);
            continue;
        }
        // Only the deck found is renamed: a file that took its name stays.
        const int failed = platform::RenameName(deck.file, place, deck.name, place, target);
        if (failed != 0) {
            const std::string whole = place.EntryName(target);
            if (failure.empty())
                failure = "Can not create file " + whole + ": " +
                          platform::NameErrorReason(whole, failed);
            platform::RemoveNameOf(place, deck.name, deck.file);
        }
    }
    // The copy's set is the project's now, as its decks are.
    if (const std::string handedOver = results::HandSetOver(place, {copy.GetPathName(), tempBase},
                                                            {project.GetPathName(), projectBase});
        failure.empty() && !handedOver.empty())
        failure = "Can not create file " + handedOver;
    return failure.empty()
               ? MovedFolderStop(folder, place,
                                 "the converter's decks took the place of the project's")
               : failure;
}

// Removes an earlier 2D deck, a regular file of the user's with one name held and judged
// as found, under the folder's lock, in the folder it holds: no console run puts its results
// in place meanwhile. Returns what stops the cut: the folder moved meanwhile; else "".
std::string RemoveDeck2d(const std::string& folder) {
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Exclusive);
    if (!lock.Failure().empty())
        return {};
    StepForTests(2);
    platform::RemoveUsersLeftover(lock.Folder(), cut2d::DECK_2D);
    return MovedFolderStop(folder, lock.Folder(), "the earlier 2D deck was removed");
}

std::string DisplayNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Step 6: the plane number of the one segment at the location in the displayed cut lines;
// every displayed line keeps only its segments at the location. 0 when there is none
// (reported).
int FindSegmentAt(CCutLineSet& planes, float location) {
    bool lineFound = false;
    int segment = 0;
    for (auto line = planes.lines.rbegin(); line != planes.lines.rend(); ++line) {
        if (line->visible == 0 || line->tag == 0)
            continue;
        lineFound = true;
        std::erase_if(line->segments, [&](const CCutSegment& cut) {
            return std::fabs(planes.PositionOf(cut) - double(location)) > cut2d::TOLERANCE;
        });
        if (line->segments.size() != 1) {
            platform::ShowMessage("The cut location " + DisplayNumber(location) +
                                  " meets a cut line in " + std::to_string(line->segments.size()) +
                                  " segments instead of one. Please choose another location!");
            return 0;
        }
        segment = line->segments.front().plane;
    }
    if (!lineFound)
        platform::ShowMessage("The converter gave no cut line at the cut location " +
                              DisplayNumber(location) + "!");
    else if (segment == 0)
        platform::ShowMessage("The cut location " + DisplayNumber(location) +
                              " lies in no z-segment. Please choose another location!");
    return segment;
}

// A section outside the simulation area would be a section through nothing: said, false.
bool IsInsideArea(const CCutFile& project, const Cut2DRequest& request) {
    const char direction =
        request.direction.empty() ? project.GetCutDirection() : request.direction[0];
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    project.GetXRange(x0, x1);
    project.GetYRange(y0, y1);
    if (const std::string outside =
            CutOutsideAreaProblem(direction, request.location, x0, x1, y0, y1);
        !outside.empty()) {
        platform::ShowMessage(outside);
        return false;
    }
    return true;
}

// The project's values with the one cut at the location, in the requested direction, over
// the margin around it across the cut.
CCutFile NarrowedCopy(const CCutFile& project, const Cut2DRequest& request) {
    CCutFile copy(project);
    copy.GetAddCuts().positions.assign(1, request.location);
    if (!request.direction.empty())
        copy.SetCutDirection(request.direction[0]);
    const float from = request.location - cut2d::MARGIN;
    const float to = request.location + cut2d::MARGIN;
    if (copy.GetCutDirection() == 'x')
        copy.SetYRange(from, to);
    else if (copy.GetCutDirection() == 'y')
        copy.SetXRange(from, to);
    return copy;
}

// Names the copy (the cut file beside the project's) and judges its values as the converter
// reads them, and skellan's answer file, before anything is written: false, said, when any
// is refused.
bool NameAndJudgeCopy(CKORVEXDoc& document, CCutFile& copy, const std::string& folder,
                      const std::string& notDone) {
    const std::string tempCutFile = folder + cut2d::TEMP_CUT_FILE;
    std::error_code ignored;
    // The copy would overwrite the project's own file and then delete it.
    if (std::filesystem::equivalent(document.GetCutFilePath(), tempCutFile, ignored)) {
        platform::ShowMessage("A project named " + cut2d::TEMP_CUT_FILE +
                              " cannot be cut in 2D: please save it under another name!");
        return false;
    }
    copy.SetPathName(tempCutFile);
    if (!document.CheckConverterText(notDone, copy, false))
        return false;
    const std::string answers = folder + cut2d::SKELLAN_ANSWERS;
    if (const std::string refused =
            platform::RunInputNameRefusal(answers, platform::RunInputName::Replaceable);
        !refused.empty()) {
        platform::ShowMessage("Can not create file " + answers + ": " + refused);
        return false;
    }
    return true;
}

// Runs the converter on the copy, once its folder and a run at work in it have been waited
// for: false when it was not run or failed (said).
bool ConvertCopy(CKORVEXDoc& document, CCutFile& copy, const std::string& folder) {
    platform::FolderAction action;
    if (!action.WaitToConvert(folder))
        return false;
    // The copy goes only where no file stands, and is removed after the run while its name
    // still holds it: a file of that name is someone's, and never overwritten.
    platform::RunInputFile copyFile(copy.GetPathName());
    if (!copyFile.Place(copy.Compose(&document))) {
        platform::ShowMessage("Can not create file " + copy.GetPathName() + ": " +
                              copyFile.Refusal());
        return false;
    }
    const bool converted = document.RunOltrane(copy, false, &copyFile);
    copyFile.Remove();
    // A failed run has been reported; the planes of an earlier run do not count, and what it
    // put in place is no result of it.
    return converted;
}

// Runs skellan on the segment's plane into the 2D deck: false when it failed (said).
bool RunSkellan(CKORVEXDoc& document, const std::string& folder, int segment) {
    // The answer file a successful run keeps replaces an earlier one as a name.
    platform::RunInputFile answers(folder + cut2d::SKELLAN_ANSWERS,
                                   platform::RunInputName::Replaceable);
    if (!answers.Place(TEMP_DECK_NAME + CRLF + std::to_string(segment) + CRLF + cut2d::DECK_2D +
                       CRLF + CRLF)) {
        platform::ShowMessage("Can not create file " + answers.Path() + ": " + answers.Refusal());
        return false;
    }
    // An old 2D deck must not pass for this run's result.
    if (const std::string stop = RemoveDeck2d(folder); !stop.empty()) {
        answers.EndRun(false);
        platform::ShowMessage(stop);
        return false;
    }
    const std::string deck2d = folder + cut2d::DECK_2D;
    platform::ChildProgram skellan;
    skellan.program = document.GetProgramFolder() + "skellan";
    skellan.folder = folder;
    skellan.stdinDescriptor = answers.Descriptor();
    // skellan's temporaries go with the run (RunChildLogged); a successful run keeps its
    // answer file for the user to read, any other leaves none. What a failed run put in place
    // is no 2D deck of it, and the next cut clears it.
    const platform::LoggedRun run = platform::RunChildLogged(skellan, folder);
    answers.EndRun(run.Succeeded());
    std::error_code ignored;
    if (!run.Succeeded() || !std::filesystem::is_regular_file(deck2d, ignored)) {
        platform::ShowMessage(
            run.FailureMessage("The skellan.exe runs incorrectly,please check and run again!"));
        return false;
    }
    return true;
}

// Keeps only the segment's statements in the decks of the layers cut, in the set this cut
// made and shows, while no console run puts its results in place: false when they could not
// be narrowed (said). Each deck is read and replaced in the folder held for it, wherever it is
// moved meanwhile.
bool NarrowDecksToSegment(CKORVEXDoc& document, const std::string& folder, int segment) {
    std::string failure;
    const auto filter = [&](const results::ShownSetHold& hold) {
        StepForTests(3);
        for (const CMaskLayer& entry : document.cutFile.GetLayers()) {
            const std::string deck = MaskDeckPath(document.cutFile, folder, entry);
            if (!entry.used || deck.empty())
                continue;
            // A deck the converter did not write has nothing to keep.
            if (std::string why; !FilterMaskDeck(hold.Folder(platform::FolderOf(deck)),
                                                 FileNameOf(deck), segment, &why) &&
                                 !why.empty()) {
                failure = deck + ": " + why;
                return;
            }
        }
    };
    if (!document.WithShownSet(platform::FolderLocks::Kind::Exclusive,
                               ". The mask decks were not narrowed to the 2D cut's plane.", filter,
                               MaskDeckFolders(document.cutFile, folder)))
        return false;
    if (!failure.empty())
        platform::ShowMessage("Can not create file " + failure);
    return failure.empty();
}

} // namespace

bool FilterMaskDeck(const platform::HeldFolder& folder, const std::string& leaf, int segment,
                    std::string* why) {
    std::string text;
    if (!platform::ReadInputFile(folder, leaf, text, TEXT_FILE_LIMIT).IsOpen())
        return false;
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Zentri::Command::CCommandBase statement(line, "=");
        const auto parameter = statement.FindParameterIt("segm");
        if (parameter == statement.end())
            continue;
        // Only a whole integer is a segment number: "segm=2.5" is no statement of segment 2.
        const std::string value = Trim((*parameter)->GetValueText(0));
        int number = 0;
        const auto [last, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || last != value.data() + value.size() || number != segment)
            continue;
        const Zentri::Command::ICommandParameter* removed = *parameter;
        statement.RemoveParameter(parameter);
        delete removed;
        kept += statement.Format(false) + CRLF;
    }
    return platform::WriteFreshFile(folder, leaf, kept, why);
}

std::string Cut2DDirectionProblem(const std::string& direction) {
    const std::string word = Trim(direction);
    if (word == "x" || word == "y")
        return {};
    return "The cut direction must be x or y, not \"" + direction +
           "\": the converter cuts along x or along y only.";
}

std::string Cut2DLocationProblem(const std::string& location) {
    const std::optional<double> read = ReadFieldNumber(location);
    if (!read || std::fabs(*read) > std::numeric_limits<float>::max())
        return "Please enter a number.";
    const std::optional<std::string> kept = KeptTextIfChanged(*read);
    if (!kept)
        return {};
    const std::string& written = *kept;
    return "The cut location " + Trim(location) +
           " has more digits than the project file keeps (6 significant digits), so the "
           "converter would cut at " +
           written + ": please enter " + written +
           " or another location of at most 6 significant digits.";
}

bool RunSaveAndCut2D(CKORVEXDoc& document, const Cut2DRequest& request) {
    if (!document.HasProjectFile() || !IsInsideArea(document.cutFile, request))
        return false;
    const std::string notDone = "Nothing was written or converted";
    if (!document.CheckConversionValues(notDone))
        return false;
    const std::string folder = document.GetProjectFolder();
    CCutFile copy = NarrowedCopy(document.cutFile, request);
    if (!NameAndJudgeCopy(document, copy, folder, notDone) || !ConvertCopy(document, copy, folder))
        return false;
    // A project deck of an earlier run must not pass for this run's.
    if (const std::string stop = ReplaceProjectDecks(folder, copy, document.cutFile);
        !stop.empty()) {
        platform::ShowMessage(stop);
        return false;
    }
    const int segment = FindSegmentAt(document.cutPlanes, request.location);
    return segment != 0 && RunSkellan(document, folder, segment) &&
           NarrowDecksToSegment(document, folder, segment);
}
