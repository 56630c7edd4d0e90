/*
 * Holds one project's data and fills it from a .cut file. Open empties the project, reads the cut
 * file, takes from it the name of the polygon text, and loads that text into the edited layout.
 * The constructor runs the same reset.
 */
#include "app/views/layout_project.h"

#include "app/geometry/colorref.h"

#include <array>
#include <filesystem>

namespace {

// Colours handed to layers that the polygon text gives no colour.
COLORREF DefaultLayerColour(int layerNumber) {
    static constexpr std::array<COLORREF, 8> colours = {
        RGB(213, 141, 87), RGB(0, 128, 0),   RGB(0, 0, 255),   RGB(255, 0, 0),
        RGB(128, 0, 128),  RGB(0, 128, 128), RGB(128, 128, 0), RGB(255, 128, 0)};
    // The sign is dropped so the remainder is a valid index: layer 10 and layer -10 both give 10 %
    // 8 = 2, blue.
    const int index = layerNumber < 0 ? -layerNumber : layerNumber;
    return colours[std::size_t(index) % colours.size()];
}

} // namespace

LayoutProject::LayoutProject() {
    New();
}

void LayoutProject::New() {
    path.clear();
    editedLayout.Clear();
    crossSectionLayout.Clear();
    cutFile.Reset();
    ruler.Reset();
    ruler.shown = true;
}

bool LayoutProject::Open(const std::string& cutPath) {
    // Emptied before the file check, so a failed open leaves no old data.
    New();
    std::error_code error;
    if (!std::filesystem::is_regular_file(cutPath, error))
        return false;
    path = cutPath;
    cutFile.Read(cutPath);
    std::string polygonFile = cutFile.GetGdsTxtFile();
    for (char& c : polygonFile)
        if (c == '\\')
            c = '/';
    if (polygonFile.empty())
        return true;
    // Only a bare name is placed in the project folder; one with a slash is used as written.
    if (polygonFile.find('/') == std::string::npos)
        polygonFile = GetProjectDir() + polygonFile;
    if (std::filesystem::is_regular_file(polygonFile, error))
        editedLayout.ReadGdsText(polygonFile, DefaultLayerColour);
    return true;
}

std::string LayoutProject::GetProjectDir() const {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LayoutProject::GetFitExtents(double& xMin, double& xMax, double& yMin, double& yMax) const {
    editedLayout.GetExtents(xMin, xMax, yMin, yMax, false);
    cutFile.ExtendByArea(xMin, xMax, yMin, yMax);
}
