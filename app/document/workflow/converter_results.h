// Reading back what the converter leaves in the project folder: the layer point files and
// cut files that viewlayer.gnu names, cut_zsegment.txt, the insert-ring cross-sections and
// the processed copy of the polygon text; and writing one geometry deck per z plane.
#pragma once

#include "app/document/cutfile/cut_line_set.h"
#include "app/document/workflow/result_folder.h"
#include "app/geometry/layer_map.h"
#include "platform/held_folder.h"

#include <string>
#include <vector>

class CCutFile;
class CCutSegment;

namespace results {

// "layer" (or "layercut") + only decimal digits + ".dat", ignoring case.
bool IsLayerDatName(const std::string& name);
bool IsLayerCutDatName(const std::string& name);

// The file names the plot statements of a viewlayer.gnu text name, in order.
std::vector<std::string> PlotFileNames(const std::string& scriptText);

// Where the readers put what they read. `projectFolder` ends with "/"; it is empty when
// the document has no project file. The readers read the project folder as held under its
// lock (platform::HeldFolder), wherever it is moved meanwhile; its name serves the messages.
struct ResultTargets {
    std::string projectFolder;
    CLayerMap* resultLayout = nullptr;
    CCutLineSet* cutPlanes = nullptr;
    LayerColourSource colourOf;
    // The cut file that takes the cut-segment ends of cut_zsegment.txt (with a
    // topview_mixcoord block), and the path of its .cut file.
    CCutFile* segmentEnds = nullptr;
    std::string cutFilePath;
    // Takes the stamp of the set that was read (see ResultSetStamp); none for a set that is
    // not the project's.
    ResultSetStamp* shownSet = nullptr;
    // Takes why the set in the folder is not the project's (ConverterSet::notOwn).
    std::string* notOwn = nullptr;
};

// Loads every file named in viewlayer.gnu of the held project folder.
void LoadPlotFiles(const platform::HeldFolder& folder, const ResultTargets& targets);
// One polygon of layer N of the result layout per block of point lines.
void LoadLayerDat(const platform::HeldFolder& folder, const ResultTargets& targets,
                  const std::string& name);
// One cut line (tag N) per layercut<N>.dat.
void LoadLayerCutDat(const platform::HeldFolder& folder, const ResultTargets& targets,
                     const std::string& name);
// One red cut line of tag 0.
void LoadAllZSegmentCuts(const platform::HeldFolder& folder, const ResultTargets& targets,
                         const std::string& name);

// One point line of a cut file: exactly two blank-separated tokens fill the segment's
// start (counter 0 -> 1) or end (1 -> 2).
void ParseCutPointLine(const std::string& line, int& counter, CCutSegment& segment);

// Replaces the cut file's cut-segment ends by the lines of the cut_zsegment.txt file `name` of
// the held `folder`, each with the section of the cut path in the .cut file at `cutFilePath`
// (read through `folder` where it lies in it) that its cut lies in; a file that cannot be
// opened leaves them as they are.
void ReadCutZSegments(const platform::HeldFolder& folder, const std::string& name,
                      const std::string& cutFilePath, CCutFile& cutFile);

// The name of the processed copy of a polygon text name: base + "_processed." + extension;
// a name that already ends with "_processed.txt" (any case) is its own copy.
std::string ProcessedName(const std::string& name);

// Empties the cut planes, the result layout, the cross-sections and the cut-segment ends
// (with or without a layout view; the view and the ruler are reset by the document), then
// reads the converter's last result set again under a shared lock of the project folder,
// so that a second reload gives the same result: viewlayer.gnu's files and
// cut_zsegment.txt when viewlayer.gnu stands, the planes and the ring cross-sections when
// zmesh.zst stands. A set without its marker, or a folder whose lock could not be had, is
// no result: nothing of it is read, and the user is told why once the lock is released. A
// set that was not converted from `cutFile` (its path, or the targets' cutFilePath when it
// has none, and its mask name) is not read either; why goes to the targets' notOwn, for the
// caller to say.
void ReloadCutResults(const ResultTargets& targets, const CCutFile& cutFile,
                      const CLayerMap& editedLayout, CLayerMap& crossSections);

// Rebuilds the cross-section layout from the ring files of the used insert layers in the held
// `folder` (read as they are: ReloadCutResults judges the set first).
void ReloadInsertRingSections(const platform::HeldFolder& folder, const CCutFile& cutFile,
                              const CLayerMap& editedLayout, CLayerMap& crossSections);

// One 2D geometry text of the segmented mesh with its z range.
struct MeshSegmentText {
    double from = 0;
    double to = 0;
    std::string text;
};
// Writes "geo<plane>.in" for every plane of the cut planes inside a segment's range
// (ends included), planes in descending number, segments in order. Returns "" when every
// deck was written, else the first deck that could not be, with the system's reason
// ("<path>: <reason>"); the other decks are still written. The caller holds the folder
// (ShownSetHold), and the decks are written in the folder held, wherever it is moved
// meanwhile: they belong to the set whose planes it shows.
std::string WriteGeoInputs(const platform::HeldFolder& projectFolder, const CCutLineSet& cutPlanes,
                           const std::vector<MeshSegmentText>& segments);

} // namespace results
