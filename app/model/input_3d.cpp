/*
 * Turns deck lines into step objects and looks after their lifetime in a list of raw pointers. The
 * factory allocates a step of the kind that the text selects, and the list that takes it must
 * delete it, in Clear or on destruction. Copying goes through the virtual Clone, so a step keeps
 * its kind; moving hands the pointers over and leaves the source empty.
 */
#include "app/model/input_3d.h"

#include <array>
#include <utility>

namespace Zentri::Command {

C3DInput* Create3DInput(const std::string& text) {
    // Lower-cased for the keyword tests alone; the step gets the text as written. A prefix is
    // enough, so "Structure" also gives a C3DInputStruct.
    const std::string lower = ToLower(text);
    if (StartsWith(lower, "deposit"))
        return new C3DInputDeposit(text);
    if (StartsWith(lower, "implant"))
        return new C3DInputImplant(text);
    if (StartsWith(lower, "include"))
        return new C3DInputInclude(text);
    if (StartsWith(lower, "diffuse"))
        return new C3DInputDiffuse(text);
    if (StartsWith(lower, "etch"))
        return new C3DInputEtch(text);
    if (StartsWith(lower, "struct"))
        return new C3DInputStruct(text);
    return new C3DInputOther(text);
}

void AddDefault3DInputs(C3DInputList& list) {
    // None of these begins with a tested keyword, so all four become C3DInputOther steps.
    static const std::array<const char*, 4> defaults = {"mode quasi3d", "3d_mesh inf=geo",
                                                        "#restart file=xxxx.str", "init"};
    for (const char* text : defaults)
        list.steps.push_back(Create3DInput(ToLower(text)));
}

C3DInputList::C3DInputList(const C3DInputList& other)
    : file(other.file), beforeMaskStep(other.beforeMaskStep) {
    CloneSteps(other);
}

C3DInputList& C3DInputList::operator=(const C3DInputList& other) {
    // Without this test Clear would delete the very steps that are to be cloned.
    if (this != &other) {
        file = other.file;
        beforeMaskStep = other.beforeMaskStep;
        Clear();
        CloneSteps(other);
    }
    return *this;
}

C3DInputList::C3DInputList(C3DInputList&& other) noexcept
    : steps(std::move(other.steps)), file(std::move(other.file)),
      beforeMaskStep(other.beforeMaskStep) {
    // Both lists would delete the same steps if a pointer stayed behind here.
    other.steps.clear();
}

C3DInputList& C3DInputList::operator=(C3DInputList&& other) noexcept {
    if (this != &other) {
        Clear();
        steps = std::move(other.steps);
        other.steps.clear();
        file = std::move(other.file);
        beforeMaskStep = other.beforeMaskStep;
    }
    return *this;
}

void C3DInputList::Clear() {
    for (C3DInput* step : steps)
        delete step;
    steps.clear();
}

void C3DInputList::CloneSteps(const C3DInputList& other) {
    for (const C3DInput* step : other.steps) {
        // Null entries are dropped, so later steps can stand at a lower index in the copy.
        if (step)
            steps.push_back(step->Clone());
    }
}

} // namespace Zentri::Command
