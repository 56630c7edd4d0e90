// What the .cut file needs of the open project document: the process steps, the look of
// the layers without polygons and the mark of the project's GDSII file kept in the project
// data block of the file. The document
// implements it; tests fake it.
#pragma once

#include <map>
#include <string>
#include <vector>

class IProjectContext {
public:
    virtual ~IProjectContext() = default;

    // Statement texts of the step list before layer 1, in list order.
    virtual std::vector<std::string> GetProjectStepTexts() const = 0;
    // Statement texts of the steps of every layer of the edited layout, by layer number.
    virtual std::map<int, std::vector<std::string>> GetLayerStepTexts() const = 0;

    // Appends a step (read back as a plain statement) to the step list before layer 1.
    virtual void AppendProjectStep(const std::string& text) = 0;
    // Appends a step to a layer of the edited layout; false when there is no such layer.
    virtual bool AppendLayerStep(int layerNumber, const std::string& text) = 0;

    // The look of every layer of the edited layout that has no polygons, by layer number,
    // as CLayerMap::FormatLayerLook gives it: the polygon text holds no block of such a
    // layer, so the project file keeps its look.
    virtual std::map<int, std::string> GetEmptyLayerLooks() const = 0;
    // Gives the layer of the edited layout that a look names, when it has no polygons, that
    // look.
    virtual void ApplyEmptyLayerLook(const std::string& look) = 0;

    // The mark (size and checksum) of the GDSII file the project last wrote; empty when
    // it wrote none.
    virtual std::string GetGdsExportMark() const = 0;
    virtual void SetGdsExportMark(const std::string& mark) = 0;
};
