/*
 * Splits the text of one parameter into a name, a separator and values, and builds text from them
 * again. Parse sorts out comments and line breaks first and cuts the rest into tokens; Format
 * either returns the kept source text or joins name, separator and values anew. The values live in
 * a CParameterValue, whose search and comparison treat two numeric texts as numbers and other
 * pairs as plain text. Further value lists hang on the parameter as owned pointers, so copying
 * duplicates them and clearing deletes them.
 */
#include "app/model/command_parameter.h"

#include "app/model/command_base.h"

#include <cfloat>
#include <cmath>

namespace Zentri::Command {

namespace {

// At returns a reference, so the empty result for a bad index needs an object that outlives the
// call.
const std::string EMPTY_TEXT;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Empty text fails on purpose; otherwise it would pass as a run of digits and be classed as an
// integer.
template <typename Predicate> bool AllOf(const std::string& text, Predicate predicate) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!predicate(c))
            return false;
    }
    return true;
}

// The number reading used by value comparisons: starts from 0.0.
double ReadDouble(const std::string& text) {
    double value = 0.0;
    StringToDouble(text, value);
    return value;
}

// The tolerance is the smallest normal double, so this is practically exact equality: "1" and
// "1.0" match, "0.1" and "0.1000001" do not.
bool SameNumber(const std::string& a, const std::string& b) {
    return std::fabs(ReadDouble(a) - ReadDouble(b)) < DBL_MIN;
}

} // namespace

int ClassifyValueText(const std::string& text) {
    if (AllOf(text, IsDigit))
        return VALUE_INTEGER;
    if (IsNumber(text))
        return VALUE_NUMBER;
    if (AllOf(text, IsLetter))
        return VALUE_LETTERS;
    return VALUE_OTHER;
}

// Demands at least one digit in each text, so a digitless text that IsNumber might accept is still
// compared as text.
bool AreBothNumbers(const std::string& a, const std::string& b) {
    auto isNumeric = [](const std::string& text) {
        const int kind = ClassifyValueText(text);
        return (kind == VALUE_INTEGER || kind == VALUE_NUMBER) &&
               text.find_first_of("0123456789") != std::string::npos;
    };
    return isNumeric(a) && isNumeric(b);
}

// ---- CParameterValue ----

const std::string& CParameterValue::At(int index) const {
    if (index < 0 || index >= Count())
        return EMPTY_TEXT;
    return values_[index];
}

int CParameterValue::Find(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& value = values_[i];
        const bool match = AreBothNumbers(text, value) ? SameNumber(text, value) : value == text;
        if (match)
            return i;
    }
    return -1;
}

// Writing past the end fills the gap with empty values: index 2 on a list of one value leaves
// three, the middle one empty. The negative check must come before the cast, which would turn -1
// into a huge size.
bool CParameterValue::Set(const std::string& text, int index) {
    if (index < 0)
        return false;
    try {
        if (static_cast<std::size_t>(index) >= values_.size())
            values_.resize(static_cast<std::size_t>(index) + 1);
    } catch (const std::exception&) {
        return false;
    }
    values_[index] = text;
    return true;
}

void CParameterValue::Erase(int index) {
    if (index >= 0 && index < Count())
        values_.erase(values_.begin() + index);
}

int CParameterValue::GetFirstValueType() const {
    return values_.empty() ? 0 : ClassifyValueText(values_.front());
}

bool CParameterValue::Equals(const CParameterValue& other) const {
    if (Count() != other.Count() || kind_ != other.kind_)
        return false;
    try {
        for (int i = 0; i < Count(); ++i) {
            std::string mine, theirs;
            if (!GetValue(mine, i) || !other.GetValue(theirs, i))
                return false;
            const bool equal =
                AreBothNumbers(mine, theirs) ? SameNumber(mine, theirs) : mine == theirs;
            if (!equal)
                return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

// ---- CCommandParameter ----

CCommandParameter::CCommandParameter() {
    Clear();
}

CCommandParameter::CCommandParameter(const std::string& text, const std::string& separator) {
    Clear();
    separator_ = separator;
    Parse(text);
}

// Copies through the interface, so other implementations can be a source too; the source text and
// the value array are taken only from a CCommandParameter. The value lists are duplicated because
// each parameter deletes its own.
CCommandParameter::CCommandParameter(const ICommandParameter* other) {
    Clear();
    if (!other)
        return;
    hasSeparator_ = other->HasSeparator();
    if (auto* concrete = dynamic_cast<const CCommandParameter*>(other))
        valueArray_ = concrete->valueArray_;
    order_ = other->GetOrder();
    kind_ = other->GetKind();
    const IParameterValue* sourceValues = other->GetValues();
    values_.SetKind(sourceValues->GetKind());
    for (int i = 0; i < sourceValues->Count(); ++i)
        values_.Add(sourceValues->At(i));
    if (auto* concrete = dynamic_cast<const CCommandParameter*>(other))
        text_ = concrete->text_;
    name_ = other->GetName();
    separator_ = other->GetSeparator();
    for (int i = 0; IParameterValue* list = other->GetValueList(i); ++i) {
        auto* copy = new CParameterValue();
        copy->SetKind(list->GetKind());
        for (int v = 0; v < list->Count(); ++v)
            copy->Add(list->At(v));
        valueLists_.push_back(copy);
    }
}

// Builds the full copy first and then swaps, so an exception while copying leaves this object as
// it was. The old value lists go to the temporary, whose destructor deletes them.
CCommandParameter& CCommandParameter::operator=(const CCommandParameter& other) {
    if (this != &other) {
        CCommandParameter copy(&other);
        std::swap(text_, copy.text_);
        std::swap(name_, copy.name_);
        std::swap(values_, copy.values_);
        std::swap(valueArray_, copy.valueArray_);
        std::swap(hasSeparator_, copy.hasSeparator_);
        std::swap(order_, copy.order_);
        std::swap(kind_, copy.kind_);
        std::swap(separator_, copy.separator_);
        std::swap(valueLists_, copy.valueLists_);
    }
    return *this;
}

CCommandParameter::~CCommandParameter() {
    ClearValueLists();
}

void CCommandParameter::ClearValueLists() {
    for (IParameterValue* list : valueLists_)
        delete list;
    valueLists_.clear();
}

void CCommandParameter::Clear() {
    text_.clear();
    name_.clear();
    values_.Clear();
    kind_ = PARAMETER_ORDINARY;
    separator_ = " = ";
    hasSeparator_ = true;
    order_ = -1;
    ClearValueLists();
}

// Adds to the values already held and does not clear them, so it expects a freshly cleared
// parameter. The separator set beforehand serves as a delimiter and is then replaced by the one
// found in the text: "w=5" with "=" gives name "w", separator "=" and value "5".
void CCommandParameter::Parse(const std::string& text) {
    if (text.empty())
        return;
    std::string ignored;
    if (IsCommentText(Trim(text), ignored, "#")) {
        kind_ = PARAMETER_COMMENT;
        text_ = text;
        return;
    }
    if (text.front() == '\n') {
        kind_ = PARAMETER_LINE_BREAK;
        text_ = text;
        return;
    }
    text_ = text;
    const std::vector<std::string> tokens = SplitString(text, PARAMETER_DELIMITERS + separator_);
    if (tokens.empty())
        return;
    kind_ = PARAMETER_ORDINARY;
    name_ = tokens.front();
    // A lone token is stored both as name and as value; with the separator flag off, the pretty
    // form writes only the value, so the word does not appear twice.
    if (tokens.size() == 1) {
        values_.Add(tokens.front());
        hasSeparator_ = false;
        return;
    }
    hasSeparator_ = true;
    separator_ = ExtractSeparator(text);
    for (std::size_t i = 1; i < tokens.size(); ++i)
        values_.Add(tokens[i]);
}

std::string CCommandParameter::GetValueText(int index) const {
    std::string word;
    StringToWord(values_.At(index), word);
    return word;
}

bool CCommandParameter::SetValue(const std::string& text, int index) {
    try {
        return values_.Set(text, index);
    } catch (...) {
        return false;
    }
}

int CCommandParameter::FindValue(const std::string& text) const {
    try {
        return values_.Find(text);
    } catch (...) {
        return -1;
    }
}

void CCommandParameter::EraseValue(int index) {
    try {
        values_.Erase(index);
    } catch (...) {
    }
}

// SetValue and EraseValue leave the source text alone, so only the pretty form shows changed
// values. For example, name "w", separator "=" and value "5" give "w=5", while values "1" and "2"
// give "w= [1 2 ]".
std::string CCommandParameter::Format(bool pretty) const {
    if (!pretty || kind_ == PARAMETER_COMMENT || kind_ == 3)
        return text_;
    std::string result;
    if (hasSeparator_) {
        result = name_;
        if (!name_.empty())
            result += (separator_ == "/" ? " " : "") + separator_;
    }
    const std::vector<std::string>& values = values_.Values();
    if (values.size() == 1) {
        const std::string value = Trim(values.front());
        // An empty value drops the whole parameter from the pretty form, its name included; the
        // same holds for one empty entry among several.
        if (value.empty())
            return {};
        result += value;
    } else if (values.size() > 1) {
        result += " [";
        for (const std::string& value : values) {
            if (value.empty())
                return {};
            result += value + " ";
        }
        result += "]";
    }
    return result;
}

// Resets values, separator, order and kind as well, so the name has to be set before everything
// else; calling this to rename a filled parameter loses its content.
void CCommandParameter::SetName(const std::string& name) {
    Clear();
    name_ = name;
}

std::string CCommandParameter::ExtractSeparator(const std::string& text) const {
    if (text.empty())
        return "=";
    // Whichever of the two characters comes first wins, so "a/b=c" yields "/".
    const std::size_t position = text.find_first_of("=/");
    return position == std::string::npos ? std::string() : text.substr(position, 1);
}

// Takes ownership of the list. Null is never stored, which lets callers walk GetValueList from 0
// until it returns null, as the copying constructor does.
void CCommandParameter::AddValueList(IParameterValue* list) {
    if (list)
        valueLists_.push_back(list);
}

IParameterValue* CCommandParameter::GetValueList(int index) const {
    if (index < 0 || index >= GetValueListCount())
        return nullptr;
    return valueLists_[index];
}

// Separator, order, source text and the additional value lists do not count. Values held in a
// class other than CParameterValue compare as unequal.
bool CCommandParameter::Equals(const ICommandParameter* other) const {
    if (!other || kind_ != other->GetKind() || name_ != other->GetName())
        return false;
    const auto* otherValues = dynamic_cast<const CParameterValue*>(other->GetValues());
    return otherValues && values_.Equals(*otherValues);
}

} // namespace Zentri::Command
