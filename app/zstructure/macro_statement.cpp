/*
 * Splits a macro's call line into tokens and derives from them the parameters, the variable count
 * and the final name. The getters rely on fixed positions: keyword, then triples of key, "=" and
 * value, the first triple holding the name. Tokenize and the removals must therefore run before
 * Complete, which copies the tokens into the parameters.
 */
#include "app/zstructure/macro_statement.h"

#include "app/model/string_utils.h"

#include <algorithm>
#include <stdexcept>

namespace {

const std::string& At(const std::vector<std::string>& list, int i, const char* what) {
    if (i < 0 || i >= static_cast<int>(list.size()))
        throw std::invalid_argument(std::string("macro statement: no ") + what + " " +
                                    std::to_string(i));
    return list[static_cast<std::size_t>(i)];
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lone characters that may not stand as a keyword, key or value of a call line.
bool IsSpecialCharacter(const std::string& token) {
    static const std::string special = "~!@#$%^*&()-+=\\|{}[];:'<,>?/`\"";
    return token.size() == 1 && special.find(token[0]) != std::string::npos;
}

} // namespace

CStatement::CStatement(std::string callLine) : callLine_(std::move(callLine)) {}

const std::string& CStatement::GetKeyword() const {
    return GetToken(0);
}

const std::string& CStatement::GetName() const {
    return GetToken(3);
}

// Changes the token only; the call line and parameter 3 keep the earlier name. The GetToken call
// is there for its range check, which throws before the write.
void CStatement::SetName(const std::string& name) {
    GetToken(3);
    tokens_[3] = name;
}

const std::string& CStatement::GetToken(int i) const {
    return At(tokens_, i, "token");
}

const std::string& CStatement::GetParameter(int i) const {
    return At(parameters_, i, "parameter");
}

const std::string& CStatement::GetParameterKey(int k) const {
    return GetParameter(3 * k + 4);
}

const std::string& CStatement::GetParameterValue(int k) const {
    return GetParameter(3 * k + 6);
}

// The 1 is the keyword and the subtracted triple is the name: 10 parameters give (10 - 1) / 3 - 1
// = 2. It counts entries, so var1 and var3 alone also give 2. A statement without parameters gives
// -1.
int CStatement::GetVariableCount() const {
    return (GetParameterCount() - 1) / 3 - 1;
}

int CStatement::Tokenize(std::span<const std::string> table) {
    callLine_ = TrimLeft(callLine_);
    tokens_.clear();
    std::string current;
    const auto endToken = [&] {
        if (!current.empty())
            tokens_.push_back(current);
        current.clear();
    };
    for (char c : callLine_) {
        // Only the blank separates; a tab stays part of its token unless the table lists it.
        if (c == ' ') {
            endToken();
            continue;
        }
        const std::string character(1, c);
        if (std::find(table.begin(), table.end(), character) != table.end()) {
            endToken();
            tokens_.push_back(character);
            continue;
        }
        current += c;
    }
    endToken();
    return GetTokenCount();
}

void CStatement::RemoveTokens(const std::string& text) {
    std::erase(tokens_, text);
}

void CStatement::RemoveTokenTriple(const std::string& first, const std::string& second,
                                   const std::string& third) {
    std::size_t i = 0;
    while (i + 2 < tokens_.size()) {
        // After an erase i stays, because the next tokens have moved into its place and may match
        // again.
        if (tokens_[i] == first && tokens_[i + 1] == second && tokens_[i + 2] == third)
            tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                          tokens_.begin() + static_cast<std::ptrdiff_t>(i + 3));
        else
            ++i;
    }
}

void CStatement::RemoveSymbolParameters() {
    int k = 0;
    // The count is taken anew on each pass, since every erased triple lowers it; k advances only
    // past entries that are kept.
    while (k < GetVariableCount()) {
        const auto key = parameters_.begin() + 3 * k + 4;
        if (Contains(*key, "var_symbol"))
            parameters_.erase(key, key + 3);
        else
            ++k;
    }
}

void CStatement::Complete() {
    // The copy comes before the suffix is added, so GetName returns "algaas_old_style" while
    // parameter 3 remains "algaas".
    CopyTokensToParameters();
    RemoveSymbolParameters();
    const std::string comment = ToLower(comment_);
    if (tokens_.size() > 3 && !Contains(comment, "free-style") && !Contains(comment, "var_symbol"))
        tokens_[3] += "_old_style";
}

// Triples after one keyword make the count 4, 7, 10 and so on, hence the remainder 1. Each "="
// then stands at index 2, 5, 8.
bool CStatement::IsWellFormed() const {
    if (tokens_.size() % 3 != 1)
        return false;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (i % 3 == 2 ? tokens_[i] != "=" : IsSpecialCharacter(tokens_[i]))
            return false;
    }
    return true;
}
