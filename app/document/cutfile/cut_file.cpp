/*
 * Keeps the values of one project together and does the copying, resetting, merging and lookups on
 * them. Each constructor runs Reset or CopyFrom, and both leave the four single statements
 * allocated, which the getters and setters count on when they dereference them unchecked. CopyFrom
 * is the one deep copy behind construction, assignment and TakeEditsOf, so a new field belongs
 * there and in Reset. Layer lookups share FindLayer, and the cut geometry is worked out from the
 * area bounds and the cut direction.
 */
#include "app/document/cutfile/cut_file.h"

#include "app/model/command_base.h"
#include "app/model/string_utils.h"

#include <cctype>
#include <stdexcept>

using Zentri::Command::CCommandBase;

namespace {

// Clone hands back a raw pointer that the caller owns; wrapping it at once keeps it from leaking.
std::unique_ptr<CCommandBase> CopyOf(const CCommandBase& statement) {
    return std::unique_ptr<CCommandBase>(statement.Clone());
}

// Clears the target before reading the source, so the two must be different lists. The source's
// pointers must not be null.
void CopyList(CCutFile::StatementList& into, const CCutFile::StatementList& from) {
    into.clear();
    for (const auto& statement : from)
        into.push_back(CopyOf(*statement));
}

// The cast matters: tolower is undefined for a negative char other than EOF, which a byte above
// 127 can be where char is signed.
char Folded(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

CCutFile::CCutFile() {
    Reset();
}

CCutFile::CCutFile(const CCutFile& other) {
    CopyFrom(other);
}

CCutFile& CCutFile::operator=(const CCutFile& other) {
    // Self-assignment has to stop here, because CopyList would empty the mesh lists before copying
    // them.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CCutFile::~CCutFile() = default;

// Replaces the statement objects instead of filling them, so references taken earlier from
// GetSubstrate and its like dangle afterwards. A field left out here would be silently lost in
// every copy.
void CCutFile::CopyFrom(const CCutFile& other) {
    path = other.path;
    blockSource = other.blockSource;
    gdsTxtFile = other.gdsTxtFile;
    maskOutFile = other.maskOutFile;
    layers = other.layers;
    cutDirection = other.cutDirection;
    x0 = other.x0;
    x1 = other.x1;
    y0 = other.y0;
    y1 = other.y1;
    addCuts = other.addCuts;
    multipleCuts = other.multipleCuts;
    unitFactor = other.unitFactor;
    virtualZSpace = other.virtualZSpace;
    maskThickness = other.maskThickness;
    stipplePattern = other.stipplePattern;
    stippleFactor = other.stippleFactor;
    taperConnect = other.taperConnect;
    taperConnectText = other.taperConnectText;
    noAutocut = other.noAutocut;
    substrate = CopyOf(*other.substrate);
    horiMeshRatio = CopyOf(*other.horiMeshRatio);
    vertMeshRatio = CopyOf(*other.vertMeshRatio);
    CopyList(horiMeshDesigns, other.horiMeshDesigns);
    CopyList(vertMeshDesigns, other.vertMeshDesigns);
    modifyData = CopyOf(*other.modifyData);
    insideHole = other.insideHole;
    mixCoord = other.mixCoord;
    mixCoordX = other.mixCoordX;
    mixCoordY = other.mixCoordY;
    cutSegmentEnds = other.cutSegmentEnds;
    cutRunRequested = other.cutRunRequested;
    keptLines = other.keptLines;
}

// Sets aside what stays this model's own, copies everything, then puts the kept values back. A new
// field therefore comes from `other` unless it is saved and restored here. For example, a model at
// "a.cut" that takes the edits of one at "b.cut" gets its layers but still has the path "a.cut".
void CCutFile::TakeEditsOf(const CCutFile& other) {
    if (this == &other)
        return;
    // Moving out is fine because CopyFrom overwrites these members before anything reads them.
    std::string ownPath = std::move(path), ownBlockSource = std::move(blockSource),
                ownGdsTxtFile = std::move(gdsTxtFile), ownMaskOutFile = std::move(maskOutFile);
    const bool ownInsideHole = insideHole, ownMixCoord = mixCoord;
    const double ownMixCoordX = mixCoordX, ownMixCoordY = mixCoordY;
    std::vector<CCutSegmentEnd> ownCutSegmentEnds = std::move(cutSegmentEnds);
    const int ownCutRunRequested = cutRunRequested;
    std::vector<CKeptLine> ownKeptLines = std::move(keptLines);
    // Whether the added cuts are shown belongs to this model's view, while their positions and
    // drawing sizes come from `other`.
    const bool cutsShown = addCuts.visible;
    CopyFrom(other);
    path = std::move(ownPath);
    blockSource = std::move(ownBlockSource);
    gdsTxtFile = std::move(ownGdsTxtFile);
    maskOutFile = std::move(ownMaskOutFile);
    insideHole = ownInsideHole;
    mixCoord = ownMixCoord;
    mixCoordX = ownMixCoordX;
    mixCoordY = ownMixCoordY;
    cutSegmentEnds = std::move(ownCutSegmentEnds);
    cutRunRequested = ownCutRunRequested;
    keptLines = std::move(ownKeptLines);
    addCuts.visible = cutsShown;
}

void CCutFile::Reset() {
    path.clear();
    blockSource.clear();
    gdsTxtFile.clear();
    maskOutFile.clear();
    layers.clear();
    multipleCuts.clear();
    horiMeshDesigns.clear();
    vertMeshDesigns.clear();
    cutSegmentEnds.clear();
    addCuts.Reset();
    // Fresh statements: a statement only cleared of its parameters would still
    // write the text of the file it came from.
    substrate = std::make_unique<CCommandBase>();
    horiMeshRatio = std::make_unique<CCommandBase>();
    vertMeshRatio = std::make_unique<CCommandBase>();
    modifyData = std::make_unique<CCommandBase>();
    cutDirection = 'x';
    x0 = y0 = 0.0f;
    x1 = y1 = 10.0f;
    unitFactor = 1.0f;
    virtualZSpace = 0.001f;
    maskThickness = 1.0f;
    taperConnect = true;
    taperConnectText.clear();
    stipplePattern = 0x0FFF;
    stippleFactor = 2;
    cutRunRequested = 0;
    // A project never inherits these from the one read before.
    noAutocut = false;
    insideHole = false;
    mixCoord = false;
    mixCoordX = mixCoordY = 0.0;
    keptLines.clear();
}

bool CCutFile::Validate() const {
    return !gdsTxtFile.empty() && !maskOutFile.empty();
}

// Stricter than Validate: it also asks for a path and at least one layer.
bool CCutFile::IsIncomplete() const {
    return path.empty() || gdsTxtFile.empty() || maskOutFile.empty() || layers.empty();
}

// A base of "chip" gives "chip_polygon.txt" for the polygon text and plain "chip" for the mask
// output.
void CCutFile::SetFileBaseName(const std::string& base) {
    gdsTxtFile = base + "_polygon.txt";
    maskOutFile = base;
}

CCutFile::Layers::iterator CCutFile::FindLayer(int layerNumber) {
    for (auto it = layers.begin(); it != layers.end(); ++it)
        if (it->layerNumber == layerNumber)
            return it;
    return layers.end();
}

// Casting const away is harmless here, since the other overload only searches and its iterator
// converts to a const one.
CCutFile::Layers::const_iterator CCutFile::FindLayer(int layerNumber) const {
    return const_cast<CCutFile*>(this)->FindLayer(layerNumber);
}

void CCutFile::GetLayerNumbers(std::vector<int>& numbers) const {
    numbers.clear();
    for (const CMaskLayer& layer : layers)
        numbers.push_back(layer.layerNumber);
}

// Without `replace`, a layer already listed under that number is left as it is. Appending can
// reallocate the list, so iterators and references to layers may not survive the call.
void CCutFile::AddOrUpdateLayer(const CMaskLayer& layer, bool replace) {
    auto found = FindLayer(layer.layerNumber);
    if (found == layers.end())
        layers.push_back(layer);
    else if (replace)
        *found = layer;
}

// Adds the missing numbers at the end in ascending order, marked unused, and leaves the present
// ones alone. Layers 3, 1 with the numbers {1, 2, 5} become 3, 1, 2, 5.
void CCutFile::AddMissingLayers(const std::set<int>& numbers) {
    for (int number : numbers) {
        if (FindLayer(number) != layers.end())
            continue;
        CMaskLayer layer;
        layer.layerNumber = number;
        layer.used = false;
        layers.push_back(layer);
    }
}

std::string CCutFile::MixedStepsMessage(bool usedOnly) const {
    std::string numbers;
    int count = 0;
    for (const CMaskLayer& layer : layers) {
        if ((usedOnly && !layer.used) || !layer.HoldsEtchAndChangeSteps())
            continue;
        // The count picks the separator here and singular or plural below: layers 2 and 5 give
        // "Layers 2, 5 hold", layer 2 alone "Layer 2 holds".
        numbers += (count++ == 0 ? "" : ", ") + std::to_string(layer.layerNumber);
    }
    if (count == 0)
        return {};
    return (count == 1 ? "Layer " + numbers + " holds" : "Layers " + numbers + " hold") +
           " both etch and change_material steps; oltrane takes one kind of step per layer. "
           "Please keep one kind in the layer's properties.";
}

void CCutFile::GetXRange(float& from, float& to) const {
    from = x0;
    to = x1;
}

void CCutFile::GetYRange(float& from, float& to) const {
    from = y0;
    to = y1;
}

void CCutFile::SetXRange(float from, float to) {
    x0 = from;
    x1 = to;
}

void CCutFile::SetYRange(float from, float to) {
    y0 = from;
    y1 = to;
}

// Only widens the caller's bounds, so they must hold real values or an inverted start range. An x
// range of 2..20 with an area of 0..10 becomes 0..20.
void CCutFile::ExtendByArea(double& xmin, double& xmax, double& ymin, double& ymax) const {
    if (x0 < xmin)
        xmin = x0;
    if (x1 > xmax)
        xmax = x1;
    if (y0 < ymin)
        ymin = y0;
    if (y1 > ymax)
        ymax = y1;
}

bool CCutFile::GetCutLine(float position, float& ax, float& ay, float& bx, float& by) const {
    const float u = unitFactor;
    if (u == 0.0f)
        return false; // a unit factor of 0 read from a file gives no line
    // A cut along x spans the area's x range at a fixed y, and one along y the reverse. With x0 =
    // 0, x1 = 10, a unit factor of 2 and position 4, it runs from (0, 2) to (5, 2).
    switch (Folded(cutDirection)) {
    case 'x':
        ax = x0 / u;
        ay = position / u;
        bx = x1 / u;
        by = position / u;
        break;
    case 'y':
        ax = position / u;
        ay = y0 / u;
        bx = position / u;
        by = y1 / u;
        break;
    default:
        break;
    }
    return true;
}

// Unlike GetCutLine, this keeps the area's own units, without dividing by the unit factor. `from`
// and `to` are the positions at the two ends, so differing values give a slanted cut.
CCutSegment CCutFile::MakeCutSegment(double from, double to, int plane) const {
    CCutSegment segment;
    switch (Folded(cutDirection)) {
    case 'x':
        segment.start.x = x0;
        segment.start.y = from;
        segment.end.x = x1;
        segment.end.y = to;
        break;
    case 'y':
        segment.start.x = from;
        segment.start.y = y0;
        segment.end.x = to;
        segment.end.y = y1;
        break;
    default:
        // Any other direction returns the segment as constructed, with neither plane nor enabled
        // set.
        return segment;
    }
    segment.plane = plane;
    segment.enabled = true;
    return segment;
}

// Copies into the statement already held, so references from GetSubstrate stay valid, unlike after
// Reset or an assignment.
void CCutFile::SetSubstrate(const Statement& statement) {
    substrate->CopyFrom(statement);
}

void CCutFile::SetHoriMeshRatio(const Statement& statement) {
    horiMeshRatio->CopyFrom(statement);
}

void CCutFile::SetVertMeshRatio(const Statement& statement) {
    vertMeshRatio->CopyFrom(statement);
}

void CCutFile::SetHoriMeshDesigns(const StatementList& list) {
    CopyList(horiMeshDesigns, list);
}

void CCutFile::SetVertMeshDesigns(const StatementList& list) {
    CopyList(vertMeshDesigns, list);
}

CCutFile::Statement& CCutFile::GetHoriMeshDesign(size_t index) {
    // The index is unsigned, so a negative number passed in wraps to a huge one and is caught here
    // too.
    if (index >= horiMeshDesigns.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return *horiMeshDesigns[index];
}

CCutFile::Statement& CCutFile::GetVertMeshDesign(size_t index) {
    if (index >= vertMeshDesigns.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return *vertMeshDesigns[index];
}

void CCutFile::GetMixCoordStart(double& x, double& y) const {
    x = mixCoordX;
    y = mixCoordY;
}

// Appends to what is there; ends of an earlier run remain until ClearCutSegmentEnds or Reset.
void CCutFile::AddCutSegmentEnd(int value, double x, double y) {
    cutSegmentEnds.push_back({value, x, y});
}

bool GetDocumentMaskLayer(CMaskLayer& target, int layerNumber, const CCutFile* cutFile) {
    if (cutFile == nullptr)
        return false;
    auto found = cutFile->FindLayer(layerNumber);
    if (found == cutFile->GetLayers().end())
        return false;
    // Copies the whole layer, so later changes to `target` do not reach the cut file.
    target = *found;
    return true;
}
