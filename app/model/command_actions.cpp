/*
 * Parses and writes action statements whose parameters are bare words rather than name and value
 * pairs. ParseActionHead deals with empty text and comment lines and sets the name; the action's
 * own Parse then adds the parameters. These parses neither clear earlier parameters nor call
 * MarkParsed, so they do not mark the statement unmodified. CCommandEtch instead hands a shortened
 * text to the base class parse.
 */
#include "app/model/command_actions.h"

#include "app/model/program_constants.h"

#include <utility>
#include <vector>

using namespace Zentri::Command;

namespace {

// The beginning that both action parses share: an empty text fails, the text is kept,
// a comment line becomes one comment parameter, and otherwise the name is the first
// token between statement separators (none fails). `done` tells that the parse ended
// there with `result`; else `tokens` holds the tokens for the rest of the parse.
struct ActionHead {
    bool done = true;
    bool result = false;
    std::vector<std::string> tokens;
};

ActionHead ParseActionHead(CCommandBase& statement, std::string& sourceText,
                           const std::string& text) {
    if (text.empty())
        return {};
    sourceText = text;
    std::string rest;
    if (IsCommentText(text, rest, "#")) {
        statement.SetKind(STATEMENT_COMMENT);
        statement.AddParameter(text);
        return {true, true, {}};
    }
    statement.SetKind(STATEMENT_ORDINARY);
    std::vector<std::string> tokens = SplitString(text, STATEMENT_SEPARATORS);
    if (tokens.empty())
        return {};
    statement.SetName(tokens.front());
    return {false, true, std::move(tokens)};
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
    const ActionHead head = ParseActionHead(*this, text_, text);
    if (head.done)
        return head.result;
    if (!EqualsNoCase(name_, KEYWORD_CHANGE_MATERIAL))
        return true;

    const std::vector<std::string> words = SplitString(text, " /");
    const std::size_t n = words.size();
    // The name plus as many fillings as materials makes an odd count. "change_material a b /c /d"
    // gives 5 words and m = 2: words 1 and 2 become parameters, then word 3 (c) fills a and word 4
    // (d) fills b. With other counts no parameter is added.
    if (n >= 3 && n % 2 == 1) {
        SetName(words.front());
        const std::size_t m = (n - 1) / 2;
        for (std::size_t k = 1; k <= m; ++k) {
            auto* parameter = new CCommandParameter();
            parameter->SetName(words[k]);
            AddParameter(parameter);
        }
        for (std::size_t k = m + 1; k < n; ++k) {
            // Holds only when the statement had no parameters before this parse; otherwise the new
            // materials are added without fillings.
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
    // Parameters without an order keep their sequence, so materials and fillings are both written
    // in the sorted order and still pair up by position.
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
        // The first filling needs no blanks before it, as the last material name already ended
        // with three.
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
    const ActionHead head = ParseActionHead(*this, text_, text);
    if (head.done)
        return head.result;
    // Token 0 is the name; ParseTokens starts at token 1 and looks the tokens up in text_, which
    // ParseActionHead has set.
    if (head.tokens.size() > 1)
        ParseTokens(head.tokens, true);
    return true;
}

void CCommandActionEtch::MergeParameters(const CCommandBase& other) {
    for (const ICommandParameter* parameter : other) {
        if (!parameter)
            continue;
        // Names match without regard to case, so "inp" is not added beside "InP". A parameter with
        // an empty name is never found and is therefore copied.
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
    // Without "segm" the search gives npos and the whole text is parsed. A text that starts with
    // it becomes empty, and the base parse then returns false and leaves the statement as it was.
    return CCommandBase::Parse(text.substr(0, text.find("segm")));
}
