/*
 * Supplies the cut-plane dialogs with their data and actions, free of window code. Plane switching
 * writes straight into the segments of the caller's line set, so that set carries the pending
 * choice while CZPlaneSwitches remembers just enough to undo it. ApplyZPlanes commits the choice
 * by having the document rewrite its files and then reload its results. Mask display runs from
 * ShownCutMaskRows, which obtains the held folders, to ReadCutMaskRows, which parses the decks
 * inside them.
 */
#include "app/editing/cut_plane_rules.h"

#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/cutfile/mask_deck_paths.h"
#include "app/document/cutfile/project_paths.h"
#include "app/document/korvex_doc.h"
#include "app/document/workflow/shown_result_set.h"
#include "app/model/command_base.h"
#include "app/model/file_utils.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/name_replacement.h"
#include "platform/project_folder_lock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Equals 2^-23, the spacing of floats just above 1. It serves below as an absolute tolerance, not
// scaled by the coordinates: 5.0 and 5.0000001 count as equal, 5.0 and 5.000001 do not.
constexpr double FLOAT_EPSILON = 1.1920928955078125e-07;

// The first segment of `plane` among the shown lines of nonzero tag.
CCutSegment* FindPlaneSegment(CCutLineSet& planes, int plane) {
    // The loops bind by reference, so the returned pointer aims into `planes` itself and must not
    // be kept past a change to its lines or segments.
    for (CCutLine& line : planes.lines) {
        if (line.tag == 0 || line.visible == 0)
            continue;
        for (CCutSegment& segment : line.segments)
            if (segment.plane == plane)
                return &segment;
    }
    return nullptr;
}

} // namespace

// The interval is half open, so neighbours do not both claim a shared border: with blocks 0 to 2
// and 2 to 5, position 2 belongs to the second and position 5 gives "uniform". A covering block
// without a name returns its empty name, not "uniform".
std::string CoveringMeshName(const std::vector<CMeshSegment>& segments, double position) {
    for (const CMeshSegment& segment : segments)
        if (segment.block.from <= position && position < segment.block.to)
            return segment.block.meshName;
    return "uniform";
}

std::vector<std::string> MeshNames(const std::vector<CMeshSegment>& segments) {
    std::vector<std::string> names;
    for (const CMeshSegment& segment : segments)
        if (!segment.block.meshName.empty())
            names.push_back(segment.block.meshName);
    return names;
}

std::vector<ZPlaneRow> ZPlaneRows(const CCutLineSet& planes,
                                  const std::vector<CMeshSegment>& segments, std::size_t maxRows) {
    CCutLineSet::PlaneMap map;
    planes.MapPlanesByPosition(map);
    std::vector<ZPlaneRow> rows;
    for (const auto& [plane, entry] : map) {
        // Tested before a row is built, so a `maxRows` of 0 gives no rows.
        if (rows.size() >= maxRows)
            break;
        ZPlaneRow row;
        row.plane = plane;
        row.position = entry.first;
        row.enabled = entry.second;
        char label[64];
        // %g keeps six significant digits: plane 3 at 0.12345678 reads "zseg_3 (0.123457)", while
        // `row.position` holds the full value.
        std::snprintf(label, sizeof label, "zseg_%d (%g)", plane, entry.first);
        row.label = label;
        row.mesh = CoveringMeshName(segments, entry.first);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool CZPlaneSwitches::Switch(CCutLineSet& planes, int plane, bool on) {
    CCutSegment* segment = FindPlaneSegment(planes, plane);
    if (segment == nullptr)
        return false;
    // try_emplace ignores a plane already recorded, so switching one off, on and off again still
    // leaves the flag from before the first switch.
    original.try_emplace(plane, segment->enabled);
    segment->enabled = on;
    return true;
}

// Segments are looked up again by plane number under the same filter as in Switch, so this needs
// the same line set with its lines' tags and visibility unchanged.
void CZPlaneSwitches::Revert(CCutLineSet& planes) {
    for (const auto& [plane, enabled] : original)
        if (CCutSegment* segment = FindPlaneSegment(planes, plane))
            segment->enabled = enabled;
    original.clear();
}

bool ApplyZPlanes(CKORVEXDoc& document) {
    // The rewrite and the reading back wait for the folder once.
    const platform::FolderAction action;
    if (!document.WriteKeptPlaneFiles())
        return false;
    document.ReloadCutResults();
    return true;
}

std::vector<std::vector<double>> ReadCutMaskRows(const CCutFile& cutFile,
                                                 const std::vector<platform::HeldFolder>& folders,
                                                 int plane) {
    std::vector<std::vector<double>> rows;
    // The check on `folders` also protects the front() call below.
    if (cutFile.GetMaskOutFile().empty() || folders.empty())
        return rows;
    for (const CMaskLayer& layer : cutFile.GetLayers()) {
        const std::string path = MaskDeckPath(cutFile, folders.front().Name(), layer);
        if (!layer.used || path.empty())
            continue;
        // Matches the deck's own folder against the held ones; without a match an empty HeldFolder
        // goes to the reader instead.
        const auto held = std::find_if(folders.begin(), folders.end(), [&](const auto& folder) {
            return folder.Name() == platform::FolderOf(path);
        });
        std::string text;
        const platform::InputOpening opening =
            platform::ReadInputFile(held != folders.end() ? *held : platform::HeldFolder(),
                                    FileNameOf(path), text, TEXT_FILE_LIMIT);
        if (!opening.IsOpen()) {
            // A missing deck is passed over silently and other refusals are reported; either way
            // the next layer is still tried.
            if (opening.outcome != platform::InputOpening::Outcome::Missing)
                platform::ShowMessage("Can't read " + path + ": " + RefusalText(opening));
            continue;
        }
        std::istringstream deck(text);
        std::string line;
        // Marks where this deck's rows begin, so a failed read can drop them and keep those of
        // earlier layers.
        const std::size_t rowsBefore = rows.size();
        platform::LineReader lines(deck);
        while (lines.Read(line)) {
            if (!line.starts_with("mask"))
                continue;
            const Zentri::Command::CCommandBase statement(line, "=");
            // A segm that is no number belongs to no plane.
            int segm = plane - 1;
            if (!statement.GetValue(segm, "segm", 0) || segm != plane)
                continue;
            // Each statement shows its own openings.
            std::vector<double> openings;
            // A gap in the numbering does not end the search, and an opening needs both ends: x1
            // from 0 to 2 and x3 from 5 to 6 give {0, 2, 5, 6}.
            for (int i = 1; i <= 99; ++i) {
                double from = 0, to = 0;
                const std::string stem = "x" + std::to_string(i);
                if (statement.GetValue(from, stem + ".from", 0) &&
                    statement.GetValue(to, stem + ".to", 0)) {
                    openings.push_back(from);
                    openings.push_back(to);
                }
            }
            // Added even when no opening was found, so a matching statement still counts as a row.
            rows.push_back(std::move(openings));
        }
        // A deck read in part shows none of its rows.
        if (lines.Failed()) {
            rows.resize(rowsBefore);
            platform::ShowMessage(lines.FailureText(path));
        }
    }
    return rows;
}

std::vector<std::vector<double>> ShownCutMaskRows(CKORVEXDoc& document, int plane) {
    std::vector<std::vector<double>> rows;
    const std::string folder = document.GetProjectFolder();
    if (folder.empty())
        return rows;
    const std::vector<std::string> maskFolders = MaskDeckFolders(document.cutFile, folder);
    document.WithShownSet(
        platform::FolderLocks::Kind::Shared, ". The masks are not shown.",
        [&](const results::ShownSetHold& hold) {
            // The project folder must stay first, because ReadCutMaskRows builds the deck paths
            // from the front entry.
            std::vector<platform::HeldFolder> held = {hold.Folder()};
            for (const std::string& maskFolder : maskFolders)
                held.push_back(hold.Folder(maskFolder));
            rows = ReadCutMaskRows(document.cutFile, held, plane);
        },
        maskFolders);
    return rows;
}

std::map<int, CutPlaneChoice> CutPlaneChoices(const CCutLineSet& planes) {
    std::map<int, CutPlaneChoice> choices;
    if (planes.lines.empty())
        return choices;
    for (const CCutSegment& segment : planes.lines.front().segments) {
        std::ostringstream label;
        // A segment from (2, 0) to (2, 5) has constant x and gets the z-value 2. One whose ends
        // coincide in both coordinates is labelled by x, as that test comes first.
        if (std::fabs(segment.start.x - segment.end.x) < FLOAT_EPSILON)
            label << "z-plane = " << segment.plane << " z-value = " << segment.start.x;
        else if (std::fabs(segment.start.y - segment.end.y) < FLOAT_EPSILON)
            label << "z-plane = " << segment.plane << " z-value = " << segment.start.y;
        choices.try_emplace(segment.plane, CutPlaneChoice{segment, label.str()});
    }
    return choices;
}
