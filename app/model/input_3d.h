// The 3D process steps of a quasi-3D deck: each a deck statement whose class records
// its kind (deposition, implantation, include, diffusion, etch, structure output,
// interface label, any other line), the factory that makes a step from a deck line,
// the default steps and the owning step list.
#pragma once

#include "app/model/command_file.h"

#include <string>
#include <vector>

namespace Zentri::Command {

class C3DInput : public CCommandBase {
public:
    C3DInput() = default;
    // Parses the text as a plain statement.
    explicit C3DInput(const std::string& text) { CCommandBase::Parse(text); }
    C3DInput(const C3DInput& other) = default;
    C3DInput& operator=(const C3DInput& other) = default;

    C3DInput* Clone() const override { return new C3DInput(*this); }
    // Parses as a plain statement and always reports success.
    bool Parse(const std::string& text) override {
        CCommandBase::Parse(text);
        return true;
    }
    // Does nothing: a step keeps its name, parameters and text.
    void Reset() override {}
    // The statement text, wrapped at 80 columns with " &&".
    virtual std::string GetDeckText() { return Format(true); }
};

// One kind of step. `Wrapped` kinds (the other lines) write their deck text wrapped
// and always report a successful parse; the named kinds write one line and report the
// parse result.
template <typename Kind, bool Wrapped> class C3DInputKind : public C3DInput {
public:
    C3DInputKind() = default;
    explicit C3DInputKind(const std::string& text) : C3DInput(text) {}

    C3DInput* Clone() const override { return new Kind(static_cast<const Kind&>(*this)); }
    bool Parse(const std::string& text) override {
        const bool parsed = CCommandBase::Parse(text);
        return Wrapped || parsed;
    }
    std::string GetDeckText() override { return Format(Wrapped); }
};

class C3DInputDeposit final : public C3DInputKind<C3DInputDeposit, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputImplant final : public C3DInputKind<C3DInputImplant, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputInclude final : public C3DInputKind<C3DInputInclude, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputDiffuse final : public C3DInputKind<C3DInputDiffuse, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputEtch final : public C3DInputKind<C3DInputEtch, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputStruct final : public C3DInputKind<C3DInputStruct, false> {
public:
    using C3DInputKind::C3DInputKind;
};
// Made only by the step editor; an "interface_label" deck line becomes a C3DInputOther.
class C3DInputInterfaceLabel final : public C3DInputKind<C3DInputInterfaceLabel, false> {
public:
    using C3DInputKind::C3DInputKind;
};
class C3DInputOther final : public C3DInputKind<C3DInputOther, true> {
public:
    using C3DInputKind::C3DInputKind;
};

// A new step of the kind that the text's lower-cased beginning selects ("deposit",
// "implant", "include", "diffuse", "etch", "struct"; anything else, also a text with
// leading blanks, an other step). The caller owns it.
C3DInput* Create3DInput(const std::string& text);

// An owning list of steps, with the deck file carried along and the flag that puts the
// steps before (non-zero) or after (0) their layer's mask include line.
struct C3DInputList {
    std::vector<C3DInput*> steps;
    CCommandFile file;
    int beforeMaskStep = 0;

    C3DInputList() = default;
    // Clones every non-null step.
    C3DInputList(const C3DInputList& other);
    C3DInputList& operator=(const C3DInputList& other);
    C3DInputList(C3DInputList&& other) noexcept;
    C3DInputList& operator=(C3DInputList&& other) noexcept;
    ~C3DInputList() { Clear(); }

    // Deletes every step and empties the list.
    void Clear();

private:
    void CloneSteps(const C3DInputList& other);
};

// Appends the four default steps: "mode quasi3d", "3d_mesh inf=geo",
// "#restart file=xxxx.str" and "init".
void AddDefault3DInputs(C3DInputList& list);

} // namespace Zentri::Command
