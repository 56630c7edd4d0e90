// A project context for the tests: step lists held as texts, a fixed set of layers.
#pragma once

#include "app/document/cutfile/project_context.h"

#include <set>

class FakeProject : public IProjectContext {
public:
    std::vector<std::string> GetProjectStepTexts() const override { return projectSteps; }
    std::map<int, std::vector<std::string>> GetLayerStepTexts() const override {
        return layerSteps;
    }
    void AppendProjectStep(const std::string& text) override { projectSteps.push_back(text); }
    // A layer exists here when it has a key in layerSteps, even with an empty list. The check
    // comes first because operator[] would otherwise create the unknown layer.
    bool AppendLayerStep(int layerNumber, const std::string& text) override {
        if (!layerSteps.count(layerNumber))
            return false;
        layerSteps[layerNumber].push_back(text);
        return true;
    }

    std::map<int, std::string> GetEmptyLayerLooks() const override { return emptyLayerLooks; }
    // Looks are only recorded in the order they arrive; emptyLayerLooks stays as the test set it.
    void ApplyEmptyLayerLook(const std::string& look) override { appliedLooks.push_back(look); }

    // The mark is plain storage: what one call sets, the next one returns unchanged.
    std::string GetGdsExportMark() const override { return gdsExportMark; }
    void SetGdsExportMark(const std::string& mark) override { gdsExportMark = mark; }

    std::vector<std::string> projectSteps;
    std::map<int, std::vector<std::string>> layerSteps; // the layers of the layout
    std::map<int, std::string> emptyLayerLooks;
    std::vector<std::string> appliedLooks;
    std::string gdsExportMark;
};
