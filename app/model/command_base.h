// One deck statement: a keyword followed by ordered, named parameters, or a comment
// line. The statement keeps the text it was parsed from and writes that text back
// unchanged while its content is unchanged; once changed it rebuilds its text from its
// name and parameters, optionally wrapping long lines with " &&".
#pragma once

#include "app/model/command_parameter.h"

#include <array>
#include <string>
#include <vector>

namespace Zentri::Command {

// Token delimiters of a statement text; the statement's separator is added to them.
inline const std::string STATEMENT_SEPARATORS = " ,\t\r\n&";
inline const std::array<std::string, 1> COMMENT_MARKERS = {"#"};
// Ends a line whose statement continues on the next line.
inline const std::string CONTINUATION_MARK = "&&";

// Statement kinds.
constexpr int STATEMENT_ORDINARY = 1;
constexpr int STATEMENT_COMMENT = 2;
constexpr int STATEMENT_BLANK = 3;

// Column at which a wrapped statement starts a new line.
constexpr std::size_t WRAP_COLUMN = 80;

// True when the text, leading blanks skipped, begins with one of the characters of
// `markers`; `out` then receives the text without its first character. `text` and
// `out` may be the same object.
bool IsCommentText(const std::string& text, std::string& out, const std::string& markers);

class CCommandBase : public std::vector<ICommandParameter*> {
public:
    using ParameterList = std::vector<ICommandParameter*>;

    CCommandBase();
    CCommandBase(const std::string& text, const std::string& separator);
    CCommandBase(const CCommandBase& other);
    CCommandBase& operator=(const CCommandBase& other);
    virtual ~CCommandBase();

    // Becomes a copy of `other` (kind, name, text, modified state, copied parameters;
    // separator and comment markers stay at their defaults).
    virtual CCommandBase& CopyFrom(const CCommandBase& other);
    virtual CCommandBase* Clone() const;
    // Parses a statement text into name and parameters; false when the text is empty
    // or holds no token. A successful parse marks the statement unmodified.
    virtual bool Parse(const std::string& text);
    virtual int GetKind() const { return kind_; }
    virtual void SetKind(int kind) { kind_ = kind; }
    // Appends the parameter (the statement becomes its owner) and marks the statement
    // modified.
    virtual void AddParameter(ICommandParameter* parameter);
    // Appends a parameter parsed from the text with this statement's separator.
    virtual void AddParameter(const std::string& text);
    // The statement text: the source text while the content is unchanged; else the
    // name, a blank and each parameter followed by a blank (inline comments last).
    // Without parameters: the source text, or the name and a blank when the statement
    // was named in code or renamed after parsing.
    // With `wrap`, a parameter that would make the line 80 characters or longer starts
    // a new line after " &&". Reorders the parameter list by their order numbers.
    virtual std::string Format(bool wrap = false);
    // The parameters' text without the name (sorted by order, not renumbered).
    virtual std::string FormatParameters(bool wrap = false);
    virtual void Reset();
    // Deletes every parameter; the modified state is left as it is.
    virtual void ClearParameters();
    virtual std::string GetName() const { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }
    // Index of the first parameter whose name equals `name` ignoring letter case; -1
    // when none (an empty name never matches).
    virtual int FindParameter(const std::string& name) const;
    virtual iterator FindParameterIt(const std::string& name);
    virtual unsigned GetParameterCount() const { return static_cast<unsigned>(size()); }
    virtual std::string GetParameterNameAt(int index) const;
    // The pretty form of the parameter at the index; empty when absent.
    virtual std::string GetParameterTextAt(int index) const;
    virtual std::string GetParameterText(const std::string& name) const;
    virtual bool SetParameterOrder(const std::string& name, int order);

    // The parameter at the index; null when out of range.
    ICommandParameter* GetParameter(int index) const;
    // Removes the entry without deleting it (the caller becomes its owner); marks the
    // statement modified; returns the position that now follows.
    iterator RemoveParameter(iterator position);
    // The inline-comment step of parsing: adds the comment running from `position` to
    // the next line feed and a line-break parameter; returns the index of the first
    // token beyond that line feed, or -1 when parsing must end.
    int TakeInlineComment(const std::string& text, const std::vector<std::string>& tokens,
                          std::size_t position, std::size_t index);

    // True when the written text must be rebuilt: the statement was marked modified, or
    // its name, kind or parameters differ from what its last parse produced.
    bool IsModified() const;
    void SetModified(bool modified) { modified_ = modified; }
    // The text the statement was made from.
    const std::string& GetSourceText() const { return text_; }
    const std::string& GetSeparator() const { return separator_; }
    const std::vector<std::string>& GetCommentMarkers() const { return commentMarkers_; }

    // Reads value `valueIndex` of the parameter named `name` (int, float, double, text:
    // its first word); false when there is no such parameter or value.
    template <typename T> bool GetValue(T& out, const std::string& name, int valueIndex) const;
    // Reads the first word of value `valueIndex` of the parameter at `parameterIndex`:
    // false when there is no such parameter; true otherwise (a number that cannot be
    // read leaves `out` unchanged; a missing value reads as the empty word).
    template <typename T> bool GetValueAt(T& out, int parameterIndex, int valueIndex) const;
    std::string GetValueTextAt(int parameterIndex, int valueIndex) const;
    // Sets value `valueIndex` of the parameter named `name` (growing its value list);
    // false when there is no such parameter. The change shows in the written text.
    template <typename T>
    bool SetValue(const std::string& name, const T& value, int valueIndex = 0);
    // Appends a parameter named `name` with the text form of `value` as its one value.
    template <typename T>
    void AddParameter(const std::string& name, const T& value, const std::string& separator,
                      bool hasSeparator);
    void AddIntParameter(const std::string& name, int value, const std::string& separator,
                         bool hasSeparator) {
        AddParameter(name, value, separator, hasSeparator);
    }
    void AddRealParameter(const std::string& name, double value, const std::string& separator,
                          bool hasSeparator) {
        AddParameter(name, value, separator, hasSeparator);
    }
    void AddTextParameter(const std::string& name, const std::string& value,
                          const std::string& separator, bool hasSeparator) {
        AddParameter(name, value, separator, hasSeparator);
    }

protected:
    // The token loop of parsing, from token 1 on. In action mode the statement's
    // separator is no delimiter, and a token followed by an inline comment that ends the
    // text is joined with the comment token when a separator lies between them.
    void ParseTokens(const std::vector<std::string>& tokens, bool actionMode);
    // Sorts the parameter list by order: ordered ones first (ascending), then those
    // without an order, null entries last; equal orders keep their relative order.
    void SortParameters();
    // Appends the parameters' pretty forms to `result` (Format's joining rule).
    void AppendParameters(std::string& result, bool wrap) const;
    void CopyContent(const CCommandBase& other);
    // A text that changes whenever the name, the kind or a parameter changes.
    std::string ContentSignature() const;
    // True when the statement was parsed and its content differs from the parse's.
    bool ChangedSinceParse() const;
    void MarkParsed();

    std::string separator_ = "=";
    std::string name_;
    int kind_ = STATEMENT_ORDINARY;
    std::string text_;
    bool modified_ = true;
    std::vector<std::string> commentMarkers_;

private:
    std::string parsedSignature_;
};

template <typename T>
bool CCommandBase::GetValue(T& out, const std::string& name, int valueIndex) const {
    const ICommandParameter* parameter = GetParameter(FindParameter(name));
    if (!parameter || valueIndex < 0 || valueIndex >= parameter->GetValueCount())
        return false;
    ReadValueText(parameter->GetValueRef(valueIndex), out);
    return true;
}

template <typename T>
bool CCommandBase::GetValueAt(T& out, int parameterIndex, int valueIndex) const {
    const ICommandParameter* parameter = GetParameter(parameterIndex);
    if (!parameter)
        return false;
    const std::string word = parameter->GetValueText(valueIndex);
    if constexpr (std::is_same_v<T, std::string>)
        out = word;
    else
        ReadValueText(word, out);
    return true;
}

template <typename T>
bool CCommandBase::SetValue(const std::string& name, const T& value, int valueIndex) {
    ICommandParameter* parameter = GetParameter(FindParameter(name));
    if (!parameter)
        return false;
    try {
        return parameter->SetValue(ValueToText(value), valueIndex);
    } catch (...) {
        return false;
    }
}

template <typename T>
void CCommandBase::AddParameter(const std::string& name, const T& value,
                                const std::string& separator, bool hasSeparator) {
    auto* parameter = new CCommandParameter();
    parameter->SetName(name);
    parameter->AddValue(ValueToText(value));
    parameter->SetSeparator(separator);
    parameter->SetHasSeparator(hasSeparator);
    push_back(parameter);
}

} // namespace Zentri::Command
