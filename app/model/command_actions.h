// The material actions of a mask layer, which do not follow the name=value grammar:
// "etch" followed by the materials to etch away, "change_material" followed by
// materials and, each prefixed by "/", the materials that fill their place; and the
// etch statement of a mask deck read without its segment option.
#pragma once

#include "app/model/command_base.h"

#include <string>

// "change_material a b /c /d": one parameter per replaced material, named after it,
// with its filling material as first value and "/" as separator.
class CCommandActionChangeMaterial : public Zentri::Command::CCommandBase {
public:
    CCommandActionChangeMaterial() = default;
    explicit CCommandActionChangeMaterial(const std::string& text);
    explicit CCommandActionChangeMaterial(const Zentri::Command::CCommandBase& other)
        : CCommandBase(other) {}
    CCommandActionChangeMaterial(const CCommandActionChangeMaterial& other) : CCommandBase(other) {}
    CCommandActionChangeMaterial& operator=(const CCommandActionChangeMaterial&) = default;

    CCommandActionChangeMaterial* Clone() const override;
    // Appends the parameters of the text to those already held; keeps the statement
    // modified. False for an empty text or one without a token.
    bool Parse(const std::string& text) override;
    // "change_material a   b   /c   /d": each material followed by three blanks, then
    // the filling materials, three blanks between them.
    virtual std::string GetActionText();
};

// "etch InP GaAs": one flag parameter per material.
class CCommandActionEtch : public Zentri::Command::CCommandBase {
public:
    CCommandActionEtch() = default;
    explicit CCommandActionEtch(const std::string& text);
    explicit CCommandActionEtch(const Zentri::Command::CCommandBase& other) : CCommandBase(other) {}
    CCommandActionEtch(const CCommandActionEtch& other) : CCommandBase(other) {}
    CCommandActionEtch& operator=(const CCommandActionEtch&) = default;

    CCommandActionEtch* Clone() const override;
    bool Parse(const std::string& text) override;
    // Appends a copy of every parameter of `other` whose name this statement lacks.
    void MergeParameters(const Zentri::Command::CCommandBase& other);
};

// An etch statement of a mask deck, parsed without its "segm" option.
class CCommandEtch : public Zentri::Command::CCommandBase {
public:
    CCommandEtch() = default;
    explicit CCommandEtch(const std::string& text);
    explicit CCommandEtch(const Zentri::Command::CCommandBase& other) : CCommandBase(other) {}
    CCommandEtch(const CCommandEtch& other) : CCommandBase(other) {}
    CCommandEtch& operator=(const CCommandEtch&) = default;

    CCommandEtch* Clone() const override;
    // Parses the text cut before its first "segm".
    bool Parse(const std::string& text) override;
};
