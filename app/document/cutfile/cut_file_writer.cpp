// Writing the cut-file model as a .cut project file, and the converter's answers.
#include "app/document/cutfile/cut_file.h"

#include "app/document/cutfile/cut_file_blocks.h"
#include "app/document/cutfile/cut_file_format.h"
#include "app/document/cutfile/number_text.h"
#include "app/document/cutfile/project_context.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/cutfile/whole_file.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/string_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace cutfile {

// Written one by one ahead of the mixed-coordinate block. They are part of WriterComments as well,
// so that the reader drops them on load and the next save does not add a second set.
const std::vector<std::string>& MixCoordComments() {
    static const std::vector<std::string> comments = {
        "#! setting mixcoord is like walking along a curved street",
        "#! you need to indicate it is straight or cylindrial street",
        "#! you need to set the left_side and right_side of the street",
        "#! for curved street indicate street side is straight or curved.", "#"};
    return comments;
}

// The reader drops a line only when its whole text equals one of these. A fixed comment that the
// writer puts out must stand here word for word; otherwise it is taken for a line of the user,
// kept, and written once more on every save.
const std::vector<std::string>& WriterComments() {
    static const std::vector<std::string> comments = [] {
        std::vector<std::string> all = {
            "# mask txt data converted from trovik",
            "# mask input deck files (.msk) file base name",
            "# list layers and define positive/negative masks, (optionally) etching actions",
            "# use this to control cutting from the top view",
            "# conversion factor to convert unit to micron",
            "# small (um) spacing in z-cut",
            "# mask thickness (um)",
            PROJECT_DATA_BEGIN,
            PROJECT_DATA_END};
        // Both calls give the same static vector, so the two iterators belong to one range; a
        // function returning a copy would break this.
        all.insert(all.end(), MixCoordComments().begin(), MixCoordComments().end());
        return all;
    }();
    return comments;
}

} // namespace cutfile

namespace {

const std::string CRLF = "\r\n";

// The topview_mixcoord block of the file at `path`, as its reader finds it.
std::string MixCoordBlock(const std::string& path) {
    bool opened = false;
    return cutfile::MixCoordBlockText(ReadWholeFile(path, opened));
}

// mask_outfile from the .cut path: the file name cut before its first "." + "_mask".
std::string MaskOutFileFor(const std::string& path) {
    const std::string name = FileNameOf(path);
    // "chip.v2.cut" gives "chip_mask"; without a dot, find returns npos and the whole name is
    // used.
    return name.substr(0, name.find('.')) + "_mask";
}

} // namespace

// Serves for one text only: Compose uses up the anchor counts and the kept layer-list lines. The
// maps point into the model's keptLines, so that list must not change while a writer exists.
class CCutFileWriter {
public:
    explicit CCutFileWriter(CCutFile& model) : model_(model) {
        // Lines placed BeforeQuit or TopView are not indexed here; they are written later by
        // walking keptLines, in the order they were read.
        for (const CKeptLine& kept : model_.keptLines) {
            if (kept.place == CKeptLine::Place::EndOfLine)
                comments_[kept.anchor] = &kept;
            else if (kept.place == CKeptLine::Place::AsRead)
                asRead_[kept.anchor] = &kept;
            else if (kept.place == CKeptLine::Place::LayerList)
                layerListLines_[kept.layer].push_back(&kept);
        }
    }

    std::string Compose(const IProjectContext* project, const std::string& mixCoordBlock) {
        Line("# mask txt data converted from trovik");
        Line("gdstxt_file " + model_.gdsTxtFile);
        // Derived anew from the path on each save, replacing the name that was read. It changes
        // the model, which is why Write remembers the old value.
        model_.maskOutFile = MaskOutFileFor(model_.path);
        Line("# mask input deck files (.msk) file base name");
        Line("mask_outfile " + model_.maskOutFile);
        WriteLayers();
        WriteTopView(mixCoordBlock);
        WriteSettings();
        WriteLayerLines();
        WriteStatements();
        // The mixed-coordinate form has no begin_topview block to hold the TopView lines, so they
        // go out here instead of in WriteTopView.
        for (const CKeptLine& kept : model_.keptLines)
            if (kept.place == CKeptLine::Place::BeforeQuit ||
                (kept.place == CKeptLine::Place::TopView && model_.mixCoord))
                Emit(kept.text);
        Line("quit");
        WriteProjectData(project);
        return text_;
    }

private:
    // Writes a line with CR LF; line feeds inside it become CR LF as well.
    void Emit(const std::string& line) {
        // "a\nb" becomes "a\r\nb\r\n". The text must come with bare line feeds, since a carriage
        // return already in it would be doubled.
        for (char c : line) {
            if (c == '\n')
                text_ += '\r';
            text_ += c;
        }
        text_ += CRLF;
    }

    // Writes a line of the model: as it was read while the model's line is unchanged,
    // followed by the comment it had.
    void Line(const std::string& line) {
        // Next counts equal names, so it has to be called once for each model line, in writing
        // order, on the model's text and not on the text as read. The first line named "layer 3"
        // gets "layer 3 #0", a second one "layer 3 #1", just as in the reader's KeepTheRest.
        const std::string anchor = anchors_.Next(line);
        std::string text = line;
        // modelText is what the model would have written at load. If the layer was edited since,
        // it differs from the line, and the edited form wins over the old spelling.
        if (auto kept = asRead_.find(anchor);
            kept != asRead_.end() && kept->second->modelText == line)
            text = kept->second->text;
        if (auto kept = comments_.find(anchor); kept != comments_.end()) {
            // The reader gave the blanks before a trailing comment to the comment: a line
            // whose words are as they were read is written as read, without blanks of its own.
            const size_t words = text.find_last_not_of(" \t");
            if (text.substr(0, words == std::string::npos ? 0 : words + 1) ==
                kept->second->modelText)
                text = kept->second->modelText;
            // The comment goes before any line feeds that end the text: "a\n" with " # c" gives "a
            // # c\n". Without such line feeds it is simply appended.
            text.insert(text.find_last_not_of('\n') + 1, kept->second->text);
        }
        Emit(text);
    }

    // The kept lines of the layer list that follow the line of `layer` (0: the first).
    void KeptLayerListLines(int layer) {
        const auto lines = layerListLines_.find(layer);
        if (lines == layerListLines_.end())
            return;
        for (const CKeptLine* kept : lines->second)
            Emit(kept->text);
        // Erasing marks the lines as written; what is left in the map tells WriteLayers which
        // lines never met their layer.
        layerListLines_.erase(lines);
    }

    void WriteLayers() {
        Line("# list layers and define positive/negative masks, (optionally) etching actions");
        // Writing the unused layers first loses their place among the used ones. The order of the
        // thickness lines in WriteLayerLines carries it instead.
        for (const CMaskLayer& layer : model_.layers)
            if (!layer.used)
                Line(cutfile::LayerLineText(layer));
        Line("begin_layer");
        // 0 cannot clash with a layer, because the reader accepts only numbers above 0.
        KeptLayerListLines(0);
        for (const CMaskLayer& layer : model_.layers) {
            if (layer.used) {
                Line(cutfile::LayerLineText(layer));
                KeptLayerListLines(layer.layerNumber);
            }
        }
        // Those whose layer line is gone stay in the list, at its end.
        for (const CKeptLine& kept : model_.keptLines)
            if (kept.place == CKeptLine::Place::LayerList && layerListLines_.count(kept.layer))
                Emit(kept.text);
        Line("end_layer");
    }

    void WriteTopView(const std::string& mixCoordBlock) {
        if (model_.mixCoord) {
            for (const std::string& comment : cutfile::MixCoordComments())
                Line(comment);
            // Appended directly, without Emit or Line: the block keeps its own line ends, and its
            // lines stay out of the anchor count, as they do in the reader.
            text_ += mixCoordBlock;
            return;
        }
        Line("# use this to control cutting from the top view");
        Line("begin_topview");
        Line(std::string("cut_dir ") + model_.cutDirection);
        Line("xrange " + FormatReal(model_.x0) + " " + FormatReal(model_.x1));
        Line("yrange " + FormatReal(model_.y0) + " " + FormatReal(model_.y1));
        // The leading "# " is needed: in the topview block the reader takes multiple_cuts from
        // comment lines only.
        for (const CMultipleCut& cut : model_.multipleCuts)
            Line("# " + cut.ToText());
        for (float position : model_.addCuts.positions)
            Line("add_cut " + FormatReal(position));
        for (const CKeptLine& kept : model_.keptLines)
            if (kept.place == CKeptLine::Place::TopView)
                Emit(kept.text);
        Line("end_topview");
    }

    void WriteSettings() {
        Line("# conversion factor to convert unit to micron");
        Line("unit_factor " + FormatReal(model_.unitFactor));
        Line("# small (um) spacing in z-cut");
        Line("virtual_zspace " + FormatReal(model_.virtualZSpace));
        // The mask_thick line below has no layer parameter; by that the reader tells the general
        // thickness from the per-layer lines of WriteLayerLines.
        Line("# mask thickness (um)");
        // Written also when 0, so that the value reads back as it was set.
        Line("mask_thick " + FormatReal(model_.maskThickness));
    }

    void WriteLayerLines() {
        // Hidden layers must be included, and in model order. With layers 1, 2 (hidden), 3 the
        // layer list gives 2, 1, 3, while these lines give 1, 2, 3, from which
        // RestoreHiddenLayerPlaces puts 2 back in the middle. If one layer were left out, the
        // counts would differ and nothing would be restored.
        for (const CMaskLayer& layer : model_.layers)
            Line((layer.used ? "" : "# ") + layer.FormatMaskThick(model_.maskThickness));
        // The reader applies control lines whether commented or not, so a hidden layer gets its
        // step actions back on the next load.
        for (const CMaskLayer& layer : model_.layers) {
            std::vector<std::string> lines;
            layer.GetControlLines(lines);
            for (const std::string& line : lines)
                Line((layer.used ? "" : "# ") + line);
        }
        if (model_.taperConnect)
            Line(model_.taperConnectText.empty() ? "taper_connect" : model_.taperConnectText);
        if (model_.noAutocut)
            Line("no_autocut");
    }

    void StatementLine(CCutFile::Statement& statement) {
        const std::string text = statement.Format(false);
        // Line would turn an empty text into a blank line.
        if (!text.empty())
            Line(text);
    }

    void WriteStatements() {
        StatementLine(*model_.substrate);
        StatementLine(*model_.horiMeshRatio);
        StatementLine(*model_.vertMeshRatio);
        for (const auto& design : model_.horiMeshDesigns)
            StatementLine(*design);
        for (const auto& design : model_.vertMeshDesigns)
            StatementLine(*design);
        // insideHole has no line here: the reader leaves the insidehole lines among the kept ones,
        // and writing them from the model would double them.
        for (const CMaskLayer& layer : model_.layers)
            if (layer.used && layer.mergeInsert)
                Line("mergeinsert layer=" + std::to_string(layer.layerNumber));
        Line(model_.modifyData->Format(false));
    }

    // The project data block: the document's steps as they are.
    void WriteProjectData(const IProjectContext* project) {
        // The block goes through Emit, not Line, because the reader does not count its lines when
        // it makes anchors.
        Emit(cutfile::PROJECT_DATA_BEGIN);
        if (project != nullptr) {
            // ReadProjectProcessSteps takes everything after the first blank as the step, so the
            // "1" must follow the mark directly, with one blank after it.
            for (const std::string& step : project->GetProjectStepTexts())
                if (!step.empty())
                    Emit(cutfile::STEP_BEFORE_LAYER_MARK + "1 " + step);
            // Before the steps: the reader gives them to the layers it has.
            for (const auto& [number, look] : project->GetEmptyLayerLooks())
                if (model_.FindLayer(number) != model_.layers.end())
                    Emit(cutfile::EMPTY_LAYER_MARK + " " + look);
            // The number has to touch the mark, as the reader collects digits from there: "12" is
            // read as 1, then 1 * 10 + 2.
            for (const auto& [number, steps] : project->GetLayerStepTexts())
                for (const std::string& step : steps)
                    Emit(cutfile::STEP_LAYER_MARK + std::to_string(number) + " " + step);
            if (const std::string mark = project->GetGdsExportMark(); !mark.empty())
                Emit(cutfile::GDS_EXPORT_MARK + " " + mark);
        }
        Emit(cutfile::PROJECT_DATA_END);
    }

    CCutFile& model_;
    std::string text_;
    cutfile::LineAnchors anchors_;
    std::map<std::string, const CKeptLine*> comments_;
    std::map<std::string, const CKeptLine*> asRead_;
    std::map<int, std::vector<const CKeptLine*>> layerListLines_;
};

std::string CCutFile::Compose(const IProjectContext* project) {
    // The model does not hold the block's text, so it is fetched from the file it was read from,
    // which need not be the one being written.
    const std::string mixCoordBlock =
        mixCoord ? MixCoordBlock(blockSource.empty() ? path : blockSource) : std::string();
    return CCutFileWriter(*this).Compose(project, mixCoordBlock);
}

bool CCutFile::Write(const IProjectContext* project, std::string* why) {
    if (path.empty()) {
        if (why)
            *why = "the project has no file name";
        return false;
    }
    // Taken before Compose, which overwrites the member, so that a failed save leaves the model
    // with the name it had.
    const std::string previousMaskOutFile = maskOutFile;
    // The text must be complete before ReplaceFile runs, since the mixed-coordinate block may come
    // from the very file being replaced.
    const std::string text = Compose(project);
    if (!ReplaceFile(path, text, why)) {
        maskOutFile = previousMaskOutFile;
        return false;
    }
    MarkWritten();
    return true;
}

std::string CCutFile::OltraneAnswers(bool viewsOnly) const {
    if (path.empty())
        return {};
    // For "chip.cut" with viewsOnly set, the result is "chip.cut", "y" and five empty lines, each
    // ended by CR LF.
    std::string text = FileNameOf(path) + CRLF + (viewsOnly ? "y" : "n") + CRLF;
    for (int i = 0; i < 5; ++i)
        text += CRLF;
    return text;
}
