/*
 * Carries out what the mesh dialogs do once their texts are read. The generate functions normalize
 * the folder, run the setup program there and show a message for each failure, leaving the caller
 * only a result to test. CMeshBlockList moves a text buffer between the blocks and a new-block
 * position just past the last one. For the table, MeshRowsProblem is meant to pass before
 * NameMeshSegments, which converts the same texts without reporting anything. StoreEditedSegment
 * puts an edited block back into its segment.
 */
#include "app/editing/mesh_dialog_rules.h"

#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/model/field_bounds.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/message_box.h"
#include "platform/process_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

const std::string ANSWERS_3D = "screen_input_3d.txt";

// "Please select current folder first!" for an empty folder; otherwise one trailing
// separator goes.
bool TakeFolder(std::string& folder) {
    if (folder.empty()) {
        platform::ShowMessage("Please select current folder first!");
        return false;
    }
    // The caller's own string is shortened, and it stays so even when the run fails later. Only
    // one separator goes: "out//" becomes "out/".
    if (folder.back() == '/' || folder.back() == '\\')
        folder.pop_back();
    return true;
}

// The format must hold exactly two conversions for doubles; a result longer than 127 characters
// would be cut.
std::string FormatG(const char* format, double a, double b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

std::string FromCrLfText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Only a "\r" directly before "\n" is left out; a lone "\r" stays, also at the very end, where
    // the length test keeps the look-ahead inside the text.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

std::string ToCrLfText(const std::string& text) {
    std::string out;
    // Existing CR LF pairs are reduced to "\n" first; without that step they would come out as
    // "\r\r\n".
    for (char c : FromCrLfText(text)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string RunVarnel2dReported(CKORVEXApp& app, const CMeshBlock& block, const std::string& folder,
                                const std::string& projectName) {
    std::string unwritten;
    platform::LoggedRun run;
    const std::string text = app.RunVarnel2d(block, folder, projectName, &unwritten, &run);
    // A file that could not be written is named first. The run's own reason is shown only when
    // nothing was left unwritten and the text still came back empty, so the user sees one message
    // per failure.
    if (!unwritten.empty())
        platform::ShowMessage("Failed to build " + unwritten);
    else if (text.empty())
        platform::ShowMessage(
            run.FailureMessage("The varnel2d.exe runs incorrectly,please check and run again!"));
    return text;
}

bool GenerateMesh2d(CKORVEXApp& app, const CMeshBlock& block, std::string& folder,
                    const std::string& projectName, std::string& resultText) {
    if (!TakeFolder(folder))
        return false;
    // TakeFolder has removed the separator, and RunVarnel2dReported needs the folder to end with
    // one, so it is put back here.
    const std::string text = RunVarnel2dReported(app, block, folder + "/", projectName);
    if (text.empty())
        return false;
    resultText = ToCrLfText(text);
    return true;
}

bool GenerateMesh3d(CKORVEXApp& app, const std::vector<CMeshBlock>& blocks, std::string& folder,
                    const std::string& projectName) {
    if (!TakeFolder(folder))
        return false;
    // The answer file a successful run keeps replaces an earlier one as a name.
    platform::RunInputFile answers(JoinPath(folder, ANSWERS_3D),
                                   platform::RunInputName::Replaceable);
    // The answers must be complete before the child starts, since it reads them as its standard
    // input.
    if (!WriteVarnel3dAnswers(blocks, projectName, answers)) {
        platform::ShowMessage("Failed to build " + answers.Path() + ": " + answers.Refusal());
        return false;
    }
    platform::ChildProgram child;
    // The name is appended directly, so the program folder has to end with its separator.
    child.program = app.GetExeDir() + "varnel3d";
    child.folder = folder;
    // The child works on the descriptor that answers owns, so that object has to stay alive until
    // the run is over.
    child.stdinDescriptor = answers.Descriptor();
    // varnel3d's temporaries go with the run (RunChildLogged); a successful run keeps its
    // answer file for the user to read, any other leaves none.
    const platform::LoggedRun run = platform::RunChildLogged(child, folder);
    // Called ahead of both returns, so the answer file is settled whether the run succeeded or
    // not, and before the message box holds up the function.
    answers.EndRun(run.Succeeded());
    if (run.Succeeded())
        return true;
    platform::ShowMessage(
        run.FailureMessage("The varnel3d.exe runs incorrectly,please check and run again!"));
    return false;
}

void CMeshBlockList::LoadBuffer(std::vector<std::string>& buffer) const {
    // The buffer is reset to the full number of texts first, so callers may index each slot even
    // when current points at no block.
    buffer.assign(CMeshBlock::BLOCK_TEXT_COUNT, {});
    if (current >= 0 && current < int(blocks.size()))
        for (int slot = 0; slot < CMeshBlock::BLOCK_TEXT_COUNT; ++slot)
            buffer[slot] = blocks[current].texts[slot];
}

void CMeshBlockList::MoreBlocks(std::vector<std::string>& buffer) {
    // Only the new-block position, or an empty list, adds a block. With two blocks and current at
    // 1, the list stays as it is and current becomes 2; calling again there stores the buffer as
    // the third block and moves current to 3.
    if (blocks.empty() || current == int(blocks.size())) {
        CMeshBlock block;
        // A buffer shorter than a block is accepted; the remaining texts keep the values of a
        // fresh block.
        for (int slot = 0; slot < CMeshBlock::BLOCK_TEXT_COUNT && slot < int(buffer.size()); ++slot)
            block.texts[slot] = buffer[slot];
        blocks.push_back(block);
    }
    buffer.assign(CMeshBlock::BLOCK_TEXT_COUNT, {});
    ++current;
}

void CMeshBlockList::Next(std::vector<std::string>& buffer) {
    // There is no upper limit here: CanGoOn tells whether a next block exists. One step past the
    // last block is the new-block position, where the buffer comes back empty.
    ++current;
    LoadBuffer(buffer);
}

void CMeshBlockList::Previous(std::vector<std::string>& buffer) {
    if (current > 0)
        --current;
    LoadBuffer(buffer);
}

void CMeshBlockList::DeleteCurrent(std::vector<std::string>& buffer) {
    if (current >= 0 && current < int(blocks.size())) {
        blocks.erase(blocks.begin() + current);
        // After the last block of several is deleted, current steps back to the new last one: of
        // three blocks with current at 2, two remain and current is 1. When the only block goes,
        // current stays 0, which is then the new-block position.
        if (current == int(blocks.size()) && !blocks.empty())
            --current;
    }
    LoadBuffer(buffer);
}

std::string CMeshBlockList::Information() const {
    std::ostringstream text;
    // The shown number counts from 1, so at the new-block position of two blocks it reads "current
    // block:3 total blocks:2".
    text << "current block:" << current + 1 << " total blocks:" << blocks.size();
    return text.str();
}

std::string MeshRowsProblem(const std::vector<MeshRowTexts>& rows, std::size_t segmentCount) {
    // Grid rows beyond the segments are not checked, since no segment would take their texts.
    for (std::size_t index = 0; index < rows.size() && index < segmentCount; ++index) {
        const MeshRowTexts& row = rows[index];
        const std::string at = " (row " + std::to_string(index + 1) + ")";
        // A blank bound is let through because NameMeshSegments reads it as 0.
        for (const auto& [field, text] :
             {std::pair{"From(unit:um)", &row.from}, std::pair{"To(unit:um)", &row.to}})
            if (!Trim(*text).empty())
                if (std::string problem = TextBoundProblem({field + at}, *text); !problem.empty())
                    return problem;
        // An empty name is given one.
        if (!row.name.empty())
            if (std::string problem = WordProblem("Mesh name" + at, row.name,
                                                  "the mesh list reads the name as one word");
                !problem.empty())
                return problem;
    }
    return {};
}

std::string MeshSegmentsText(std::vector<CMeshSegment> segments) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        // The length in front of each part keeps the borders between parts: "ab" and "c" give
        // "2:ab1:c", while "a" and "bc" give "1:a2:bc". Without it both pairs would join to the
        // same text.
        text += std::to_string(part.size()) + ":" + part;
    };
    for (CMeshSegment& segment : segments) {
        for (const std::string& slot : segment.block.texts)
            add(slot);
        for (double bound : {segment.block.from, segment.block.to}) {
            char number[32];
            // Seventeen significant digits tell any two different doubles apart, so even the
            // smallest change of a bound changes the text.
            std::snprintf(number, sizeof number, "%.17g", bound);
            add(number);
        }
        for (const std::string& part :
             {segment.block.inputFile, segment.block.meshName, segment.block.baseName,
              segment.templateFile.GetPath(), segment.templateFile.GetText()})
            add(part);
    }
    return text;
}

void NameMeshSegments(std::vector<CMeshSegment>& segments, const std::vector<MeshRowTexts>& rows,
                      const std::string& projectFolder) {
    std::vector<CMeshSegment> kept;
    int dropped = 0;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        CMeshSegment& segment = segments[index];
        CMeshBlock& block = segment.block;
        if (index < rows.size()) {
            // atof reports no errors and gives 0 for text that is no number, which is why
            // MeshRowsProblem has to refuse such rows beforehand.
            block.from = std::atof(rows[index].from.c_str());
            block.to = std::atof(rows[index].to.c_str());
            block.meshName = rows[index].name;
            // Dropped segments use up no letter: of three unnamed segments whose second is
            // dropped, the third has index 2 less 1 and is named "b". A segment with a typed name
            // does use up its letter.
            if (block.meshName.empty())
                block.meshName = std::string(1, char('a' + int(index) - dropped));
        }
        // A range from 0 to 2.5 gives "varnel2d_input0_2.5.txt" and "mesh0_2.5.tpl". The project
        // folder is joined without a separator, so it has to bring its own.
        block.inputFile = FormatG("varnel2d_input%g_%g.txt", block.from, block.to);
        segment.templateFile.SetPath(projectFolder +
                                     FormatG("mesh%g_%g.tpl", block.from, block.to));
        // Tested after the row's texts are taken over, so the range typed last decides whether the
        // segment is dropped.
        if (block.from == 0.0 && block.to == 0.0 && block.texts[CMeshBlock::MATERIAL].empty()) {
            ++dropped;
            continue;
        }
        kept.push_back(segment);
    }
    segments = std::move(kept);
}

void StoreEditedSegment(CMeshSegment& segment, const CMeshBlock& block,
                        const std::string& resultText) {
    segment.block = block;
    // The template reads its statements from a stream, so the edited text is wrapped in one.
    std::istringstream in(resultText);
    segment.templateFile.Read(in);
}
