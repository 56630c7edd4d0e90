// Reading a .cut project file into the cut-file model.
#include "app/document/cutfile/cut_file.h"

#include "app/document/cutfile/cut_file_blocks.h"
#include "app/document/cutfile/cut_file_format.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/cutfile/project_context.h"
#include "app/document/cutfile/statement_lines.h"
#include "app/document/cutfile/whole_file.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/list_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using Zentri::Command::CCommandBase;

namespace {

constexpr size_t NONE = cutfile::NO_LINE;

// Every value word of a statement, parameter by parameter (a bare word is its own value).
std::vector<std::string> ValueWords(const CCommandBase& statement) {
    std::vector<std::string> words;
    for (unsigned i = 0; i < statement.GetParameterCount(); ++i) {
        const auto* parameter = statement.GetParameter(i);
        if (parameter == nullptr || parameter->GetKind() != 4)
            continue;
        for (int v = 0; v < parameter->GetValueCount(); ++v)
            words.push_back(parameter->GetValueText(v));
    }
    return words;
}

// The text after the keyword (and an optional "="), trimmed: a stored file name,
// blanks included.
std::string RestOfLine(const CStatementLine& line) {
    std::string rest = UncommentedText(line, false);
    rest.erase(0, std::min(rest.size(), line.Name().size()));
    rest = TrimLeft(rest);
    if (!rest.empty() && rest[0] == '=')
        rest.erase(0, 1);
    return Trim(rest);
}

// A stored file name may begin with "#" (the polygon text of a project named "#chip"),
// which the line reader took for a trailing comment. When the line has no value, the
// name is that comment up to a later "#" that begins a word; the rest stays a comment.
void TakeFileNameFromComment(CStatementLine& line) {
    if (line.IsComment() || !RestOfLine(line).empty() || line.comment.empty())
        return;
    const std::string comment = line.comment;
    std::size_t next = comment.find('#') + 1;
    while ((next = comment.find('#', next)) != std::string::npos && comment[next - 1] != ' ' &&
           comment[next - 1] != '\t')
        ++next;
    const std::size_t end =
        next == std::string::npos ? comment.size() : comment.find_last_not_of(" \t", next - 1) + 1;
    line.text += comment.substr(0, end);
    line.rawText += comment.substr(0, end);
    line.comment = comment.substr(end);
}

bool IsWriterComment(const std::string& text) {
    const auto& comments = cutfile::WriterComments();
    return std::find(comments.begin(), comments.end(), text) != comments.end();
}

} // namespace

class CCutFileReader {
public:
    CCutFileReader(CCutFile& model, std::vector<CStatementLine>& lines)
        : model_(model), lines_(lines), blocks_(cutfile::FindBlocks(lines)),
          consumed_(lines.size(), false), carried_(lines.size(), false), layerOf_(lines.size(), 0),
          place_(lines.size(), CKeptLine::Place::BeforeQuit), layerBefore_(lines.size(), 0) {}

    void Run() {
        MarkFixedLines();
        ReadCommentedLayers();
        ReadListedLayers();
        ReadTopView();
        ReadMixCoord();
        ReadSingleValues();
        ReadMaskThick();
        ReadControlLines();
        ReadFlags();
        ReadStatements();
        ReadLayerFlags();
        KeepTheRest();
    }

private:
    // The lines of the topview_mixcoord block and of the project data are no statements of
    // the model: the writer writes them whole, the block as it stands and the project data
    // from the document, so that a line taken from them would be written twice or change.
    bool Elsewhere(size_t i) const { return blocks_.InMixCoordBlock(i) || blocks_.projectData[i]; }
    size_t Find(const std::string& name, size_t from = 0) const {
        for (size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].Name() == name && !Elsewhere(i))
                return i;
        return NONE;
    }
    // The line of a statement or block the file gives once: the first outside the layer
    // list and the topview blocks (the converter reads none inside them, and the writer
    // writes its own outside, where the next read must find it again), else the first.
    // A repeated one is kept where it stands.
    size_t FindSingle(const std::string& name) const {
        for (size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].Name() == name && place_[i] == CKeptLine::Place::BeforeQuit &&
                !carried_[i])
                return i;
        return Find(name);
    }
    std::vector<size_t> FindAll(const std::string& name) const {
        std::vector<size_t> found;
        for (size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].Name() == name && !Elsewhere(i))
                found.push_back(i);
        return found;
    }
    const CCommandBase& At(size_t i) const { return *lines_[i].statement; }
    float FirstValue(size_t i, float fallback) const {
        const std::string word = At(i).GetValueTextAt(0, 0);
        float value = fallback;
        if (!word.empty())
            StringToFloat(word, value);
        return value;
    }

    // The first value as the converter reads it; NaN, which the sheet and the conversion
    // refuse, where it reads none or the model cannot keep it (a text that is no number, an
    // infinity, a number out of range, nothing), so that no value the file does not give
    // takes its place.
    float ConverterValue(size_t i) const {
        double value = 0;
        if (!platform::ReadListReal(At(i).GetValueTextAt(0, 0), value) ||
            !std::isfinite(static_cast<float>(value)))
            return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(value);
    }

    // Blank lines, "quit", the writer's own comments, the project data block and the
    // topview_mixcoord block.
    void MarkFixedLines() {
        for (size_t i = 0; i < lines_.size(); ++i) {
            const std::string& text = lines_[i].text;
            carried_[i] = blocks_.projectData[i] || blocks_.InMixCoordBlock(i);
            if (carried_[i] || text.empty() || text == "quit" || IsWriterComment(text) ||
                StartsWith(text, cutfile::GDS_EXPORT_MARK))
                consumed_[i] = true;
        }
    }

    void ReadSingleValues() {
        if (size_t i = FindSingle("unit_factor"); i != NONE) {
            model_.unitFactor = FirstValue(i, model_.unitFactor);
            consumed_[i] = true;
        }
        if (size_t i = FindSingle("gdstxt_file"); i != NONE) {
            TakeFileNameFromComment(lines_[i]);
            model_.gdsTxtFile = RestOfLine(lines_[i]);
            consumed_[i] = true;
        }
        if (size_t i = FindSingle("mask_outfile"); i != NONE) {
            TakeFileNameFromComment(lines_[i]);
            model_.maskOutFile = RestOfLine(lines_[i]);
            consumed_[i] = true;
        }
        if (size_t i = FindSingle("virtual_zspace"); i != NONE) {
            model_.virtualZSpace = ConverterValue(i);
            consumed_[i] = true;
        }
    }

    // A second line of a layer already listed is left to be kept as it stands.
    void AddLayer(const std::string& layerLine, bool used, size_t i) {
        CMaskLayer layer(layerLine);
        if (layer.layerNumber <= 0 || model_.FindLayer(layer.layerNumber) != model_.layers.end())
            return;
        consumed_[i] = true;
        layerOf_[i] = layer.layerNumber;
        layer.used = used;
        model_.layers.push_back(layer);
    }

    void ReadCommentedLayers() {
        for (size_t i : FindAll("begin_layer"))
            if (lines_[i].IsComment())
                AddLayer(RestOfLine(lines_[i]), false, i);
    }

    // The lines of the list that give no layer stay in the list, after the layer line
    // they followed.
    void ReadListedLayers() {
        const size_t begin = blocks_.layersBegin;
        if (begin == NONE)
            return;
        const size_t end = blocks_.layersEnd;
        if (end != NONE)
            consumed_[end] = true;
        consumed_[begin] = true;
        // Without its end the list is no list to the converter: nothing is kept in it.
        const bool closed = end != NONE;
        int layerBefore = 0;
        for (size_t i = begin + 1; i < (closed ? end : lines_.size()); ++i) {
            if (Elsewhere(i))
                continue;
            if (lines_[i].Name() == "begin_layer" && !lines_[i].IsComment()) {
                consumed_[i] = true; // after a commented layer line that began the list
                continue;
            }
            const std::string text = Trim(lines_[i].text);
            if (!text.empty() && !lines_[i].IsComment())
                AddLayer(text, true, i);
            // A commented layer goes before the list.
            if (!closed || (layerOf_[i] != 0 && lines_[i].IsComment()))
                continue;
            if (layerOf_[i] != 0)
                layerBefore = layerOf_[i];
            place_[i] = CKeptLine::Place::LayerList;
            layerBefore_[i] = layerBefore;
        }
    }

    void ReadMultipleCut(size_t i) {
        CMultipleCut cut;
        cut.ReadCommand(At(i));
        model_.multipleCuts.push_back(cut);
        consumed_[i] = true;
    }

    void ReadTopView() {
        // The mixed-coordinate form has no begin_topview block: every one goes on a save.
        if (blocks_.mixCoord)
            for (size_t i : FindAll("begin_topview"))
                consumed_[i] = true;
        // As with the topview_mixcoord block, one inside the layer list begins no block and
        // the list keeps its lines: the writer writes the list before its block.
        size_t begin = FindSingle("begin_topview");
        while (begin != NONE && blocks_.InLayerList(begin))
            begin = Find("begin_topview", begin + 1);
        if (begin == NONE)
            return;
        const size_t end = Find("end_topview", begin);
        const size_t stop = end == NONE ? lines_.size() : end;
        consumed_[begin] = true;
        if (end != NONE)
            consumed_[end] = true;
        for (size_t i = begin + 1; i < stop; ++i) {
            if (Elsewhere(i) || blocks_.InLayerList(i))
                continue;
            const CStatementLine& line = lines_[i];
            place_[i] = CKeptLine::Place::TopView;
            if (line.IsComment()) {
                if (line.Name() == "multiple_cuts")
                    ReadMultipleCut(i);
                continue;
            }
            const std::vector<std::string> values = ValueWords(At(i));
            if (line.Name() == "cut_dir") {
                if (!values.empty())
                    TakeCutDirection(values[0]);
            } else if (line.Name() == "xrange" || line.Name() == "yrange") {
                float& from = line.Name() == "xrange" ? model_.x0 : model_.y0;
                float& to = line.Name() == "xrange" ? model_.x1 : model_.y1;
                if (!values.empty())
                    StringToFloat(values[0], from);
                if (values.size() > 1)
                    StringToFloat(values[1], to);
            } else if (line.Name() == "add_cut") {
                float position = 0.0f;
                if (!values.empty())
                    StringToFloat(values[0], position);
                model_.addCuts.positions.push_back(position);
            } else {
                continue;
            }
            consumed_[i] = true;
        }
    }

    // Only a direction that the line the writer writes for it gives back ("cut_dir &"
    // gives none): another one leaves the direction as it was.
    void TakeCutDirection(const std::string& word) {
        char direction = 0;
        StringToChar(word, direction);
        const std::vector<std::string> written =
            ValueWords(CCommandBase(std::string("cut_dir ") + direction, "="));
        char readBack = 0;
        if (!written.empty())
            StringToChar(written[0], readBack);
        if (direction != 0 && readBack == direction)
            model_.cutDirection = direction;
    }

    void ReadMixCoord() {
        model_.mixCoord = blocks_.mixCoord;
        if (!model_.mixCoord)
            return;
        std::string whole;
        for (const CStatementLine& line : lines_)
            whole += line.text + "\n";
        const std::string mark = "start_left_xy=(";
        if (size_t at = whole.find(mark); at != std::string::npos) {
            at += mark.size();
            const size_t blank = whole.find(' ', at);
            const std::string xText =
                whole.substr(at, blank == std::string::npos ? blank : blank - at);
            ReadLeadingNumber(xText, model_.mixCoordX);
            if (blank != std::string::npos) {
                const size_t close = whole.find(')', blank + 1);
                ReadLeadingNumber(whole.substr(blank + 1, close - blank - 1), model_.mixCoordY);
            }
        }
        // The writer carries a complete block over byte for byte (its lines are carried
        // already); the lines of an unfinished one are kept like other lines the model does
        // not interpret.
        const size_t begin = blocks_.mixCoordBegin;
        const size_t end = blocks_.mixCoordEnd;
        for (size_t i = begin; begin != NONE && i < (end == NONE ? lines_.size() : end + 1); ++i)
            if (lines_[i].IsComment() && lines_[i].Name() == "multiple_cuts")
                ReadMultipleCut(i);
    }

    void ReadMaskThick() {
        std::vector<int> thicknessOrder;
        for (size_t i : FindAll("mask_thick")) {
            const std::string text = UncommentedText(lines_[i], false);
            if (At(i).FindParameter("layer") >= 0) {
                int number = 0;
                consumed_[i] = model_.ApplyMaskThickLine(text, &number);
                if (consumed_[i])
                    thicknessOrder.push_back(number);
            } else {
                model_.maskThickness = FirstValue(i, 0.0f);
                consumed_[i] = true;
            }
        }
        RestoreHiddenLayerPlaces(thicknessOrder);
    }

    // The layers that are not used are listed before the layer list, the used ones in it;
    // the thickness lines follow the whole list in its order. When they name every layer
    // once and keep the order of each group, the hidden layers take their places among
    // the used ones again, so that hiding a layer never moves it.
    void RestoreHiddenLayerPlaces(const std::vector<int>& thicknessOrder) {
        CCutFile::Layers& layers = model_.layers;
        if (thicknessOrder.size() != layers.size())
            return;
        CCutFile::Layers placed;
        for (int number : thicknessOrder) {
            const auto layer = model_.FindLayer(number);
            if (layer == layers.end())
                return;
            placed.push_back(*layer);
        }
        const auto group = [](const CCutFile::Layers& list, bool used) {
            std::vector<int> numbers;
            for (const CMaskLayer& layer : list)
                if (layer.used == used)
                    numbers.push_back(layer.layerNumber);
            return numbers;
        };
        for (bool used : {false, true})
            if (group(placed, used) != group(layers, used))
                return;
        layers = std::move(placed);
    }

    void ReadControlLines() {
        using Apply = bool (CCutFile::*)(const std::string&);
        const std::pair<const std::string*, Apply> kinds[] = {
            {&KEYWORD_ETCH_CONTROL, &CCutFile::ApplyEtchControlLine},
            {&KEYWORD_CHANGE_MATERIAL_CONTROL, &CCutFile::ApplyChangeMaterialControlLine},
            {&KEYWORD_INSERT_CONTROL, &CCutFile::ApplyInsertControlLine}};
        for (const auto& [name, apply] : kinds)
            for (size_t i : FindAll(*name))
                consumed_[i] = (model_.*apply)(UncommentedText(lines_[i], true));
    }

    void ReadFlags() {
        const std::vector<size_t> taper = FindAll("taper_connect");
        model_.taperConnect = !taper.empty();
        for (size_t i : taper) {
            consumed_[i] = true;
            // Options such as outer_boundary_left=no are written back with the line.
            if (model_.taperConnectText.empty() && !lines_[i].IsComment() &&
                At(i).GetParameterCount() > 0)
                model_.taperConnectText = lines_[i].rawText;
        }
        const std::vector<size_t> noAutocut = FindAll("no_autocut");
        model_.noAutocut = !noAutocut.empty();
        for (size_t i : noAutocut)
            consumed_[i] = true;
    }

    void ReadStatements() {
        const std::pair<const char*, CCommandBase*> singles[] = {
            {"substrate", model_.substrate.get()},
            {"hori_mesh_ratio", model_.horiMeshRatio.get()},
            {"vert_mesh_ratio", model_.vertMeshRatio.get()}};
        for (const auto& [name, statement] : singles) {
            if (size_t i = FindSingle(name); i != NONE) {
                statement->Parse(lines_[i].rawText);
                consumed_[i] = true;
            }
        }
        const std::pair<const char*, CCutFile::StatementList*> lists[] = {
            {"hori_mesh_design", &model_.horiMeshDesigns},
            {"vert_mesh_design", &model_.vertMeshDesigns}};
        for (const auto& [name, list] : lists) {
            for (size_t i : FindAll(name)) {
                list->push_back(std::make_unique<CCommandBase>(lines_[i].rawText, "="));
                consumed_[i] = true;
            }
        }
        if (size_t i = FindSingle("modify_data"); i != NONE) {
            model_.modifyData->Parse(lines_[i].rawText);
            consumed_[i] = true;
        }
    }

    void ReadLayerFlags() {
        for (size_t i : FindAll("mergeinsert")) {
            std::string text;
            int number = 0;
            if (!At(i).GetValue<std::string>(text, "layer", 0) || text.empty())
                continue;
            number = std::atoi(text.c_str());
            auto layer = model_.FindLayer(number);
            if (layer == model_.layers.end())
                continue;
            layer->mergeInsert = true;
            consumed_[i] = true;
        }
        // insidehole is not written by the writer; its lines are kept as they stand.
        for (size_t i : FindAll("insidehole")) {
            std::string text;
            if (!At(i).GetValue<std::string>(text, "layer", 0)) {
                model_.insideHole = true;
                continue;
            }
            auto layer = model_.FindLayer(std::atoi(text.c_str()));
            if (layer != model_.layers.end())
                layer->insideHole = true;
        }
    }

    // Every line the reader did not take is kept, so that a save writes it back; so is
    // the comment of a line it took, and a layer line that the model writes otherwise.
    void KeepTheRest() {
        cutfile::LineAnchors anchors;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const CStatementLine& line = lines_[i];
            if (!consumed_[i]) {
                for (const std::string& text : line.lines)
                    model_.keptLines.push_back(
                        {.text = text, .place = place_[i], .layer = layerBefore_[i]});
                continue;
            }
            // Counted like the writer counts the lines it writes for the model: what is
            // carried whole is not among them.
            if (carried_[i])
                continue;
            const std::string anchor = anchors.Next(line.text);
            if (anchor.empty())
                continue;
            if (layerOf_[i] != 0) {
                const std::string modelText =
                    cutfile::LayerLineText(*model_.FindLayer(layerOf_[i]));
                if (line.Body() != modelText)
                    model_.keptLines.push_back({.text = line.Body(),
                                                .place = CKeptLine::Place::AsRead,
                                                .anchor = anchor,
                                                .modelText = modelText});
            }
            if (!line.comment.empty())
                model_.keptLines.push_back({.text = line.comment,
                                            .place = CKeptLine::Place::EndOfLine,
                                            .anchor = anchor,
                                            .modelText = line.Body()});
        }
    }

    CCutFile& model_;
    std::vector<CStatementLine>& lines_;
    const cutfile::CFileBlocks blocks_;
    std::vector<bool> consumed_;
    std::vector<bool> carried_; // kept whole elsewhere: no comment is taken off them
    std::vector<int> layerOf_;  // the layer a layer line gave
    std::vector<CKeptLine::Place> place_;
    std::vector<int> layerBefore_; // in the layer list: the layer of the line before
};

void CCutFile::Read(const std::string& filePath) {
    bool opened = false;
    const std::string bytes = ReadWholeFile(filePath, opened);
    ReadText(filePath, opened ? &bytes : nullptr);
}

void CCutFile::ReadText(const std::string& filePath, const std::string* bytes) {
    Reset();
    path = filePath;
    blockSource = filePath;
    if (bytes == nullptr)
        return;
    std::vector<CStatementLine> lines;
    SplitStatementLines(*bytes, lines);
    CCutFileReader(*this, lines).Run();
}

bool CCutFile::LoadForDocument(const std::string& documentPath) {
    std::string folder, name, extension;
    SplitPath(documentPath, folder, name, extension);
    const std::string cutPath = folder + name + ".cut";
    if (!FileExists(cutPath))
        return false;
    Read(cutPath);
    return true;
}

void ReadProjectProcessSteps(const std::string& path, IProjectContext& project) {
    std::vector<CStatementLine> statements;
    if (!ReadStatementLines(path, statements))
        return;
    const cutfile::CFileBlocks blocks = cutfile::FindBlocks(statements);
    for (size_t i = 0; i < statements.size(); ++i) {
        // The topview_mixcoord block is carried whole: a step line in it is none.
        if (blocks.InMixCoordBlock(i))
            continue;
        const CStatementLine& statement = statements[i];
        // Whole lines: a step keeps the comment it carries, and its text is taken as the
        // writer wrote it, blanks after its last parameter included, so that the next save
        // writes the same line.
        for (const std::string& physicalLine : statement.lines) {
            const std::string line = TrimLeft(physicalLine);
            if (StartsWith(line, cutfile::GDS_EXPORT_MARK + " ")) {
                project.SetGdsExportMark(Trim(line.substr(cutfile::GDS_EXPORT_MARK.size())));
                continue;
            }
            if (StartsWith(line, cutfile::EMPTY_LAYER_MARK + " ")) {
                project.ApplyEmptyLayerLook(Trim(line.substr(cutfile::EMPTY_LAYER_MARK.size())));
                continue;
            }
            if (line.find(cutfile::STEP_MARK) == std::string::npos)
                continue;
            const size_t blank = line.find(' ');
            const std::string step = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (line.find(cutfile::STEP_BEFORE_LAYER_MARK) != std::string::npos) {
                project.AppendProjectStep(step);
                continue;
            }
            const size_t mark = line.find(cutfile::STEP_LAYER_MARK);
            if (mark == std::string::npos)
                continue;
            size_t digits = mark + cutfile::STEP_LAYER_MARK.size();
            int number = 0;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])) &&
                   number < 100000000)
                number = number * 10 + (line[digits++] - '0');
            project.AppendLayerStep(number, step);
        }
    }
}
