// One parameter of a deck statement (a name and values joined by a separator, a flag
// word, a bracketed list, an inline comment or a line break) and its list of text values.
#pragma once

#include "app/model/string_utils.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Zentri::Command {

// Token delimiters of a parameter text; the parameter's separator is added to them.
inline const std::string PARAMETER_DELIMITERS = " ,=(){}[]\t\n";

// Value classes of ClassifyValueText.
constexpr int VALUE_LETTERS = 1; // one or more ASCII letters
constexpr int VALUE_OTHER = 2;   // anything else
constexpr int VALUE_INTEGER = 3; // one or more decimal digits
constexpr int VALUE_NUMBER = 4;  // the number pattern (the empty text included)

// Parameter kinds.
constexpr int PARAMETER_COMMENT = 1;
constexpr int PARAMETER_LINE_BREAK = 2;
constexpr int PARAMETER_ORDINARY = 4;

// The class of a whole text, tested in the order integer, number, letters; else other.
int ClassifyValueText(const std::string& text);

// True when both texts are numbers holding at least one digit; only such pairs are
// compared by value (so "oxide" never equals "0", and "" never equals "0").
bool AreBothNumbers(const std::string& a, const std::string& b);

class IParameterValue {
public:
    virtual ~IParameterValue() = default;
    virtual int Count() const = 0;
    virtual int GetKind() const = 0;
    virtual void Add(const std::string& text) = 0;
    virtual const std::string& At(int index) const = 0;
    virtual int Find(const std::string& text) const = 0;
    virtual bool Set(const std::string& text, int index) = 0;
    virtual void Erase(int index) = 0;
    virtual void Clear() = 0;
    virtual int GetFirstValueType() const = 0;
    virtual IParameterValue* Clone() const = 0;
};

class CParameterValue : public IParameterValue {
public:
    CParameterValue() = default;
    CParameterValue(const CParameterValue& other) = default;
    CParameterValue& operator=(const CParameterValue& other) = default;

    int Count() const override { return static_cast<int>(values_.size()); }
    int GetKind() const override { return kind_; }
    void Add(const std::string& text) override { values_.push_back(text); }
    // The value at the index; a shared empty text when absent.
    const std::string& At(int index) const override;
    // Index of the first equal value, -1 when none. Two numbers compare by value,
    // anything else by identical text.
    int Find(const std::string& text) const override;
    // Grows the list to index + 1 values (new ones empty) when needed; false when the
    // index is negative or the growth fails.
    bool Set(const std::string& text, int index) override;
    void Erase(int index) override;
    void Clear() override {
        kind_ = 0;
        values_.clear();
    }
    int GetFirstValueType() const override;
    IParameterValue* Clone() const override { return new CParameterValue(*this); }

    bool Equals(const CParameterValue& other) const;

    // Reads the value at the index (int, float, double: the C-locale reading; text: the
    // first blank-delimited word). False when the index is out of range; true otherwise,
    // also when the text held no number and `out` stayed unchanged.
    template <typename T> bool GetValue(T& out, int index) const;
    // Like Set, with the value's text form (T = std::string or int).
    template <typename T> bool SetValue(const T& value, int index);

    const std::vector<std::string>& Values() const { return values_; }
    void SetKind(int kind) { kind_ = kind; }

private:
    std::vector<std::string> values_;
    int kind_ = 0;
};

class ICommandParameter {
public:
    virtual ~ICommandParameter() = default;
    virtual void Parse(const std::string& text) = 0;
    virtual int GetKind() const = 0;
    virtual void SetKind(int kind) = 0;
    virtual void Clear() = 0;
    virtual std::string GetValueText(int index) const = 0;
    virtual const std::string& GetValueRef(int index) const = 0;
    virtual void AddValue(const std::string& text) = 0;
    virtual bool SetValue(const std::string& text, int index) = 0;
    virtual int FindValue(const std::string& text) const = 0;
    virtual void EraseValue(int index) = 0;
    virtual std::string Format(bool pretty) const = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void Reset() = 0;
    virtual int GetOrder() const = 0;
    virtual void SetOrder(int order) = 0;
    virtual std::string GetSeparator() const = 0;
    virtual std::string ExtractSeparator(const std::string& text) const = 0;
    virtual IParameterValue* GetValues() = 0;
    virtual const IParameterValue* GetValues() const = 0;
    virtual void AddValueList(IParameterValue* list) = 0;
    virtual IParameterValue* GetValueList(int index) const = 0;
    virtual bool HasSeparator() const = 0;
    virtual void SetHasSeparator(bool flag) = 0;
    virtual int GetValueKind() const = 0;
    virtual int GetValueCount() const = 0;
    virtual int GetFirstValueType() const = 0;
    virtual bool Equals(const ICommandParameter* other) const = 0;
    virtual ICommandParameter* Clone() const = 0;
};

class CCommandParameter : public ICommandParameter {
public:
    CCommandParameter();
    // Parses the text; `separator` is the statement's separator character(s).
    CCommandParameter(const std::string& text, const std::string& separator);
    explicit CCommandParameter(const ICommandParameter* other);
    CCommandParameter(const CCommandParameter& other) : CCommandParameter(&other) {}
    CCommandParameter& operator=(const CCommandParameter& other);
    ~CCommandParameter() override;

    void Parse(const std::string& text) override;
    int GetKind() const override { return kind_; }
    void SetKind(int kind) override { kind_ = kind; }
    // Empties text, name and values; kind 4, separator " = ", has-separator, order -1;
    // deletes the extra value lists (the value array is kept).
    void Clear() override;
    std::string GetValueText(int index) const override;
    const std::string& GetValueRef(int index) const override { return values_.At(index); }
    void AddValue(const std::string& text) override { values_.Add(text); }
    bool SetValue(const std::string& text, int index) override;
    int FindValue(const std::string& text) const override;
    void EraseValue(int index) override;
    // pretty = false, or a comment: the source text. Otherwise name, separator (a blank
    // before "/") and the values: one trimmed value, or " [" v1 " " v2 " ... ]".
    std::string Format(bool pretty) const override;
    std::string GetName() const override { return name_; }
    // Clears the parameter, then sets the name.
    void SetName(const std::string& name) override;
    void Reset() override { Clear(); }
    int GetOrder() const override { return order_; }
    void SetOrder(int order) override { order_ = order; }
    std::string GetSeparator() const override { return separator_; }
    void SetSeparator(const std::string& separator) { separator_ = separator; }
    std::string ExtractSeparator(const std::string& text) const override;
    IParameterValue* GetValues() override { return &values_; }
    const IParameterValue* GetValues() const override { return &values_; }
    void AddValueList(IParameterValue* list) override;
    IParameterValue* GetValueList(int index) const override;
    bool HasSeparator() const override { return hasSeparator_; }
    void SetHasSeparator(bool flag) override { hasSeparator_ = flag; }
    int GetValueKind() const override { return values_.GetKind(); }
    int GetValueCount() const override { return values_.Count(); }
    int GetFirstValueType() const override { return values_.GetFirstValueType(); }
    // Same kind, identical name (letter case counts) and equal value lists.
    bool Equals(const ICommandParameter* other) const override;
    ICommandParameter* Clone() const override { return new CCommandParameter(this); }

    bool NotEquals(const ICommandParameter* other) const { return !Equals(other); }
    int GetValueListCount() const { return static_cast<int>(valueLists_.size()); }
    const std::vector<CParameterValue>& GetValueArray() const { return valueArray_; }
    std::vector<CParameterValue>& GetValueArray() { return valueArray_; }
    std::string GetText() const { return text_; }
    const std::vector<IParameterValue*>& GetValueLists() const { return valueLists_; }

    // Typed value access (int, float, double, std::string); false on any failure.
    template <typename T> bool GetValue(T& out, int index) const;
    template <typename T>
    requires(std::is_same_v<T, int> || std::is_same_v<T, std::string>) bool SetValue(const T& value,
                                                                                     int index);

private:
    void ClearValueLists();

    std::string text_;
    std::string name_;
    CParameterValue values_;
    std::vector<CParameterValue> valueArray_;
    bool hasSeparator_ = true;
    int order_ = -1;
    int kind_ = PARAMETER_ORDINARY;
    std::string separator_ = " = ";
    std::vector<IParameterValue*> valueLists_;
};

// Reads a value text as T: int, float and double by the C-locale reading, text as its
// first blank-delimited word; `out` keeps its value when nothing can be read.
template <typename T> void ReadValueText(const std::string& text, T& out) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                      std::is_same_v<T, std::string>,
                  "values are read as int, float, double or text");
    if constexpr (std::is_same_v<T, int>)
        StringToInt(text, out);
    else if constexpr (std::is_same_v<T, float>)
        StringToFloat(text, out);
    else if constexpr (std::is_same_v<T, double>)
        StringToDouble(text, out);
    else
        StringToWord(text, out);
}

// The text form in which a value is stored: text unchanged, numbers as a default
// output stream writes them.
inline std::string ValueToText(const std::string& value) {
    return StringToString(value);
}
inline std::string ValueToText(const char* value) {
    return CharsToString(value);
}
inline std::string ValueToText(int value) {
    return IntToString(value);
}
inline std::string ValueToText(double value) {
    return DoubleToString(value);
}

template <typename T> bool CParameterValue::GetValue(T& out, int index) const {
    if (index < 0 || index >= Count())
        return false;
    ReadValueText(values_[index], out);
    return true;
}

template <typename T> bool CParameterValue::SetValue(const T& value, int index) {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::string>,
                  "values are written from int or text");
    if constexpr (std::is_same_v<T, int>)
        return Set(IntToString(value), index);
    else
        return Set(StringToString(value), index);
}

template <typename T> bool CCommandParameter::GetValue(T& out, int index) const {
    try {
        return values_.GetValue(out, index);
    } catch (...) {
        return false;
    }
}

template <typename T>
requires(std::is_same_v<T, int> ||
         std::is_same_v<T, std::string>) bool CCommandParameter::SetValue(const T& value,
                                                                          int index) {
    try {
        return values_.SetValue(value, index);
    } catch (...) {
        return false;
    }
}

} // namespace Zentri::Command
