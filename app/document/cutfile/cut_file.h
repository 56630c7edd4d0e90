// The in-memory form of a project's .cut file: file names, mask layers, the top
// view (simulation area, cut direction, added and multiple cuts), converter
// settings and the substrate mesh statements.
#pragma once

#include "app/document/cutfile/add_cuts.h"
#include "app/document/cutfile/cut_line.h"
#include "app/document/cutfile/mask_layer.h"
#include "app/document/cutfile/multiple_cut.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zentri::Command {
class CCommandBase;
}

class IProjectContext;

// One end of a cut of the last mixed-coordinate conversion (cut_zsegment.txt).
struct CCutSegmentEnd {
    int value = 0;
    double x = 0.0;
    double y = 0.0;
};

// A piece of a .cut file that the model does not carry, kept so that a save writes it
// back where the converter still reads it: a line the model does not interpret, the
// trailing comment of a line it reads, or a line it reads but cannot write back whole.
struct CKeptLine {
    enum class Place {
        BeforeQuit, // a line of its own before "quit"
        TopView,    // a line of its own inside the begin_topview block
        LayerList,  // a line of its own in the layer list, after the line of `layer` (0: first)
        EndOfLine,  // a trailing comment, written after the model's line `anchor`, which was
                    // `modelText` before it
        AsRead,     // the line `anchor` as read, written while the model still writes `modelText`
    };
    std::string text; // without its line end
    Place place = Place::BeforeQuit;
    int layer = 0;
    std::string anchor = {}; // cutfile::LineAnchors
    std::string modelText = {};
};

class CCutFile {
public:
    using Statement = Zentri::Command::CCommandBase;
    using StatementList = std::vector<std::unique_ptr<Statement>>;
    using Layers = std::vector<CMaskLayer>;

    CCutFile();
    CCutFile(const CCutFile& other);
    CCutFile& operator=(const CCutFile& other);
    ~CCutFile();

    // Back to the values of a new project; also forgets the statements, the
    // no_autocut and mixed-coordinate settings and the kept lines of a file read before.
    void Reset();
    // Takes what the user edits of `other`: its mask-layer entries, area, cuts, meshes and
    // options. The names, the mixed-coordinate block and what the file read and the last
    // run left stay this model's own.
    void TakeEditsOf(const CCutFile& other);

    // --- the file (cut_file_reader.cpp, cut_file_writer.cpp) ---
    // Resets the model, takes `path` as its own and fills it from the file.
    void Read(const std::string& path);
    // The same with the file's bytes read by the caller (null: the file could not be read).
    void ReadText(const std::string& path, const std::string* bytes);
    // Writes the model to its own path; the project data block comes from `project`
    // (no steps without one). Re-derives mask_outfile. False when nothing was written;
    // `why`, when given, then receives the system's reason.
    bool Write(const IProjectContext* project = nullptr, std::string* why = nullptr);
    // The text Write puts into the file; sets the mask-deck base name from the path.
    // With mixed coordinates its topview_mixcoord block is the one of the file the model
    // was last read from or written to (else of the file at its path): a project written
    // under another name carries its own block, never the one the name held before.
    std::string Compose(const IProjectContext* project = nullptr);
    // The file at the model's path now holds what Compose gave.
    void MarkWritten() { blockSource = path; }
    // Reads folder + name + ".cut" of the document path when it exists.
    bool LoadForDocument(const std::string& documentPath);
    // The converter's answers to a run on this file (its answer file "inp.txt"): the file's
    // name, whether only the views are made, and five empty answers. Empty without a path.
    std::string OltraneAnswers(bool viewsOnly) const;

    bool Validate() const;
    bool IsIncomplete() const;
    void SetFileBaseName(const std::string& base);

    // --- names ---
    std::string GetPathName() const { return path; }
    std::string GetGdsTxtFile() const { return gdsTxtFile; }
    std::string& GetMaskOutFile() { return maskOutFile; }
    const std::string& GetMaskOutFile() const { return maskOutFile; }
    void SetPathName(const std::string& value) { path = value; }
    void SetGdsTxtFile(const std::string& value) { gdsTxtFile = value; }
    void SetMaskOutFile(const std::string& value) { maskOutFile = value; }

    // --- layers ---
    Layers& GetLayers() { return layers; }
    const Layers& GetLayers() const { return layers; }
    Layers::iterator FindLayer(int layerNumber);
    Layers::const_iterator FindLayer(int layerNumber) const;
    void GetLayerNumbers(std::vector<int>& numbers) const;
    void AddOrUpdateLayer(const CMaskLayer& layer, bool replace);
    void AddMissingLayers(const std::set<int>& numbers);
    void ClearLayers() { layers.clear(); }
    // The message naming the layers (only those in use when `usedOnly`) that hold both
    // etch and change_material steps; empty when there is none.
    std::string MixedStepsMessage(bool usedOnly) const;
    // Attach one per-layer line to the layer list; false when it names no listed
    // layer or no step of it (the line is then left alone). The thickness line gives
    // the number of its layer to `layerNumber`, when given.
    bool ApplyMaskThickLine(const std::string& text, int* layerNumber = nullptr);
    bool ApplyEtchControlLine(const std::string& text);
    bool ApplyChangeMaterialControlLine(const std::string& text);
    bool ApplyInsertControlLine(const std::string& text);

    // --- top view ---
    char GetCutDirection() const { return cutDirection; }
    void SetCutDirection(char direction) { cutDirection = direction; }
    void GetXRange(float& from, float& to) const;
    void GetYRange(float& from, float& to) const;
    void SetXRange(float from, float to);
    void SetYRange(float from, float to);
    CAddCuts& GetAddCuts() { return addCuts; }
    const CAddCuts& GetAddCuts() const { return addCuts; }
    void SetAddCuts(const CAddCuts& cuts) { addCuts = cuts; }
    std::vector<CMultipleCut>& GetMultipleCuts() { return multipleCuts; }
    const std::vector<CMultipleCut>& GetMultipleCuts() const { return multipleCuts; }
    void SetMultipleCuts(const std::vector<CMultipleCut>& cuts) { multipleCuts = cuts; }
    void ExtendByArea(double& xmin, double& xmax, double& ymin, double& ymax) const;
    // The cut line at `position` along the cut direction, divided by unit_factor;
    // false, outputs unchanged, when unit_factor is 0.
    bool GetCutLine(float position, float& ax, float& ay, float& bx, float& by) const;
    CCutSegment MakeCutSegment(double from, double to, int plane) const;

    // --- settings ---
    float GetUnitFactor() const { return unitFactor; }
    void SetUnitFactor(float value) { unitFactor = value; }
    float GetVirtualZSpace() const { return virtualZSpace; }
    void SetVirtualZSpace(float value) { virtualZSpace = value; }
    float GetMaskThickness() const { return maskThickness; }
    void SetMaskThickness(float value) { maskThickness = value; }
    bool GetTaperConnect() const { return taperConnect; }
    void SetTaperConnect(bool on) { taperConnect = on; }
    bool GetNoAutocut() const { return noAutocut; }
    void SetNoAutocut(bool on) { noAutocut = on; }
    std::uint16_t GetStipplePattern() const { return stipplePattern; }
    int GetStippleFactor() const { return stippleFactor; }

    // --- statements ---
    Statement& GetSubstrate() { return *substrate; }
    Statement& GetHoriMeshRatio() { return *horiMeshRatio; }
    Statement& GetVertMeshRatio() { return *vertMeshRatio; }
    Statement& GetModifyData() { return *modifyData; }
    const Statement& GetSubstrate() const { return *substrate; }
    const Statement& GetHoriMeshRatio() const { return *horiMeshRatio; }
    const Statement& GetVertMeshRatio() const { return *vertMeshRatio; }
    void SetSubstrate(const Statement& statement);
    void SetHoriMeshRatio(const Statement& statement);
    void SetVertMeshRatio(const Statement& statement);
    StatementList& GetHoriMeshDesigns() { return horiMeshDesigns; }
    StatementList& GetVertMeshDesigns() { return vertMeshDesigns; }
    const StatementList& GetHoriMeshDesigns() const { return horiMeshDesigns; }
    const StatementList& GetVertMeshDesigns() const { return vertMeshDesigns; }
    void SetHoriMeshDesigns(const StatementList& list);
    void SetVertMeshDesigns(const StatementList& list);
    // Throw std::out_of_range("invalid vector<T> subscript") for a bad index.
    Statement& GetHoriMeshDesign(size_t index);
    Statement& GetVertMeshDesign(size_t index);

    // --- mixed coordinates and the last run ---
    // The file holds a model-wide "insidehole" statement.
    bool GetInsideHole() const { return insideHole; }
    bool HasMixCoord() const { return mixCoord; }
    void SetMixCoord(bool on) { mixCoord = on; }
    void GetMixCoordStart(double& x, double& y) const;
    void SetMixCoordStart(double x, double y) {
        mixCoordX = x;
        mixCoordY = y;
    }
    void ClearCutSegmentEnds() { cutSegmentEnds.clear(); }
    void AddCutSegmentEnd(int value, double x, double y);
    const std::vector<CCutSegmentEnd>& GetCutSegmentEnds() const { return cutSegmentEnds; }
    int GetCutRunRequested() const { return cutRunRequested; }
    void SetCutRunRequested(int value) { cutRunRequested = value; }

    // What the model does not carry of the last file read.
    const std::vector<CKeptLine>& GetKeptLines() const { return keptLines; }

private:
    void CopyFrom(const CCutFile& other);

    std::string path;
    // The file whose topview_mixcoord block the writer carries over.
    std::string blockSource;
    std::string gdsTxtFile;
    std::string maskOutFile;
    Layers layers;
    char cutDirection = 'x';
    float x0 = 0.0f, x1 = 10.0f, y0 = 0.0f, y1 = 10.0f;
    CAddCuts addCuts;
    std::vector<CMultipleCut> multipleCuts;
    float unitFactor = 1.0f;
    float virtualZSpace = 0.001f;
    float maskThickness = 1.0f;
    std::uint16_t stipplePattern = 0x0FFF;
    int stippleFactor = 2;
    bool taperConnect = true;
    // The taper_connect line as read when it carries options, written back whole.
    std::string taperConnectText;
    bool noAutocut = false;
    std::unique_ptr<Statement> substrate;
    std::unique_ptr<Statement> horiMeshRatio;
    std::unique_ptr<Statement> vertMeshRatio;
    StatementList horiMeshDesigns;
    StatementList vertMeshDesigns;
    std::unique_ptr<Statement> modifyData;
    bool insideHole = false;
    bool mixCoord = false;
    double mixCoordX = 0.0, mixCoordY = 0.0;
    std::vector<CCutSegmentEnd> cutSegmentEnds;
    int cutRunRequested = 0;
    std::vector<CKeptLine> keptLines;

    friend class CCutFileReader;
    friend class CCutFileWriter;
};

// Appends the steps of the project data block of the .cut file at `path` to the
// project: "#fabrion_cmd_before_layer1" lines to its step list, "#fabrion_cmd_layer<N>"
// lines to layer N of its edited layout (dropped when there is no such layer).
void ReadProjectProcessSteps(const std::string& path, IProjectContext& project);

// Fills `target` with a copy of layer `layerNumber` of `cutFile`; false, `target`
// unchanged, when there is no cut file or no such layer.
bool GetDocumentMaskLayer(CMaskLayer& target, int layerNumber, const CCutFile* cutFile);
