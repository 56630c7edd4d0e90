// One mask layer of the cut file: polarity, photoresist thickness and the process
// actions its mask drives (etch, change_material, insert), each with an optional
// control statement, and the cut-file lines they give.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Zentri::Command {
class CCommandBase;
}

// One action of a mask layer with its control statement; owns both.
class CMaskLayerStep {
public:
    CMaskLayerStep();
    CMaskLayerStep(const CMaskLayerStep& other);
    CMaskLayerStep& operator=(const CMaskLayerStep& other);
    ~CMaskLayerStep();

    void SetStatement(Zentri::Command::CCommandBase* newStatement);
    void SetActionStatement(Zentri::Command::CCommandBase* newAction);
    // Sets the control statement from a line; merges into an existing one.
    void SetAction(const std::string& text);
    // The name of `statement`, empty when there is none.
    std::string GetName() const;

    std::unique_ptr<Zentri::Command::CCommandBase> statement;
    std::unique_ptr<Zentri::Command::CCommandBase> action;
};

class CMaskLayer {
public:
    using Steps = std::vector<std::unique_ptr<CMaskLayerStep>>;

    CMaskLayer() = default;
    explicit CMaskLayer(const std::string& layerLine);
    CMaskLayer(const CMaskLayer& other);
    CMaskLayer& operator=(const CMaskLayer& other);
    virtual ~CMaskLayer() = default;

    void Reset();
    void ClearSteps();
    void AddStep(CMaskLayerStep* step);

    // The name of the first step that is not an insert step; "general" when none.
    std::string GetStepType() const;

    // The first step matching the statement `kind parameters`, or nullptr.
    CMaskLayerStep* FindStep(const std::string& kind, const std::string& parameters) const;
    void RemoveStep(const std::string& kind, const std::string& parameters);

    bool HasInsert() const;
    void SetInsert(bool on);

    // The layer's line in the cut file's layer list, e.g. '5 n etch  InP '.
    std::string FormatLayerLine() const;
    void ParseLayerLine(const std::string& text);

    // True when the layer has both etch and change_material steps: the converter takes one
    // kind of step per layer, so such a layer (only a hand-edited file gives one) is
    // reported on opening and refused at a converter run.
    bool HoldsEtchAndChangeSteps() const;

    // "mask_thick <t> layer=<L>", t the own thickness or `defaultThickness`.
    std::string FormatMaskThick(float defaultThickness) const;

    // The layer's control lines; `lines` is untouched for a layer without steps.
    void GetControlLines(std::vector<std::string>& lines) const;

    CMaskLayerStep* CreateInsertStep(const std::string& side, const std::string& range,
                                     const std::string& spacingRatio, const std::string& polyline);
    CMaskLayerStep* AddActionStep(const std::string& kind, const std::string& material,
                                  const std::string& fillingMaterial, const std::string& angle,
                                  const std::string& depth, const std::string& dopant,
                                  const std::string& concentration);

    char polarity = 'n';
    int layerNumber = -1;
    Steps steps;
    bool used = false;
    float thickness = 0.0f;
    bool insideHole = false;
    bool mergeInsert = false;

private:
    // A word of a change_material clause; `filling` when a "/" stood before it.
    struct MaterialWord {
        std::string text;
        bool filling = false;
    };
    void ParseClause(const std::string& keyword, const std::string& rest);
    void AddChangeMaterialSteps(const std::vector<MaterialWord>& words);
    void AddEtchSteps(const std::vector<std::string>& words);
};
