// What the .cut file needs of the open project document: the process steps and the mark
// of the project's GDSII file kept in the project data block of the file. The document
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

    // The mark (size and checksum) of the GDSII file the project last wrote; empty when
    // it wrote none.
    virtual std::string GetGdsExportMark() const = 0;
    virtual void SetGdsExportMark(const std::string& mark) = 0;
};
