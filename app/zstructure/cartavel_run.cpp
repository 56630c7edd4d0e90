/*
 * Turns one block into a geometry deck by running an outside program and adding the doping, which
 * is no part of the answers that program gets. RunCartavel checks the open document and the
 * program, has the texts of CartavelAnswerBlock written to a file in a scratch folder, runs the
 * child with that file as its standard input and reads back the deck it left. AddSegmentDoping
 * then completes the text, which goes to the caller in memory.
 */
#include "app/zstructure/cartavel_run.h"

#include "app/document/cutfile/whole_file.h"
#include "app/document/korvex_app.h"
#include "app/document/korvex_doc.h"
#include "app/document/mesh_block.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"
#include "app/model/text_helpers.h"
#include "app/zstructure/deck_number.h"
#include "app/zstructure/sheet_fields.h"
#include "platform/child_log.h"
#include "platform/child_outcome.h"
#include "platform/converter_sets.h"
#include "platform/message_box.h"
#include "platform/private_folder.h"
#include "platform/process_runner.h"
#include "platform/run_input_file.h"

#include <cstdlib>
#include <filesystem>

namespace {

const std::string CARTAVEL_PROGRAM = "Cartavel";
const std::string ANSWER_FILE = "screen_input_2d.txt";
const std::string CARTAVEL_DECK(platform::GEOMETRY_DECK);
const std::string LINE_END = "\r\n";

// Trailing zeros stay, so 0.5 becomes 0.500000.
std::string Fixed(double value) {
    return DeckNumber("%lf", value, false);
}

std::string TrimmedNumber(const char* format, double value) {
    return DeckNumber(format, value, true);
}

// The positions as the sheet shows them, each followed by a blank.
std::string AnswerDensifyText(const std::vector<double>& positions) {
    // Without positions the answer stays empty instead of becoming a lone blank.
    const std::string text = DensifyText(positions);
    return text.empty() ? text : text + " ";
}

// The last folder separator of the path at position 2 or later: a file inside a folder.
bool IsUsableProjectPath(const std::string& path) {
    // "/x.geo" has its last separator at 0 and is refused; "/p/x.geo" has it at 2 and passes.
    const std::size_t separator = path.find_last_of('/');
    return separator != std::string::npos && separator >= 2;
}

// Always returns false, so a caller can report and give up in one statement.
bool Failed(const std::string& message) {
    platform::ShowMessage(message);
    return false;
}

} // namespace

std::string AddSegmentDoping(const std::string& deck, const CBlockGeometry& geometry) {
    std::vector<std::string> entries;
    // Each entry keeps its own line end, so lines that get no doping are joined again byte for
    // byte. A last line without a line end is an entry too: "a\nb" gives "a\n" and "b".
    for (std::size_t start = 0; start < deck.size();) {
        const std::size_t end = deck.find('\n', start);
        const std::size_t next = end == std::string::npos ? deck.size() : end + 1;
        entries.push_back(deck.substr(start, next - start));
        start = next;
    }
    if (geometry.dopant != "no_doping") {
        for (std::string& entry : entries) {
            // The word counts anywhere in the line. The uniform doping lines are appended after
            // this loop, so it cannot touch them.
            if (entry.find("region") != std::string::npos)
                entry = TrimRight(entry) + " " + geometry.dopant +
                        " conc=" + DeckNumber("%e", geometry.concentration, false) + LINE_END;
        }
    }
    // An appended line starts on a line of its own.
    if (!geometry.uniformDoping.empty() && !entries.empty() && entries.back().back() != '\n')
        entries.back() += LINE_END;
    for (const CUniformDopingRegion& region : geometry.uniformDoping)
        entries.push_back("uniform_doping xlo=" + TrimmedNumber("%lf", region.xlo) +
                          " xhi=" + TrimmedNumber("%lf", region.xhi) +
                          " ylo=" + TrimmedNumber("%lf", region.ylo) +
                          " yhi=" + TrimmedNumber("%lf", region.yhi) + " " + region.dopant +
                          " conc=" + TrimmedNumber("%e", region.conc) + LINE_END);
    std::string text;
    for (const std::string& entry : entries)
        text += entry;
    return text;
}

// The geometry page checks its values through this same block before it stores them, so a change
// here also changes what that page refuses. The THICKNESS slot takes ySize, the height of the
// cross-section; geometry.thickness is not among the answers.
CMeshBlock CartavelAnswerBlock(const CBlockGeometry& geometry, const std::string& material) {
    CMeshBlock answers;
    answers.texts[CMeshBlock::MATERIAL] = material;
    answers.texts[CMeshBlock::SIZE_X] = Fixed(geometry.xSize);
    answers.texts[CMeshBlock::THICKNESS] = Fixed(geometry.ySize);
    answers.texts[CMeshBlock::MESH_POINT_X] = std::to_string(geometry.xMeshPoints);
    answers.texts[CMeshBlock::MESH_RATIO_X] = Fixed(geometry.xSpacingRatio);
    answers.texts[CMeshBlock::DENSIFY_X] = AnswerDensifyText(geometry.xDensify);
    answers.texts[CMeshBlock::MESH_POINT_Y] = std::to_string(geometry.yMeshPoints);
    answers.texts[CMeshBlock::MESH_RATIO_Y] = Fixed(geometry.ySpacingRatio);
    answers.texts[CMeshBlock::DENSIFY_Y] = AnswerDensifyText(geometry.yDensify);
    return answers;
}

bool RunCartavel(const CKORVEXApp& app, const CDataBlock& block, const std::string& material,
                 const std::string& target, std::string& deck) {
    const CBlockGeometry& geometry = block.geometry;
    const CKORVEXDoc* document = app.GetDocument();
    if (document == nullptr)
        return false;
    // The cheap checks come first, so a refused run creates no folder or file.
    if (!IsUsableProjectPath(document->GetPathName()))
        return Failed("geo path is error!\n");

    const std::string program = app.GetExeDir() + CARTAVEL_PROGRAM;
    if (!FileExists(program))
        return Failed(program + " is not exist, please check!");

    // The answers and Cartavel's deck stay out of the program folder, which may be
    // read-only, and out of the project folder.
    const platform::PrivateFolder scratch("cartavel");
    platform::RunInputFile answers(scratch.Path().empty() ? std::string()
                                                          : scratch.Path() + ANSWER_FILE);
    // The order matters: without a scratch folder the answers have an empty path, and the first
    // test stops before anything is written to them.
    if (scratch.Path().empty() ||
        !WriteVarnel2dAnswers(CartavelAnswerBlock(geometry, material), "test", answers))
        return Failed("Can't open file:" + answers.Path() + " to write!\n");

    platform::ChildProgram child;
    child.program = program;
    child.folder = scratch.Path();
    // The child reads the answers through this descriptor, so they may be removed only after the
    // run has returned. They then go whether it succeeded or not.
    child.stdinDescriptor = answers.Descriptor();
    const platform::LoggedRun run = platform::RunChildLogged(child, GetFileFolder(target));
    answers.Remove();
    // A deck left by a run that failed is no result.
    if (!run.Succeeded())
        return Failed(run.FailureMessage("Save " + target + " failed!"));

    bool opened = false;
    // The flag decides, not the text, since an empty string alone would not tell a deck that could
    // not be opened from an empty one.
    const std::string made = ReadWholeFile(scratch.Path() + CARTAVEL_DECK, opened);
    if (!opened)
        return Failed("Save " + target + " failed!");
    // The only assignment to `deck`: after each false return the caller still has its old text.
    deck = AddSegmentDoping(made, geometry);
    return true;
}
