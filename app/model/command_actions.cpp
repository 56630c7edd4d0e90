#include "app/model/command_actions.h"

#include "app/model/program_constants.h"

using namespace Zentri::Command;

namespace {

// The steps that both action parses share: an empty text fails, the text is kept, and a
// comment line becomes one comment parameter. Returns true when the parse is complete.
bool ParseActionComment(CCommandBase& statement, const std::string& text) {
    std::string rest;
    if (!IsCommentText(text, rest, "#"))
        return false;
    statement.SetKind(STATEMENT_COMMENT);
    statement.AddParameter(text);
    return true;
}

} // namespace

// ---- CCommandActionChangeMaterial ----

CCommandActionChangeMaterial::CCommandActionChangeMaterial(const std::string& text) {
    CCommandActionChangeMaterial::Parse(text);
}

CCommandActionChangeMaterial* CCommandActionChangeMaterial::Clone() const {
    return new CCommandActionChangeMaterial(*this);
}

bool CCommandActionChangeMaterial::Parse(const std::string& text) {
    if (text.empty())
        return false;
    text_ = text;
    if (ParseActionComment(*this, text))
        return true;
    kind_ = STATEMENT_ORDINARY;
    const std::vector<std::string> tokens = SplitString(text, STATEMENT_SEPARATORS);
    if (tokens.empty())
        return false;
    name_ = tokens.front();
    if (!EqualsNoCase(name_, KEYWORD_CHANGE_MATERIAL))
        return true;

    const std::vector<std::string> words = SplitString(text, " /");
    const std::size_t n = words.size();
    if (n >= 3 && n % 2 == 1) {
        SetName(words.front());
        const std::size_t m = (n - 1) / 2;
        for (std::size_t k = 1; k <= m; ++k) {
            auto* parameter = new CCommandParameter();
            parameter->SetName(words[k]);
            AddParameter(parameter);
        }
        for (std::size_t k = m + 1; k < n; ++k) {
            if (size() == m)
                SetValue<std::string>(words[k - m], words[k], 0);
        }
    }
    for (ICommandParameter* parameter : *this) {
        if (auto* concrete = dynamic_cast<CCommandParameter*>(parameter))
            concrete->SetSeparator("/");
    }
    return true;
}

std::string CCommandActionChangeMaterial::GetActionText() {
    if (empty())
        return text_;
    SortParameters();
    std::string result = kind_ == STATEMENT_ORDINARY ? name_ + " " : std::string();
    if (!EqualsNoCase(name_, KEYWORD_CHANGE_MATERIAL))
        return result;
    for (const ICommandParameter* parameter : *this) {
        if (parameter)
            result += parameter->GetName() + "   ";
    }
    for (std::size_t i = 0; i < size(); ++i) {
        const ICommandParameter* parameter = (*this)[i];
        if (!parameter || parameter->GetValueCount() < 1)
            continue;
        if (i != 0)
            result += "   ";
        result += "/" + parameter->GetValueText(0);
    }
    return result;
}

// ---- CCommandActionEtch ----

CCommandActionEtch::CCommandActionEtch(const std::string& text) {
    CCommandActionEtch::Parse(text);
}

CCommandActionEtch* CCommandActionEtch::Clone() const {
    return new CCommandActionEtch(*this);
}

bool CCommandActionEtch::Parse(const std::string& text) {
    if (text.empty())
        return false;
    text_ = text;
    if (ParseActionComment(*this, text))
        return true;
    kind_ = STATEMENT_ORDINARY;
    const std::vector<std::string> tokens = SplitString(text, STATEMENT_SEPARATORS);
    if (tokens.empty())
        return false;
    name_ = tokens.front();
    if (tokens.size() > 1)
        ParseTokens(tokens, true);
    return true;
}

void CCommandActionEtch::MergeParameters(const CCommandBase& other) {
    for (const ICommandParameter* parameter : other) {
        if (!parameter)
            continue;
        if (FindParameter(parameter->GetName()) < 0)
            AddParameter(new CCommandParameter(parameter));
        modified_ = true;
    }
}

// ---- CCommandEtch ----

CCommandEtch::CCommandEtch(const std::string& text) {
    CCommandEtch::Parse(text);
}

CCommandEtch* CCommandEtch::Clone() const {
    return new CCommandEtch(*this);
}

bool CCommandEtch::Parse(const std::string& text) {
    return CCommandBase::Parse(text.substr(0, text.find("segm")));
}
