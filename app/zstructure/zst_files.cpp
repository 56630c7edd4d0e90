/*
 * Turns the editor's one-column structure into the text of zmesh.zst plus one geometry deck per
 * block, and reads such decks back into blocks. A save builds the zmesh.zst statements in zstDeck,
 * runs Cartavel block by block, and only then hands the results to the placing step; an empty
 * zstDeck tells it that the structure was refused. An import fills blocks one deck at a time and
 * then sets the segment count, which also renews the data block records that the next save
 * compares with the blocks.
 */
#include "app/zstructure/zst_files.h"

#include "app/document/korvex_app.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "app/model/text_helpers.h"
#include "app/zstructure/cartavel_run.h"
#include "app/zstructure/deck_number.h"
#include "app/zstructure/structure_set.h"
#include "platform/converter_sets.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"

namespace {

bool Failed(const std::string& message) {
    platform::ShowMessage(message);
    return false;
}

// The folder of the path, ending with "/", when its last "/" stands at position 2 or
// later; empty otherwise.
std::string UsableFolder(const std::string& path) {
    const std::size_t separator = path.find_last_of('/');
    // "D:/x/p.zst" has its last "/" at 4 and gives "D:/x/"; "/p.zst" has it at 0 and gives
    // nothing, which the save reports as a path error.
    if (separator == std::string::npos || separator < 2)
        return {};
    return path.substr(0, separator + 1);
}

} // namespace

CZstColumn* CZstStructureFiles::FirstColumn() {
    if (editor.faces.empty() || editor.faces[0].columns.empty())
        return nullptr;
    return &editor.faces[0].columns[0];
}

bool CZstStructureFiles::SaveStructureFiles(const std::string& path) {
    // Every check and every deck comes first: nothing in the folder changes before each
    // deck of the structure is made.
    BuildZstDeck();
    // A structure that fails the checks replaces no zmesh.zst.
    if (zstDeck.empty())
        return false;
    const std::string folder = UsableFolder(path);
    if (folder.empty())
        return Failed("zmesh.zst path is error!\n");
    std::vector<std::string> decks;
    // The && keeps the order: placing starts only after a deck was made for every block.
    return MakeSegmentGeoInputs(folder, decks) && PlaceStructureFiles(folder, ZstText(), decks);
}

void CZstStructureFiles::BuildZstDeck() {
    // Cleared before the checks, so each early return leaves the deck empty and an older
    // structure's statements can't be saved.
    zstDeck.clear();
    // The model's face count, not the length of the face list: "New z-segment" gives the
    // list two faces for one face in use.
    if (ZSEG_MODEL_STATE.faceCount != 1 || editor.faces.empty()) {
        platform::ShowMessage("face num is not 1, please set zst layer info.!");
        return;
    }
    const CZstFace& face = editor.faces[0];
    if (face.columnCount != 1 || face.columns.empty()) {
        platform::ShowMessage("column num is not 1, please set zst layer info.!");
        return;
    }
    const CZstColumn& column = face.columns[0];
    // blockCount decides, not the length of the block list, which can hold more slots than are in
    // use.
    if (column.blockCount < 1) {
        platform::ShowMessage("layer num is less than 1, please set zst layer info.!");
        return;
    }
    const int count = column.blockCount;
    zstDeck.push_back("begin_zst");
    zstDeck.push_back("3d_solution_method 3d_flow=yes");
    for (int i = 1; i <= count; ++i) {
        const CDataBlock& block = column.blocks[i - 1];
        // The gap is written as the taper towards the next block, so the last one gets 0: of three
        // blocks, 1 and 2 write their own gap and 3 writes 0.
        const float taper = i < count ? block.gap : 0.0f;
        // One list entry holds two text lines here, joined by "&&" and a line break.
        zstDeck.push_back(
            "z_structure uniform_length=" + DeckNumber("%lf", block.geometry.thickness, true) +
            " taper_length=" + DeckNumber("%lf", taper, false) + " &&\nzplanes=" +
            std::to_string(block.geometry.planeNumber) + " zseg_num=" + std::to_string(i) +
            " mesh_ratio=" + DeckNumber("%lf", block.geometry.meshRatio, false));
    }
    zstDeck.push_back("$");
    for (int i = 1; i <= count; ++i)
        zstDeck.push_back("load_mesh mesh_inf=f" + std::to_string(i) +
                          ".msh zseg_num=" + std::to_string(i));
    zstDeck.push_back("$");
    zstDeck.push_back("$Please do not modify these settings");
    zstDeck.push_back("$-----------------------------------");
    zstDeck.push_back("output sol_outf=tmp.out");
    zstDeck.push_back("export_3dgeo   file=h_cvd.3dgeo");
    zstDeck.push_back("end_zst");
}

std::string CZstStructureFiles::ZstText() const {
    std::string text;
    for (const std::string& statement : zstDeck) {
        // Goes character by character because a statement can contain a line break of its own;
        // that one needs its CR as much as the one added at the end.
        for (char c : statement + "\n") {
            if (c == '\n')
                text += '\r';
            text += c;
        }
    }
    return text;
}

bool CZstStructureFiles::MakeSegmentGeoInputs(const std::string& folder,
                                              std::vector<std::string>& decks) {
    if (app.GetDocument() == nullptr)
        return false;
    const CZstColumn* column = FirstColumn();
    const int count = column != nullptr ? column->blockCount : 0;
    // Materials are taken from the records by block position, so both lists must have the same
    // length before any record is read. Without a column the count is 0 and the loop below never
    // touches the null pointer.
    if (count != static_cast<int>(editor.dataBlocks.records.size()))
        return Failed("Data block array is not equ max_layernum");
    // Sized up front so that each run writes into its own slot, segment n at n - 1.
    decks.assign(static_cast<std::size_t>(count), {});
    for (int n = 1; n <= count; ++n) {
        const std::string material = editor.dataBlocks.records[n - 1].GetValue(MATERIAL_LABEL_KEY);
        if (!RunCartavel(app, column->blocks[n - 1], material,
                         folder + platform::GeometryDeckName(n), decks[n - 1]))
            return false;
    }
    return true;
}

void CZstStructureFiles::ImportSegmentGeometry(int segment, const std::string& file) {
    CZstColumn* column = FirstColumn();
    if (column == nullptr || segment < 1)
        return;
    // Growing the list leaves blockCount alone; the new blocks count as segments only once
    // SetSegmentCount has run.
    if (static_cast<int>(column->blocks.size()) < segment)
        column->blocks.resize(segment);
    ::ImportSegmentGeometry(column->blocks[segment - 1], file);
}

void CZstStructureFiles::SetSegmentCount(int count) {
    CZstColumn* column = FirstColumn();
    if (column == nullptr || count < 0)
        return;
    // The list only grows. With a smaller count the surplus blocks stay in their slots, outside
    // blockCount.
    if (static_cast<int>(column->blocks.size()) < count)
        column->blocks.resize(count);
    column->blockCount = count;
    // Must follow the new blockCount, since the records are made one per block and a save stops
    // when the two numbers differ.
    editor.SyncDataBlockArray();
}

void ImportSegmentGeometry(CDataBlock& block, const std::string& file) {
    platform::InputStream in;
    if (!OpenTextFile(file, in))
        return;
    // Values are gathered here and reach the block only after the whole file was read. An edge
    // without a tagged line stays at 0, and a deck that names no material empties the bulk name.
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
    std::string material;
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        line = TrimLeft(line);
        if (StartsWith(line, "line ")) {
            const Zentri::Command::CCommandBase statement(line, "=");
            const int tag = statement.FindParameter("tag");
            // Lines without a tag are no outer edge of the section and are passed over.
            if (tag < 0)
                continue;
            const std::string edge = statement.GetValueTextAt(tag, 0);
            double location = 0.0;
            statement.GetValue(location, "loc", 0);
            if (edge == "lft")
                left = location;
            else if (edge == "rht")
                right = location;
            else if (edge == "bot")
                bottom = location;
            else if (edge == "top")
                top = location;
        } else if (StartsWith(line, "region ")) {
            const Zentri::Command::CCommandBase statement(line, "=");
            // Takes the value of the first parameter whatever its name; with several regions the
            // last one that has parameters wins.
            if (statement.GetParameterCount() > 0)
                material = statement.GetValueTextAt(0, 0);
        }
    }
    // A deck read in part sets nothing.
    if (lines.Failed()) {
        platform::ShowMessage(lines.FailureText(file));
        return;
    }
    block.geometry.xSize = DeckDifference(right, left);
    block.geometry.ySize = DeckDifference(bottom, top);
    block.material.bulkName = material;
}
