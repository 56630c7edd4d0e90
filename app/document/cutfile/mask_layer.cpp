/*
 * Turns a mask layer's text line into a list of steps and back, and produces the control lines
 * that go with those steps. A step owns a statement, which says what happens to the layer, and
 * optionally an action, which carries the control parameters. Reading runs from ParseLayerLine
 * through ParseClause to the methods that add steps; FormatLayerLine writes from the statements,
 * GetControlLines from the actions. FindStep is the shared lookup behind testing for and removing
 * steps.
 */
#include "app/document/cutfile/mask_layer.h"

#include "app/document/cutfile/number_text.h"
#include "app/model/command_actions.h"
#include "app/model/command_base.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

using Zentri::Command::CCommandBase;

namespace {

std::unique_ptr<CCommandBase> CloneOf(const std::unique_ptr<CCommandBase>& statement) {
    return statement ? std::unique_ptr<CCommandBase>(statement->Clone()) : nullptr;
}

CCommandBase* NewPlainInsert() {
    return new CCommandBase(KEYWORD_INSERT, "=");
}

bool AllDigits(const std::string& word) {
    if (word.empty())
        return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Reads a whole-digit word as a layer number; false when it does not fit an int.
bool ReadLayerNumber(const std::string& word, int& number) {
    // Ten characters are enough for the largest int and keep atoll within range. "2147483648"
    // passes this test and is refused by the comparison below; "-1" fails because of its sign.
    if (!AllDigits(word) || word.size() > 10)
        return false;
    const long long value = std::atoll(word.c_str());
    if (value > 2147483647LL)
        return false;
    number = static_cast<int>(value);
    return true;
}

// Reads only the start of the word, so "12abc" gives 12. `value` stays as it was when no number is
// found.
bool ReadLeadingInt(const std::string& word, int& value) {
    std::istringstream in(word);
    int read = 0;
    if (!(in >> read))
        return false;
    value = read;
    return true;
}

// Appends every parameter of `from` whose name `into` does not have yet.
void MergeMissingParameters(CCommandBase& into, const CCommandBase& from) {
    for (unsigned i = 0; i < from.GetParameterCount(); ++i) {
        const auto* parameter = from.GetParameter(i);
        if (parameter == nullptr)
            continue;
        // The parameter is cloned because SetAction passes a temporary statement as `from`.
        if (into.FindParameter(parameter->GetName()) < 0)
            into.AddParameter(parameter->Clone());
    }
}

void AddTextParameter(CCommandBase& statement, const std::string& name, const std::string& value) {
    statement.AddParameter<std::string>(name, value, "=", true);
}

} // namespace

CMaskLayerStep::CMaskLayerStep() = default;
CMaskLayerStep::~CMaskLayerStep() = default;

// The members are unique pointers, so a copy needs clones of its own; an absent statement or
// action stays absent.
CMaskLayerStep::CMaskLayerStep(const CMaskLayerStep& other)
    : statement(CloneOf(other.statement)), action(CloneOf(other.action)) {}

CMaskLayerStep& CMaskLayerStep::operator=(const CMaskLayerStep& other) {
    if (this != &other) {
        statement = CloneOf(other.statement);
        action = CloneOf(other.action);
    }
    return *this;
}

// Takes ownership of the pointer and deletes the statement held before; null leaves the step
// without one. SetActionStatement treats the action the same way.
void CMaskLayerStep::SetStatement(CCommandBase* newStatement) {
    statement.reset(newStatement);
}

void CMaskLayerStep::SetActionStatement(CCommandBase* newAction) {
    action.reset(newAction);
}

// An existing action keeps its name and values and only gains parameters it lacks: with depth=5
// present, a text holding depth=7 and angle=80 adds just the angle. Without an action, the first
// word of the text picks the class to create.
void CMaskLayerStep::SetAction(const std::string& text) {
    if (action) {
        MergeMissingParameters(*action, CCommandBase(text, "="));
        return;
    }
    std::string first;
    StringToWord(text, first);
    if (EqualsNoCase(first, KEYWORD_ETCH))
        action = std::make_unique<CCommandActionEtch>(text);
    else if (EqualsNoCase(first, KEYWORD_CHANGE_MATERIAL))
        action = std::make_unique<CCommandActionChangeMaterial>(text);
    else
        action = std::make_unique<CCommandBase>(text, "=");
}

// The empty name for a missing statement lets callers compare names without a null check.
std::string CMaskLayerStep::GetName() const {
    return statement ? statement->GetName() : std::string();
}

CMaskLayer::CMaskLayer(const std::string& layerLine) {
    ParseLayerLine(layerLine);
}

CMaskLayer::CMaskLayer(const CMaskLayer& other) {
    *this = other;
}

CMaskLayer& CMaskLayer::operator=(const CMaskLayer& other) {
    if (this == &other)
        return *this;
    // The fields are copied by hand. A new field must be added here too, or copies get its default
    // and Reset, which assigns a fresh layer, leaves its old value in place.
    polarity = other.polarity;
    layerNumber = other.layerNumber;
    used = other.used;
    thickness = other.thickness;
    insideHole = other.insideHole;
    mergeInsert = other.mergeInsert;
    ClearSteps();
    for (const auto& step : other.steps)
        steps.push_back(std::make_unique<CMaskLayerStep>(*step));
    return *this;
}

void CMaskLayer::Reset() {
    *this = CMaskLayer();
}

void CMaskLayer::ClearSteps() {
    steps.clear();
}

// Takes ownership of the step. Null must not be added, because the loops over the steps
// dereference each entry.
void CMaskLayer::AddStep(CMaskLayerStep* step) {
    steps.emplace_back(step);
}

// The first step that is not an insert decides, so an insert followed by an etch answers with the
// etch. "general" is left for a layer with no steps or with inserts only.
std::string CMaskLayer::GetStepType() const {
    for (const auto& step : steps) {
        const std::string name = step->GetName();
        if (!EqualsNoCase(name, KEYWORD_INSERT))
            return name;
    }
    return "general";
}

// Compares the first value of the probe with a key that depends on the kind of step: the first
// value of an etch, the first parameter name of a material change, or the "side" of an insert's
// action. The first match in list order is returned and stays owned by the layer.
CMaskLayerStep* CMaskLayer::FindStep(const std::string& kind, const std::string& parameters) const {
    const CCommandBase probe(kind + " " + parameters, "=");
    const std::string probeKey = probe.GetValueTextAt(0, 0);
    const bool probeHasParameters = probe.GetParameterCount() > 0;
    for (const auto& step : steps) {
        if (!step->statement || !EqualsNoCase(step->statement->GetName(), probe.GetName()))
            continue;
        const std::string name = step->statement->GetName();
        // An insert without an action has no side and matches only a probe without parameters.
        // Both outcomes leave this branch, so the action read further down is not null.
        if (EqualsNoCase(name, KEYWORD_INSERT) && !step->action) {
            if (!probeHasParameters)
                return step.get();
            continue;
        }
        std::string key;
        if (EqualsNoCase(name, KEYWORD_ETCH))
            key = step->statement->GetValueTextAt(0, 0);
        else if (EqualsNoCase(name, KEYWORD_CHANGE_MATERIAL))
            key = step->statement->GetParameterNameAt(0);
        else if (EqualsNoCase(name, KEYWORD_INSERT))
            step->action->GetValue<std::string>(key, "side", 0);
        else
            continue;
        // An empty key on either side matches nothing, so an etch or change probe without a
        // material finds no step.
        if (!key.empty() && !probeKey.empty() && EqualsNoCase(key, probeKey))
            return step.get();
    }
    return nullptr;
}

// Removes the first match only. Without a match `found` is null, which equals no entry, and the
// list stays unchanged.
void CMaskLayer::RemoveStep(const std::string& kind, const std::string& parameters) {
    const CMaskLayerStep* found = FindStep(kind, parameters);
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->get() == found) {
            steps.erase(it);
            return;
        }
    }
}

// The empty probe finds an insert without an action; the other two find inserts whose action names
// that side.
bool CMaskLayer::HasInsert() const {
    return FindStep(KEYWORD_INSERT, "") || FindStep(KEYWORD_INSERT, "in") ||
           FindStep(KEYWORD_INSERT, "out");
}

// Switching on adds a plain insert only when HasInsert finds none, so repeated calls do not pile
// up steps.
void CMaskLayer::SetInsert(bool on) {
    const bool found = HasInsert();
    if (!found && on) {
        auto* step = new CMaskLayerStep();
        step->SetStatement(NewPlainInsert());
        AddStep(step);
    } else if (found && !on) {
        RemoveStep(KEYWORD_INSERT, "in");
        RemoveStep(KEYWORD_INSERT, "out");
        RemoveStep(KEYWORD_INSERT, "");
    }
}

// Writes the changes as one group and the etches as another, so the order between the two kinds is
// not kept. Changes of m1 to m2 and m3 to m4 come out as "m1 m3  /m2 /m4", which
// AddChangeMaterialSteps pairs up again by order. Actions do not appear in the line.
std::string CMaskLayer::FormatLayerLine() const {
    std::string line = HasInsert() ? "insert " : "";
    line += std::to_string(layerNumber) + " " + polarity + " ";
    std::string changed, fillings, etched;
    for (const auto& step : steps) {
        if (!step->statement)
            continue;
        const std::string name = step->statement->GetName();
        if (EqualsNoCase(name, KEYWORD_CHANGE_MATERIAL)) {
            changed += step->statement->GetParameterNameAt(0) + " ";
            fillings += " /" + step->statement->GetValueTextAt(0, 0);
        } else if (EqualsNoCase(name, KEYWORD_ETCH)) {
            etched += " " + step->statement->FormatParameters(false);
        }
    }
    const bool hasChange = !changed.empty() && !fillings.empty();
    if (hasChange)
        line += KEYWORD_CHANGE_MATERIAL + " " + changed + fillings;
    if (!etched.empty()) {
        // A blank keeps "etch" apart from the last filling material, so that the
        // reader finds both clauses again.
        if (hasChange)
            line += " ";
        line += KEYWORD_ETCH + " " + etched;
    }
    return line;
}

// Steps are added to those already present. A line that ends early keeps what was read so far: a
// number alone sets the layer number and leaves the polarity unchanged.
void CMaskLayer::ParseLayerLine(const std::string& text) {
    if (text.empty())
        return;
    used = true;
    std::string rest = Trim(text);
    if (StartsWith(rest, "insert ")) {
        // Seven is the length of "insert " with its blank.
        rest.erase(0, 7);
        auto* step = new CMaskLayerStep();
        step->SetStatement(NewPlainInsert());
        AddStep(step);
    }
    std::istringstream in(rest);
    std::string number, polarityWord, keyword;
    if (!(in >> number))
        return;
    // The result is ignored: a word that is no valid number leaves layerNumber as it was, and
    // reading goes on.
    ReadLayerNumber(number, layerNumber);
    if (!(in >> polarityWord))
        return;
    polarity = polarityWord[0];
    if (!(in >> keyword))
        return;
    // When the keyword is the last word, the stream has reached its end and tellg gives -1; the
    // clause is then empty.
    const std::streamoff end = in.tellg();
    ParseClause(keyword, end < 0 ? std::string() : rest.substr(static_cast<size_t>(end)));
}

void CMaskLayer::ParseClause(const std::string& keyword, const std::string& rest) {
    const bool change = EqualsNoCase(keyword, KEYWORD_CHANGE_MATERIAL);
    if (!change && !EqualsNoCase(keyword, KEYWORD_ETCH)) {
        auto* step = new CMaskLayerStep();
        step->SetStatement(new CCommandBase(Trim(rest), "="));
        AddStep(step);
        return;
    }
    // A hand-edited line may hold both actions, one clause after the other: both are kept,
    // so that no step is lost and the layer can be reported (HoldsEtchAndChangeSteps).
    std::vector<MaterialWord> changeWords;
    std::vector<std::string> etchWords;
    bool inChange = change;
    for (const std::string& token : SplitString(rest, " \t")) {
        if (EqualsNoCase(token, KEYWORD_ETCH) || EqualsNoCase(token, KEYWORD_CHANGE_MATERIAL)) {
            inChange = EqualsNoCase(token, KEYWORD_CHANGE_MATERIAL);
            continue;
        }
        // A token that starts with "/" holds a filling from its first word on, while "m1/m2" gives
        // m1 as the changed material and m2 as the filling. Within an etch clause the slash only
        // separates words.
        bool filling = !token.empty() && token[0] == '/';
        for (const std::string& word : SplitString(token, "/")) {
            if (inChange)
                changeWords.push_back({word, filling});
            else
                etchWords.push_back(word);
            filling = true; // a word after a "/" inside the token
        }
    }
    // Changes are added before etches whichever clause came first, the same order FormatLayerLine
    // writes.
    AddChangeMaterialSteps(changeWords);
    AddEtchSteps(etchWords);
}

void CMaskLayer::AddChangeMaterialSteps(const std::vector<MaterialWord>& words) {
    // An odd number of words cannot be paired, so the whole clause adds no step.
    if (words.empty() || words.size() % 2 != 0)
        return;
    // The k words written without "/" pair in order with the k written with one (the
    // grouped form this program writes, and the form with each filling after its
    // material); other lines pair their first half with their second half.
    const size_t pairs = words.size() / 2;
    std::vector<std::string> changed, fillings;
    for (const MaterialWord& word : words)
        (word.filling ? fillings : changed).push_back(word.text);
    // The total is twice `pairs`, so when this count fits, the fillings fit as well. Otherwise the
    // slashes are ignored: "m1 m2 m3 m4" pairs m1 with m3 and m2 with m4.
    if (changed.size() != pairs) {
        changed.clear();
        fillings.clear();
        for (size_t i = 0; i < pairs; ++i) {
            changed.push_back(words[i].text);
            fillings.push_back(words[i + pairs].text);
        }
    }
    for (size_t i = 0; i < pairs; ++i) {
        auto* statement = new CCommandActionChangeMaterial();
        statement->SetName(KEYWORD_CHANGE_MATERIAL);
        // The changed material becomes the parameter's name and the filling its value; FindStep
        // and FormatLayerLine read them back from there.
        statement->AddParameter<std::string>(changed[i], fillings[i], "/", true);
        auto* step = new CMaskLayerStep();
        step->SetStatement(statement);
        AddStep(step);
    }
}

bool CMaskLayer::HoldsEtchAndChangeSteps() const {
    bool etch = false, change = false;
    for (const auto& step : steps) {
        const std::string name = step->GetName();
        etch = etch || EqualsNoCase(name, KEYWORD_ETCH);
        change = change || EqualsNoCase(name, KEYWORD_CHANGE_MATERIAL);
    }
    return etch && change;
}

void CMaskLayer::AddEtchSteps(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        auto* step = new CMaskLayerStep();
        // Each material gets a step of its own, because FindStep looks only at the first value of
        // an etch.
        step->SetStatement(new CCommandActionEtch(KEYWORD_ETCH + " " + word));
        AddStep(step);
    }
}

std::string CMaskLayer::FormatMaskThick(float defaultThickness) const {
    // Only a thickness below the limit counts as unset; one equal to it is written as it stands.
    // The stored field is not changed.
    const float value = thickness < UNSET_MASK_THICKNESS ? defaultThickness : thickness;
    return "mask_thick " + FormatReal(value) + " layer=" + std::to_string(layerNumber);
}

// Replaces the contents of `lines`, except that a layer without steps leaves them untouched. An
// action other than an insert control gives one line per parameter, each repeating the layer and
// material: depth=0.5 and angle=85 make two lines.
void CMaskLayer::GetControlLines(std::vector<std::string>& lines) const {
    if (steps.empty())
        return;
    lines.clear();
    for (const auto& step : steps) {
        CCommandBase* action = step->action.get();
        if (action == nullptr)
            continue;
        if (EqualsNoCase(action->GetName(), KEYWORD_INSERT_CONTROL)) {
            lines.push_back(action->Format(false));
            continue;
        }
        std::string layerText, material;
        int layer = 0;
        // The layer comes from the action's own parameter, not from layerNumber, so renumbering
        // the layer does not alter these lines. An action without a readable layer or a material
        // writes nothing.
        if (!action->GetValue<std::string>(layerText, "layer", 0) ||
            !ReadLeadingInt(layerText, layer) ||
            !action->GetValue<std::string>(material, "mater", 0) || material.empty())
            continue;
        const std::string head =
            action->GetName() + " layer=" + std::to_string(layer) + " mater=" + material;
        for (const char* key : {"depth", "angle"}) {
            std::string word;
            double value = 0.0;
            // Depth and angle must start with a number and are written again in float form; an
            // unreadable value drops its line.
            if (action->GetValue<std::string>(word, key, 0) && ReadLeadingNumber(word, value))
                lines.push_back(head + " " + key + "=" + FormatReal(static_cast<float>(value)) +
                                "\n");
        }
        for (const char* key : {"dopant", "conc"}) {
            std::string word;
            // Dopant and concentration are copied as text, so the presence of the parameter is
            // enough and its value is not checked as a number.
            if (action->FindParameter(key) >= 0) {
                action->GetValue<std::string>(word, key, 0);
                lines.push_back(head + " " + key + "=" + word + "\n");
            }
        }
    }
}

// Returns a pointer to a step the layer owns, valid until that step is removed, or null while the
// layer number is -1. The side given here is the key by which FindStep later recognises the
// insert.
CMaskLayerStep* CMaskLayer::CreateInsertStep(const std::string& side, const std::string& range,
                                             const std::string& spacingRatio,
                                             const std::string& polyline) {
    if (layerNumber == -1)
        return nullptr;
    auto control = std::make_unique<CCommandBase>();
    control->SetName(KEYWORD_INSERT_CONTROL);
    AddTextParameter(*control, "layer", std::to_string(layerNumber));
    const std::pair<const char*, const std::string*> optional[] = {{"side", &side},
                                                                   {"range", &range},
                                                                   {"spacing_ratio", &spacingRatio},
                                                                   {"polyline", &polyline}};
    for (const auto& [name, value] : optional)
        if (!value->empty())
            AddTextParameter(*control, name, *value);
    auto* step = new CMaskLayerStep();
    step->SetStatement(NewPlainInsert());
    step->SetActionStatement(control.release());
    AddStep(step);
    return step;
}

CMaskLayerStep* CMaskLayer::AddActionStep(const std::string& kind, const std::string& material,
                                          const std::string& fillingMaterial,
                                          const std::string& angle, const std::string& depth,
                                          const std::string& dopant,
                                          const std::string& concentration) {
    const bool etch = EqualsNoCase(kind, KEYWORD_ETCH);
    // Nothing is added for an unnumbered layer or for a kind other than etch and material change.
    if (layerNumber == -1 || (!etch && !EqualsNoCase(kind, KEYWORD_CHANGE_MATERIAL)))
        return nullptr;
    auto* step = new CMaskLayerStep();
    auto control = std::make_unique<CCommandBase>();
    if (etch) {
        step->SetStatement(new CCommandActionEtch(kind + " " + material));
        control->SetName(KEYWORD_ETCH_CONTROL);
    } else {
        step->SetStatement(
            new CCommandActionChangeMaterial(kind + " " + material + " /" + fillingMaterial));
        control->SetName(KEYWORD_CHANGE_MATERIAL_CONTROL);
    }
    AddTextParameter(*control, "layer", std::to_string(layerNumber));
    AddTextParameter(*control, "mater", material);
    std::vector<std::pair<const char*, const std::string*>> optional = {{"depth", &depth},
                                                                        {"angle", &angle}};
    // For an etch, the filling material, dopant and concentration arguments are ignored.
    if (!etch) {
        optional.push_back({"dopant", &dopant});
        optional.push_back({"conc", &concentration});
    }
    for (const auto& [name, value] : optional)
        if (!value->empty())
            AddTextParameter(*control, name, *value);
    // Layer and material are always present and count as two, so a third parameter means that at
    // least one option was given. With depth alone the count is 3 and the action is kept; with no
    // option the step has no action and GetControlLines skips it.
    if (control->GetParameterCount() >= 3)
        step->SetActionStatement(control.release());
    AddStep(step);
    return step;
}
