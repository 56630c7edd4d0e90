// The project data the frame and the layout view show: the edited and cross-section
// layouts, the cut file and the ruler, opened from a .cut file and the polygon text it
// names. It stands in the frame's place of the project document until that document
// drives the window; the view reaches everything through this one class.
#pragma once

#include "app/document/cut_file.h"
#include "app/geometry/layer_map.h"
#include "app/geometry/ruler.h"

#include <string>

class LayoutProject {
public:
    LayoutProject();

    // Back to an empty, unsaved project.
    void New();
    // Reads the .cut file and the polygon text it names (relative to the project folder).
    // False, with the project left empty, when the .cut file cannot be read.
    bool Open(const std::string& cutPath);

    const std::string& GetPathName() const { return path; }
    // The project folder with a trailing "/"; empty for an unsaved project.
    std::string GetProjectDir() const;
    bool HasLayers() const { return !editedLayout.layers.empty(); }

    // The extents the view fits to: the visible layers of the edited layout widened by
    // the cut file's simulation area (0..10 for an empty layout).
    void GetFitExtents(double& xMin, double& xMax, double& yMin, double& yMax) const;

    CLayerMap editedLayout;
    CLayerMap crossSectionLayout;
    CCutFile cutFile;
    CRuler ruler;

private:
    std::string path;
};
