// One material macro of the macro library: the macro's call line, its tokens, the
// comment that described it in its file, its parameters (the tokens without the
// var_symbol entries) and the macro block as it stood in the file.
#pragma once

#include <span>
#include <string>
#include <vector>

class CStatement {
public:
    CStatement() = default;
    // A statement holding only its call line; the rest stays empty.
    explicit CStatement(std::string callLine);

    // The keyword (token 0), "load_macro" or "get_active_layer".
    const std::string& GetKeyword() const;
    // The macro name (token 3).
    const std::string& GetName() const;
    void SetName(const std::string& name);

    const std::string& GetCallLine() const { return callLine_; }
    const std::string& GetComment() const { return comment_; }
    void SetComment(const std::string& comment) { comment_ = comment; }
    const std::string& GetBlockText() const { return blockText_; }
    void SetBlockText(const std::string& text) { blockText_ = text; }

    // Every index outside the tokens or parameters throws std::invalid_argument.
    const std::string& GetToken(int i) const;
    const std::string& GetParameter(int i) const;
    int GetTokenCount() const { return static_cast<int>(tokens_.size()); }
    int GetParameterCount() const { return static_cast<int>(parameters_.size()); }
    // Key ("var1", ...) and name of variable k, counted from 0.
    const std::string& GetParameterKey(int k) const;
    const std::string& GetParameterValue(int k) const;
    // (parameter count - 1) / 3 - 1: the number of numbered variables.
    int GetVariableCount() const;

    // Building steps: split the call line into tokens at blanks and at the one-character
    // texts of the table (which become tokens of their own); drop every token equal to
    // `text`; drop every run of the three given tokens; copy the tokens into the
    // parameters; drop the var_symbol triples from the parameters; and all of it done by
    // Complete, which also marks an old-style macro's name with "_old_style".
    int Tokenize(std::span<const std::string> table);
    void RemoveTokens(const std::string& text);
    void RemoveTokenTriple(const std::string& first, const std::string& second,
                           const std::string& third);
    void CopyTokensToParameters() { parameters_ = tokens_; }
    void RemoveSymbolParameters();
    void Complete();

    // True when the tokens are a keyword followed by "key = value" triples and no keyword,
    // key or value is a lone special character.
    bool IsWellFormed() const;

private:
    std::string callLine_;
    std::vector<std::string> tokens_;
    std::string comment_;
    std::vector<std::string> parameters_;
    std::string blockText_;
};
