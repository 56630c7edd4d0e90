// The per-layer lines of the .cut file (mask_thick, etch_control,
// change_material_control, insert_control) attached to the layer list.
#include "app/document/cutfile/cut_file.h"

#include "app/model/command_base.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"

#include <sstream>

using Zentri::Command::CCommandBase;

namespace {

// The layer of a per-layer line: the listed layer named by its "layer" parameter.
CMaskLayer* ListedLayer(CCutFile::Layers& layers, const CCommandBase& line) {
    std::string text;
    if (!line.GetValue<std::string>(text, "layer", 0))
        return nullptr;
    std::istringstream in(text);
    int number = 0;
    if (!(in >> number))
        return nullptr;
    for (CMaskLayer& layer : layers)
        if (layer.layerNumber == number)
            return &layer;
    return nullptr;
}

std::string ParameterWord(const CCommandBase& line, const char* name) {
    std::string word;
    line.GetValue<std::string>(word, name, 0);
    return word;
}

// Attaches a control line to the step of `kind` whose key is the line's material.
bool ApplyMaterialControl(CCutFile::Layers& layers, const std::string& text,
                          const std::string& keyword, const std::string& kind) {
    const CCommandBase line(text, "=");
    if (!EqualsNoCase(line.GetName(), keyword))
        return false;
    CMaskLayer* layer = ListedLayer(layers, line);
    const std::string material = ParameterWord(line, "mater");
    if (layer == nullptr || material.empty())
        return false;
    CMaskLayerStep* step = layer->FindStep(kind, material);
    if (step == nullptr)
        return false;
    step->SetAction(text);
    return true;
}

} // namespace

bool CCutFile::ApplyMaskThickLine(const std::string& text, int* layerNumber) {
    const CCommandBase line(text, "=");
    if (!EqualsNoCase(line.GetName(), "mask_thick"))
        return false;
    CMaskLayer* layer = ListedLayer(layers, line);
    if (layer == nullptr)
        return false;
    const std::string first = line.GetValueTextAt(0, 0);
    if (!first.empty()) {
        float value = 0.0f;
        StringToFloat(first, value);
        layer->thickness = value;
    }
    if (layerNumber != nullptr)
        *layerNumber = layer->layerNumber;
    return true;
}

bool CCutFile::ApplyEtchControlLine(const std::string& text) {
    return ApplyMaterialControl(layers, text, KEYWORD_ETCH_CONTROL, KEYWORD_ETCH);
}

bool CCutFile::ApplyChangeMaterialControlLine(const std::string& text) {
    return ApplyMaterialControl(layers, text, KEYWORD_CHANGE_MATERIAL_CONTROL,
                                KEYWORD_CHANGE_MATERIAL);
}

bool CCutFile::ApplyInsertControlLine(const std::string& text) {
    const CCommandBase line(text, "=");
    if (!EqualsNoCase(line.GetName(), KEYWORD_INSERT_CONTROL))
        return false;
    CMaskLayer* layer = ListedLayer(layers, line);
    const std::string side = ParameterWord(line, "side");
    // Only an inner or outer insert is one the layer line is written with: a step that
    // took another side would lose its "insert" on the next save.
    if (layer == nullptr || !(EqualsNoCase(side, "in") || EqualsNoCase(side, "out")))
        return false;
    CMaskLayerStep* step = layer->FindStep(KEYWORD_INSERT, side);
    if (step == nullptr)
        step = layer->FindStep(KEYWORD_INSERT, "");
    if (step == nullptr) {
        const std::string opposite = EqualsNoCase(side, "in") ? "out" : "in";
        if (layer->FindStep(KEYWORD_INSERT, opposite) == nullptr)
            return false;
        step = new CMaskLayerStep();
        step->SetStatement(new CCommandBase(KEYWORD_INSERT, "="));
        layer->AddStep(step);
    }
    step->SetAction(text);
    return true;
}
