#include "app/document/workflow/converter_results.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/mix_coord_sections.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/workflow/result_folder.h"
#include "app/document/workflow/zmesh_file.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/converter_sets.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/project_folder_lock.h"
#include "platform/test_hooks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace results {

namespace {

// After the lines of `named` were read: false, with a message, when a line could not be
// read; the reader then has only a part of the file.
bool ReadInFull(const platform::LineReader& lines, const std::string& named) {
    if (!lines.Failed())
        return true;
    platform::ShowMessage(lines.FailureText(named));
    return false;
}

bool IsStemDigitsDat(const std::string& name, const std::string& stem) {
    std::string lower = ToLower(name);
    if (!StartsWith(lower, stem) || !EndsWith(lower, ".dat"))
        return false;
    std::size_t lastDot = lower.rfind('.');
    if (lastDot < stem.size())
        return false;
    return std::all_of(lower.begin() + std::ptrdiff_t(stem.size()),
                       lower.begin() + std::ptrdiff_t(lastDot),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The decimal number between the stem and the last "." (0 for none, as atoi gives);
// false when it does not fit an int.
bool NumberBetween(const std::string& name, std::size_t stemLength, int& number) {
    std::size_t lastDot = name.rfind('.');
    std::string digits = name.substr(stemLength, lastDot - stemLength);
    errno = 0;
    long value = std::strtol(digits.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return false;
    number = int(value);
    return true;
}

void ReadCutLine(const platform::HeldFolder& folder, const std::string& name, CCutLine line,
                 CCutLineSet& planes) {
    platform::InputStream in;
    if (!OpenTextFile(folder, name, in))
        return;
    CCutSegment segment;
    int counter = 0;
    std::string text;
    platform::LineReader lines(in);
    while (lines.Read(text)) {
        ParseCutPointLine(text, counter, segment);
        if (counter == 2) {
            line.segments.push_back(segment);
            counter = 0;
        }
    }
    if (ReadInFull(lines, folder.EntryName(name)))
        planes.lines.push_back(std::move(line));
}

// The text of the .cut file at `path`, read through the held `folder` where it lies in it;
// empty when it cannot be read.
std::string CutFileText(const platform::HeldFolder& folder, const std::string& path) {
    std::string text;
    if (!path.empty() && GetFileFolder(path) == folder.Name())
        platform::ReadInputFile(folder, FileNameOf(path), text, TEXT_FILE_LIMIT);
    else
        platform::ReadInputFile(path, text, TEXT_FILE_LIMIT);
    return text;
}

double FloatPrecision(double value) {
    return double(float(value));
}

// A test stops the reload once the set is judged and stamped, before a file of it is read:
// TESSARY_TEST_STOP_AT_RELOAD_READS=1 (a hook of platform/test_hooks.h).
void JudgedPointForTests() {
    platform::StopAtTestPoint("TESSARY_TEST_STOP_AT_RELOAD_READS", 1);
}

} // namespace

bool IsLayerDatName(const std::string& name) {
    return IsStemDigitsDat(name, "layer");
}

bool IsLayerCutDatName(const std::string& name) {
    return IsStemDigitsDat(name, "layercut");
}

std::vector<std::string> PlotFileNames(const std::string& scriptText) {
    std::istringstream in(scriptText);
    std::vector<std::string> taken;
    bool inPlot = false;
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        line = Trim(line);
        if (StartsWith(line, "plot")) {
            inPlot = true;
            taken.push_back(line.substr(4));
        } else if (inPlot) {
            taken.push_back(line);
            if (!EndsWith(line, "\\"))
                inPlot = false;
        }
    }
    std::vector<std::string> names;
    for (const std::string& text : taken) {
        for (const std::string& piece : SplitString(text, ",")) {
            std::vector<std::string> parts = SplitString(Trim(piece), "\"");
            if (!parts.empty())
                names.push_back(parts.front());
        }
    }
    return names;
}

void LoadPlotFiles(const platform::HeldFolder& folder, const ResultTargets& targets) {
    std::string script;
    if (!platform::ReadInputFile(folder, std::string(platform::PLOT_MARKER), script,
                                 TEXT_FILE_LIMIT)
             .IsOpen())
        return;
    for (const std::string& name : PlotFileNames(script)) {
        if (IsLayerDatName(name))
            LoadLayerDat(folder, targets, name);
        else if (IsLayerCutDatName(name))
            LoadLayerCutDat(folder, targets, name);
        else if (EqualsNoCase(name, "all_zsegment_cuts.dat"))
            LoadAllZSegmentCuts(folder, targets, name);
    }
}

void LoadLayerDat(const platform::HeldFolder& folder, const ResultTargets& targets,
                  const std::string& name) {
    int number = 0;
    if (!targets.resultLayout || !IsLayerDatName(name) || !NumberBetween(name, 5, number))
        return;
    platform::InputStream in;
    if (!OpenTextFile(folder, name, in))
        return;
    CLayoutLayer& layer = targets.resultLayout->layers[number];
    layer.SetLayerNumber(number);
    if (targets.colourOf)
        layer.SetColor(targets.colourOf(number));
    CPolyline polygon;
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        line = Trim(line);
        if (line.empty()) {
            if (!polygon.empty()) {
                layer.AddPolygon(polygon);
                polygon.clear();
            }
            continue;
        }
        std::vector<std::string> tokens = SplitString(line, " ");
        if (tokens.size() >= 2)
            polygon.emplace_back(FloatPrecision(std::atof(tokens[0].c_str())),
                                 FloatPrecision(std::atof(tokens[1].c_str())));
    }
    // A layer read in part is no result.
    if (!ReadInFull(lines, folder.EntryName(name)))
        targets.resultLayout->layers.erase(number);
}

void LoadLayerCutDat(const platform::HeldFolder& folder, const ResultTargets& targets,
                     const std::string& name) {
    if (!targets.cutPlanes)
        return;
    int number = -1;
    if (name.find('.') != std::string::npos && !NumberBetween(name, 8, number))
        return;
    CCutLine line;
    line.tag = number;
    COLORREF colour = targets.colourOf ? targets.colourOf(number) : 0;
    line.red = std::uint8_t(colour & 0xFF);
    line.green = std::uint8_t((colour >> 8) & 0xFF);
    line.blue = std::uint8_t((colour >> 16) & 0xFF);
    ReadCutLine(folder, name, line, *targets.cutPlanes);
}

void LoadAllZSegmentCuts(const platform::HeldFolder& folder, const ResultTargets& targets,
                         const std::string& name) {
    if (!targets.cutPlanes)
        return;
    CCutLine line;
    line.tag = 0;
    line.red = 255;
    ReadCutLine(folder, name, line, *targets.cutPlanes);
}

void ParseCutPointLine(const std::string& line, int& counter, CCutSegment& segment) {
    if (line.empty())
        return;
    std::vector<std::string> tokens = SplitString(line, " ");
    if (tokens.size() != 2 || counter >= 2)
        return;
    Zentri::Drawing::CMyPoint& point = counter == 0 ? segment.start : segment.end;
    StringToDouble(tokens[0], point.x);
    StringToDouble(tokens[1], point.y);
    ++counter;
}

void ReadCutZSegments(const platform::HeldFolder& folder, const std::string& name,
                      const std::string& cutFilePath, CCutFile& cutFile) {
    platform::InputStream in;
    if (!OpenTextFile(folder, name, in))
        return;
    std::vector<std::pair<double, double>> ends;
    std::string line;
    platform::LineReader lines(in);
    while (lines.Read(line)) {
        if (line.empty())
            continue;
        std::vector<std::string> tokens = CStringTokenizer(line, BLANK_CHARACTERS).GetAllTokens();
        auto number = [&](std::size_t index) {
            return index < tokens.size() ? std::atof(tokens[index].c_str()) : 0.0;
        };
        ends.emplace_back(number(0), number(1));
    }
    if (!ReadInFull(lines, folder.EntryName(name)))
        return;
    // The converter writes the two ends of each cut, in the order of the cuts; each end
    // takes the section of its cut, as the cut path of the .cut file gives it. Ends that
    // do not match the path's cuts (a file of another run) belong to no section (0).
    const std::vector<int> sections = MixCoordCutSections(CutFileText(folder, cutFilePath));
    const bool matched = ends.size() == 2 * sections.size();
    cutFile.ClearCutSegmentEnds();
    for (std::size_t i = 0; i < ends.size(); ++i)
        cutFile.AddCutSegmentEnd(matched ? sections[i / 2] : 0, ends[i].first, ends[i].second);
}

std::string ProcessedName(const std::string& name) {
    return ProcessedCopyName(name);
}

void ReloadCutResults(const ResultTargets& targets, const CCutFile& cutFile,
                      const CLayerMap& editedLayout, CLayerMap& crossSections) {
    if (targets.cutPlanes)
        targets.cutPlanes->Clear();
    if (targets.resultLayout)
        targets.resultLayout->Clear();
    crossSections.Clear();
    if (targets.segmentEnds)
        targets.segmentEnds->ClearCutSegmentEnds();
    if (targets.shownSet)
        *targets.shownSet = {};
    if (targets.notOwn)
        targets.notOwn->clear();
    const std::string& folder = targets.projectFolder;
    if (folder.empty())
        return;
    // What the readers have to say (a file refused, an interrupted set) waits until the
    // lock is released.
    platform::HeldBackMessages said;
    // Held while the set is read: a run that puts its results in place waits for it.
    const platform::ProjectFolderLock lock(folder, platform::FolderLocks::Kind::Shared);
    if (lock.Cancelled())
        return;
    if (!lock.Failure().empty()) {
        platform::ShowMessage(lock.Failure() + ". The converter's results are not shown.");
        return;
    }
    // Judged, stamped and read in the folder the lock holds, wherever it is moved meanwhile:
    // what is shown is the set the stamp vouches for.
    const platform::HeldFolder& held = lock.Folder();
    const std::string runPath = cutFile.GetPathName();
    const ConverterSet set = JudgeConverterSet(
        held, {runPath.empty() ? targets.cutFilePath : runPath, cutFile.GetMaskOutFile()});
    if (targets.shownSet && set.notOwn.empty())
        *targets.shownSet = StampResultSet(held);
    JudgedPointForTests();
    if (targets.notOwn)
        *targets.notOwn = set.notOwn;
    if (set.interrupted)
        platform::ShowMessage(InterruptedConversionMessage(folder), platform::MessageKind::Ok,
                              platform::MessageIcon::Warning);
    if (set.plotsWhole) {
        LoadPlotFiles(held, targets);
        if (targets.segmentEnds && targets.segmentEnds->HasMixCoord())
            ReadCutZSegments(held, "cut_zsegment.txt", targets.cutFilePath, *targets.segmentEnds);
    }
    if (set.planesWhole) {
        if (targets.cutPlanes)
            ReadZStructure(held, std::string(platform::PLANES_MARKER), cutFile, *targets.cutPlanes);
        ReloadInsertRingSections(held, cutFile, editedLayout, crossSections);
    }
}

std::string WriteGeoInputs(const platform::HeldFolder& projectFolder, const CCutLineSet& cutPlanes,
                           const std::vector<MeshSegmentText>& segments) {
    CCutLineSet::PlaneMap planes;
    cutPlanes.MapPlanesByPosition(planes);
    std::string failure;
    if (planes.empty() || projectFolder.Name().empty())
        return failure;
    for (const MeshSegmentText& segment : segments) {
        if (segment.text.empty())
            continue;
        for (auto it = planes.rbegin(); it != planes.rend(); ++it) {
            double position = it->second.first;
            if (!(segment.from <= position && position <= segment.to))
                continue;
            const std::string deck = platform::GeometryDeckName(it->first);
            // A fresh file: a link under the deck's name is replaced, never written through.
            if (std::string why;
                !platform::WriteFreshFile(projectFolder, deck, segment.text, &why) &&
                failure.empty())
                failure = projectFolder.EntryName(deck) + ": " + why;
        }
    }
    return failure;
}

} // namespace results
