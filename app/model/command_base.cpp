/*
 * Turns the text of a statement into a name and a list of parameters, and writes it back. The
 * statement is itself a vector of parameter pointers that it owns. Parse splits the text,
 * ParseTokens finds the tokens again in the source and joins them into parameters, and MarkParsed
 * records a signature of the result. Format returns the source text while neither the modified
 * flag nor the signature shows a change; otherwise it settles the orders, sorts, and has
 * AppendParameters rebuild the text.
 */
#include "app/model/command_base.h"

#include <algorithm>
#include <exception>

namespace Zentri::Command {

namespace {

// The largest value of its type, so in a std::min it acts as no limit.
constexpr std::size_t NONE = std::string::npos;

bool IsGroupOpener(char c) {
    return c == '[' || c == '{' || c == '(';
}
bool HasGroupCloser(const std::string& token) {
    return token.find_first_of("]})") != std::string::npos;
}

bool IsCommentKind(int kind) {
    return kind == PARAMETER_COMMENT || kind == 3;
}

// The position after the line feed that ends the line holding `position`; the end of
// the text when that line is the last.
std::size_t AfterLineEnd(const std::string& text, std::size_t position) {
    const std::size_t lineFeed = text.find('\n', position);
    return lineFeed == NONE ? text.size() : lineFeed + 1;
}

// A comment written last in a rebuilt statement loses the continuation marks that
// ended its line, so that it cannot swallow the statement that follows.
std::string WithoutContinuation(std::string comment) {
    // Trimming comes before each test because a mark is recognised only at the very end; blanks
    // between repeated marks would otherwise hide the earlier one.
    comment = TrimRight(comment);
    while (EndsWith(comment, CONTINUATION_MARK))
        comment = TrimRight(comment.substr(0, comment.size() - CONTINUATION_MARK.size()));
    return comment;
}

// The length prefix keeps neighbouring fields apart: "ab" and "c" give "2:ab1:c", while "a" and
// "bc" give "1:a2:bc".
void AppendField(std::string& signature, const std::string& field) {
    signature += std::to_string(field.size());
    signature += ':';
    signature += field;
}

} // namespace

// `markers` is a set of single characters, not one word. `out` changes only on success and may be
// the same string as `text`, as in CCommandBase::Parse, where a text that is no comment must stay
// whole.
bool IsCommentText(const std::string& text, std::string& out, const std::string& markers) {
    const std::string trimmed = TrimLeft(text);
    if (trimmed.empty() || markers.find(trimmed.front()) == NONE)
        return false;
    out = text.substr(1);
    return true;
}

CCommandBase::CCommandBase() {
    CCommandBase::Reset();
}

CCommandBase::CCommandBase(const std::string& text, const std::string& separator) {
    CCommandBase::Reset();
    // Set after Reset, which puts "=" back, and before Parse, which splits the text at it.
    separator_ = separator;
    text_ = text;
    CCommandBase::Parse(text);
}

// The vector base starts empty instead of being copied: copied pointers would give two statements
// the same parameters, and both destructors would delete them.
CCommandBase::CCommandBase(const CCommandBase& other) : std::vector<ICommandParameter*>() {
    CCommandBase::Reset();
    CopyContent(other);
}

CCommandBase& CCommandBase::operator=(const CCommandBase& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CCommandBase::~CCommandBase() {
    CCommandBase::ClearParameters();
}

CCommandBase& CCommandBase::CopyFrom(const CCommandBase& other) {
    if (this == &other)
        return *this;
    // The base reset on purpose: a derived Reset may keep the parameters, and the copy
    // must not append to them.
    CCommandBase::Reset();
    CopyContent(other);
    return *this;
}

void CCommandBase::CopyContent(const CCommandBase& other) {
    kind_ = other.kind_;
    name_ = other.name_;
    text_ = other.text_;
    modified_ = other.modified_;
    parsedSignature_ = other.parsedSignature_;
    // Uses push_back because AddParameter would set modified_ and so undo the flag just copied.
    // Null entries are left out, as they are in the signature.
    for (const ICommandParameter* parameter : other) {
        if (parameter)
            push_back(new CCommandParameter(parameter));
    }
}

CCommandBase* CCommandBase::Clone() const {
    return new CCommandBase(*this);
}

// Also puts back the default separator and comment markers, so a caller that needs others must set
// them after the reset. With modified_ true and no signature, the statement counts as changed
// until a parse succeeds.
void CCommandBase::Reset() {
    name_.clear();
    ClearParameters();
    kind_ = STATEMENT_ORDINARY;
    text_.clear();
    modified_ = true;
    separator_ = "=";
    commentMarkers_.assign(COMMENT_MARKERS.begin(), COMMENT_MARKERS.end());
    parsedSignature_.clear();
}

// Deletes the parameters before emptying the vector, since clearing alone would only drop the
// pointers.
void CCommandBase::ClearParameters() {
    for (ICommandParameter* parameter : *this)
        delete parameter;
    clear();
}

// The statement takes ownership: the pointer must come from new and is deleted by ClearParameters.
void CCommandBase::AddParameter(ICommandParameter* parameter) {
    modified_ = true;
    push_back(parameter);
}

void CCommandBase::AddParameter(const std::string& text) {
    modified_ = true;
    push_back(new CCommandParameter(text, separator_));
}

// Empty text returns false before anything is touched. After that point the old parameters are
// gone even when the parse fails, and the signature stays empty because MarkParsed is reached only
// on success.
bool CCommandBase::Parse(const std::string& text) {
    if (text.empty())
        return false;
    ClearParameters();
    parsedSignature_.clear();
    text_ = text;
    std::string work = text_;
    kind_ = IsCommentText(work, work, "#") ? STATEMENT_COMMENT : STATEMENT_ORDINARY;
    try {
        // Splitting at the parameter separator too turns "w=5" into "w" and "5"; ParseTokens looks
        // at the source text to see that they belong together.
        const std::vector<std::string> tokens =
            SplitString(work, STATEMENT_SEPARATORS + separator_);
        if (tokens.empty())
            return false;
        name_ = tokens.front();
        ParseTokens(tokens, false);
    } catch (const std::exception&) {
        return false;
    }
    MarkParsed();
    return true;
}

// Must run once the parameters are in place, because AddParameter sets modified_. The signature
// catches later changes made directly on a parameter, which the flag does not see.
void CCommandBase::MarkParsed() {
    modified_ = false;
    parsedSignature_ = ContentSignature();
}

// Finds each token and its successor in text_ and makes one parameter of both when a separator
// stands between them. In "etch w = 5 d", "w" is at 5, "5" at 9 and "=" at 7, so "w = 5" becomes
// one parameter and the search goes on at 10; "d" has no successor and stands alone. `search` only
// moves forward, so that repeated words match in turn. A token that is not found adds no
// parameter.
void CCommandBase::ParseTokens(const std::vector<std::string>& tokens, bool actionMode) {
    const std::string& text = text_;
    const std::size_t count = tokens.size();
    std::size_t search = name_.size();
    // The first separator character at or after a position, remembered between tokens
    // so that a long text without separators is not scanned again for every token.
    std::size_t separatorFrom = NONE;
    std::size_t separatorAt = NONE;
    // An earlier answer still holds if its scan began no later than `from` and its hit, if there
    // was one, is not before `from`: a scan from 5 that hit 20 also answers for 12, but not for
    // 21.
    auto firstSeparatorFrom = [&](std::size_t from) {
        const bool known = separatorFrom != NONE && separatorFrom <= from &&
                           (separatorAt == NONE || separatorAt >= from);
        if (!known) {
            separatorAt = text.find_first_of(separator_, from);
            separatorFrom = from;
        }
        return separatorAt;
    };
    std::size_t i = 1;
    while (i < count) {
        const std::string& token = tokens[i];
        const std::size_t p = text.find(token, search);

        if (token.front() == '#') {
            const int resume = TakeInlineComment(text, tokens, p, i);
            if (resume < 0)
                return;
            // Parsing resumes on the next line: searching there keeps words of the
            // comment from being taken for the tokens that follow it.
            search = AfterLineEnd(text, p);
            i = static_cast<std::size_t>(resume);
            continue;
        }

        bool hasNext = i + 1 < count;
        bool group = false;
        bool endAfterToken = false;
        std::size_t resumeFrom = 0; // the line after an inline comment, once one was taken
        // A token is joined with what follows an inline comment only through a separator
        // that stands before the comment: one inside the comment text does not count.
        std::size_t joinBefore = NONE;
        std::string next;
        std::size_t q = NONE;
        if (hasNext) {
            // With "w=[1 2 3]" j runs from "[1" to "3]", so the whole group ends up in one
            // parameter. A group that never closes runs to the last token. A group of one token,
            // such as "[5]", is joined only through a separator.
            std::size_t j = i + 1;
            if (IsGroupOpener(tokens[j].front())) {
                while (!HasGroupCloser(tokens[j]) && j + 1 < count)
                    ++j;
                // A group of several tokens stays with the token before it even without
                // a separator between them, so none of its values is dropped.
                group = j > i + 1;
            }
            // Stands just before `next`, so that the two increments after a join step past it.
            // Without a group this leaves i unchanged.
            i = j - 1;
            next = tokens[j];
            // Starts behind the token, so that in "a=a" the second a is found and not the first
            // one again.
            q = p == NONE ? NONE : text.find(next, p + token.size());
            if (next.front() == '#') {
                ++i;
                // The comment becomes a parameter before the token in front of it does;
                // AppendParameters later deals with that order when it writes the statement.
                const int resume = TakeInlineComment(text, tokens, q, i);
                if (resume < 0) {
                    // No token follows the comment's line, so the token stands alone and parsing
                    // ends. In action mode it goes through the join test below once more, with the
                    // comment token as its successor.
                    if (!actionMode || q == NONE) {
                        if (p != NONE)
                            AddParameter(token);
                        return;
                    }
                    endAfterToken = true; // the token meets the comment token below
                } else {
                    joinBefore = q;
                    resumeFrom = AfterLineEnd(text, q);
                    // One less than the resumed token, so that the increments below land on that
                    // token, or past it when it was joined.
                    i = static_cast<std::size_t>(resume) - 1;
                    next = tokens[static_cast<std::size_t>(resume)];
                    q = p == NONE ? NONE : text.find(next, std::max(resumeFrom, p + token.size()));
                    group = false;
                }
            }
        }

        if (p != NONE) {
            if (!hasNext || q == NONE) {
                AddParameter(token);
                search = p + token.size();
            } else {
                // The scan starts at the token itself; a separator counts only if it comes before
                // both the successor and a comment between the two.
                const std::size_t s = firstSeparatorFrom(p);
                if (group || (s != NONE && s < std::min(q, joinBefore))) {
                    AddParameter(text.substr(p, q + next.size() - p));
                    search = q + next.size();
                    // The successor was used up by the join, so it is skipped in addition to the
                    // usual step.
                    ++i;
                } else {
                    AddParameter(token);
                    search = p + token.size();
                }
            }
        }
        if (endAfterToken)
            return;
        // If the token was not joined, `search` still lies before the comment. In "a #b c"
        // followed by a line "b", the token b would then be found inside the comment.
        search = std::max(search, resumeFrom);
        ++i;
    }
}

// Adds the comment up to its line feed and a line break as two parameters, and returns the index
// of the first token after that line, or -1 when there is none. A position outside the text gives
// -1 and adds nothing.
int CCommandBase::TakeInlineComment(const std::string& text, const std::vector<std::string>& tokens,
                                    std::size_t position, std::size_t index) {
    if (position == NONE || position >= text.size())
        return -1;
    const std::size_t lineFeed = text.find('\n', position);
    AddParameter(text.substr(position, lineFeed == NONE ? NONE : lineFeed - position));
    AddParameter(std::string("\n"));
    if (lineFeed == NONE || lineFeed + 1 == text.size())
        return -1;
    // Tokens carry no positions, so they are looked up again from the comment on. For "a #x y", a
    // line feed at 6 and "b", the tokens "#x" at 2 and "y" at 5 lie before the line feed; "b" at 7
    // lies behind it, so 3 is returned.
    std::size_t from = position;
    for (std::size_t k = index; k < tokens.size(); ++k) {
        const std::size_t found = text.find(tokens[k], from);
        if (found == NONE)
            return -1;
        if (found > lineFeed)
            return static_cast<int>(k);
        from = found + tokens[k].size();
    }
    return -1;
}

// Covers the kind, the name and, for each parameter, its kind, order, separator, name and values,
// so a changed order counts as a change as well. The result is never empty, which lets an empty
// parsedSignature_ mean that no parse has succeeded.
std::string CCommandBase::ContentSignature() const {
    std::string signature = std::to_string(kind_) + ';';
    AppendField(signature, name_);
    for (const ICommandParameter* parameter : *this) {
        if (!parameter)
            continue;
        signature += std::to_string(parameter->GetKind()) + ',' +
                     std::to_string(parameter->GetOrder()) + ',' +
                     (parameter->HasSeparator() ? '1' : '0');
        AppendField(signature, parameter->GetSeparator());
        AppendField(signature, parameter->GetName());
        signature += std::to_string(parameter->GetValueCount()) + '(';
        for (int v = 0; v < parameter->GetValueCount(); ++v)
            AppendField(signature, parameter->GetValueRef(v));
        signature += ')';
    }
    return signature;
}

bool CCommandBase::ChangedSinceParse() const {
    return !parsedSignature_.empty() && ContentSignature() != parsedSignature_;
}

// The flag is tested first, which spares building a signature when it is already set.
bool CCommandBase::IsModified() const {
    return modified_ || ChangedSinceParse();
}

// Ordered parameters come first by ascending order, then those with order -1, then null entries;
// ties keep their sequence. Orders -1, 5, 2, -1 become 2, 5, -1, -1. Orders are read only when
// both ranks are 0, so a null entry is never dereferenced.
void CCommandBase::SortParameters() {
    auto rank = [](const ICommandParameter* parameter) {
        if (!parameter)
            return 2;
        return parameter->GetOrder() == -1 ? 1 : 0;
    };
    std::stable_sort(begin(), end(), [&](const ICommandParameter* a, const ICommandParameter* b) {
        const int rankA = rank(a), rankB = rank(b);
        if (rankA != rankB)
            return rankA < rankB;
        return rankA == 0 && a->GetOrder() < b->GetOrder();
    });
}

void CCommandBase::AppendParameters(std::string& result, bool wrap) const {
    // The parameters in writing order. An inline comment followed by further parameters
    // would swallow them on re-reading, so then the comments are written last, on one
    // line, and the line breaks that followed them are dropped.
    std::vector<const ICommandParameter*> ordered;
    bool commentBeforeParameter = false;
    bool seenComment = false;
    for (const ICommandParameter* parameter : *this) {
        if (!parameter)
            continue;
        // A comment with nothing but line breaks or comments after it can stay where it is; only a
        // later parameter of another kind sets commentBeforeParameter.
        if (IsCommentKind(parameter->GetKind()))
            seenComment = true;
        else if (parameter->GetKind() != PARAMETER_LINE_BREAK && seenComment)
            commentBeforeParameter = true;
        ordered.push_back(parameter);
    }
    if (commentBeforeParameter) {
        // The stable partition keeps the sequence among the parameters and among the comments.
        std::stable_partition(ordered.begin(), ordered.end(), [](const ICommandParameter* p) {
            return !IsCommentKind(p->GetKind());
        });
    }

    std::size_t lineStart = 0;
    for (const ICommandParameter* parameter : ordered) {
        const int kind = parameter->GetKind();
        if (commentBeforeParameter && kind == PARAMETER_LINE_BREAK)
            continue;
        std::string written = parameter->Format(true);
        // The blank is added here because the loop puts none after a comment, and the next comment
        // goes on the same line.
        if (commentBeforeParameter && kind == PARAMETER_COMMENT)
            written = WithoutContinuation(written) + " ";
        // Counts the characters already on the current line, the statement name included. A
        // parameter is moved to the next line whole, never split, so one longer than the limit
        // still exceeds it.
        if (wrap && written.size() + (result.size() - lineStart) >= WRAP_COLUMN) {
            result += " &&\n";
            lineStart = result.size();
        }
        result += written;
        if (kind != PARAMETER_COMMENT && kind != PARAMETER_LINE_BREAK)
            result += ' ';
    }
    // The loop leaves a blank behind the last piece.
    if (commentBeforeParameter)
        result = TrimRight(result);
}

std::string CCommandBase::Format(bool wrap) {
    if (empty()) {
        // Without parameters the source text stands, unless the statement got a name
        // that its text does not show: built in code, or renamed after parsing.
        const bool nameNotInText = !name_.empty() && (text_.empty() || ChangedSinceParse());
        if (!nameNotInText)
            return text_;
    } else if (!IsModified()) {
        return text_;
    }
    // Set because the steps below change orders and sequence: from now on the source text no
    // longer stands for the statement, and later calls rebuild it too.
    modified_ = true;

    // Parameters without an order take their index; each explicitly ordered parameter
    // then pushes the others at or after its order one place back.
    std::vector<std::size_t> explicitlyOrdered;
    for (std::size_t index = 0; index < size(); ++index) {
        ICommandParameter* parameter = (*this)[index];
        if (!parameter)
            continue;
        if (parameter->GetOrder() == -1)
            parameter->SetOrder(static_cast<int>(index));
        else
            explicitlyOrdered.push_back(index);
    }
    // For a and b without an order and c with order 0, a and b first get 0 and 1; then c pushes
    // them to 1 and 2, and c, a, b is written. The orders stay set, so a later call finds them all
    // explicit.
    for (std::size_t d : explicitlyOrdered) {
        // Read anew in each round, since an earlier round may have pushed this parameter back.
        const int order = (*this)[d]->GetOrder();
        for (std::size_t index = 0; index < size(); ++index) {
            ICommandParameter* parameter = (*this)[index];
            if (parameter && index != d && parameter->GetOrder() >= order)
                parameter->SetOrder(parameter->GetOrder() + 1);
        }
    }
    SortParameters();

    std::string result;
    if (kind_ == STATEMENT_ORDINARY)
        result = name_ + " ";
    else if (kind_ == STATEMENT_COMMENT && !name_.empty())
        result = "#" + name_ + " "; // a rebuilt comment line stays a comment
    AppendParameters(result, wrap);
    return result;
}

// Leaves out the name and, unlike Format, assigns no orders and does not set modified_; it does
// sort the statement's own list.
std::string CCommandBase::FormatParameters(bool wrap) {
    if (empty())
        return text_;
    SortParameters();
    std::string result;
    AppendParameters(result, wrap);
    return result;
}

// Returns the first match without regard to case, or -1, which GetParameter turns into null.
// Callers can therefore chain the two without testing the index between them.
int CCommandBase::FindParameter(const std::string& name) const {
    if (name.empty())
        return -1;
    for (std::size_t index = 0; index < size(); ++index) {
        const ICommandParameter* parameter = (*this)[index];
        if (parameter && EqualsNoCase(parameter->GetName(), name))
            return static_cast<int>(index);
    }
    return -1;
}

// The iterator is one into the vector, so adding or removing parameters may invalidate it.
CCommandBase::iterator CCommandBase::FindParameterIt(const std::string& name) {
    const int index = FindParameter(name);
    return index < 0 ? end() : begin() + index;
}

// The statement keeps ownership of the returned parameter. Null can mean an index out of range or
// a null entry.
ICommandParameter* CCommandBase::GetParameter(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= size())
        return nullptr;
    return (*this)[static_cast<std::size_t>(index)];
}

std::string CCommandBase::GetParameterNameAt(int index) const {
    const ICommandParameter* parameter = GetParameter(index);
    return parameter ? parameter->GetName() : std::string();
}

std::string CCommandBase::GetParameterTextAt(int index) const {
    const ICommandParameter* parameter = GetParameter(index);
    return parameter ? parameter->Format(true) : std::string();
}

std::string CCommandBase::GetParameterText(const std::string& name) const {
    return GetParameterTextAt(FindParameter(name));
}

bool CCommandBase::SetParameterOrder(const std::string& name, int order) {
    ICommandParameter* parameter = GetParameter(FindParameter(name));
    if (!parameter)
        return false;
    // Does not set modified_; after a parse the change shows because the order is part of the
    // signature.
    parameter->SetOrder(order);
    return true;
}

CCommandBase::iterator CCommandBase::RemoveParameter(iterator position) {
    // Accepts the end() that FindParameterIt returns for an unknown name, so the two calls can be
    // combined without a test. Otherwise the result points behind the removed entry, which lets a
    // loop go on from there.
    if (position == end())
        return end();
    modified_ = true;
    return erase(position);
}

// A missing parameter gives an empty text; the value index is passed on to the parameter
// unchecked.
std::string CCommandBase::GetValueTextAt(int parameterIndex, int valueIndex) const {
    const ICommandParameter* parameter = GetParameter(parameterIndex);
    return parameter ? parameter->GetValueText(valueIndex) : std::string();
}

} // namespace Zentri::Command
