/*
 * Turns the text of macro files into call-line statements, kept in one list and looked up by name.
 * ReadMacroFile opens the file, ReadMacroText skips the header and walks the rest, and
 * ReadMacroBlock gathers a block's variables and composes the call line that BuildStatement
 * tokenizes and cleans. These stages read through ReadLogicalLine from the same stream, so each
 * starts where the one before it stopped. The walk and the lookups by name share one cursor, so a
 * lookup disturbs a walk in progress.
 */
#include "app/zstructure/macro_file.h"

#include "app/document/cutfile/file_choice.h"
#include "app/model/file_utils.h"
#include "app/model/program_constants.h"
#include "app/model/string_utils.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"
#include "platform/profile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

const std::string CRLF = "\r\n";
const std::string MACRO_FILE_FILTER = "Macro Files (*.mac)|*.mac|All Files (*.*)|*.*||";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Lines this short are no header, comment or block start.
bool IsTooShort(const std::string& line) {
    return line.size() < 3;
}

// The declared names of a "function" line: the text after its first "(" up to its last
// character, split at commas.
std::vector<std::string> DeclaredNames(const std::string& line) {
    // "function f(x,y)" gives "x" and "y". Without a "(" the whole line except its last character
    // is split, so the word "function" ends up in the first piece.
    const std::size_t open = line.find('(');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    // Needs a non-empty line, since size() - 1 would wrap around on an empty one; the caller
    // passes only lines that start with "function".
    const std::size_t end = line.size() - 1;
    std::vector<std::string> names;
    if (start >= end)
        return names;
    const std::string list = line.substr(start, end - start);
    std::size_t pieceStart = 0;
    for (;;) {
        const std::size_t comma = list.find(',', pieceStart);
        // For the last piece comma is npos, which makes the count larger than what remains; substr
        // then stops at the end of the list.
        names.push_back(list.substr(pieceStart, comma - pieceStart));
        if (comma == std::string::npos)
            return names;
        pieceStart = comma + 1;
    }
}

} // namespace

namespace {

// One line of the stream; false at its end. A line that cannot be read throws its reason.
bool ReadPhysicalLine(std::istream& in, std::string& line) {
    platform::LineReader lines(in);
    if (lines.Read(line))
        return true;
    if (lines.Failed())
        throw std::runtime_error(lines.Error());
    return false;
}

} // namespace

bool ReadLogicalLine(std::istream& in, std::string& line) {
    std::string text;
    if (!ReadPhysicalLine(in, text))
        return false;
    text = TrimRight(text);
    std::string next;
    while (EndsWith(text, "&&")) {
        // Only the two characters go, so a blank before them still separates the joined parts: "a
        // &&" followed by "b" becomes "a b".
        text.resize(text.size() - 2);
        // When the file ends after "&&", the text gathered so far is still returned as a line.
        if (!ReadPhysicalLine(in, next))
            break;
        text += TrimRight(next);
    }
    line = std::move(text);
    return true;
}

void CMacFileFunc::ReadMacroFile() {
    platform::InputStream in;
    if (!platform::OpenInputFile(path_, in, TEXT_FILE_LIMIT).IsOpen()) {
        const std::string question = "Can't Find " + path_ + ",Search and load it?";
        if (platform::ShowMessage(question, platform::MessageKind::YesNo) != platform::IDYES)
            return;
        FileChoiceRequest request;
        request.filter = MACRO_FILE_FILTER;
        const auto chosen = ChooseFile(request);
        if (!chosen)
            return;
        path_ = *chosen;
        platform::Profile profile(profilePath_);
        // Written before the chosen file is opened, so the folder is remembered even if that
        // opening fails; path_ keeps the new name as well.
        profile.WriteString("Settings", "macPath", GetFileFolder(path_));
        if (const platform::InputOpening opening =
                platform::OpenInputFile(path_, in, TEXT_FILE_LIMIT);
            !opening.IsOpen()) {
            platform::ShowMessage("Can't open the macro file " + path_ + ": " + opening.reason +
                                  "!");
            return;
        }
    }
    // A file that cannot be read to its end gives no macros.
    const std::size_t before = statements_.size();
    try {
        ReadMacroText(in);
    } catch (const std::runtime_error& error) {
        // Statements from earlier reads lie below this size and survive; only those appended by
        // the failed read are cut off.
        statements_.resize(before);
        platform::ShowMessage("Can't read the macro file " + path_ + ": " + error.what());
    }
}

void CMacFileFunc::ReadMacroText(std::istream& in) {
    SkipFileHeader(in);
    std::string comment;
    std::string line;
    while (ReadLogicalLine(in, line)) {
        if (IsTooShort(line))
            continue;
        line = Trim(line);
        if (IsSeparatorLine(line)) {
            // Starts the comment afresh, so text collected for something other than a block does
            // not reach the next one.
            comment = line + CRLF;
            for (;;) {
                if (!ReadLogicalLine(in, line))
                    return;
                line = Trim(line);
                if (line.size() <= 3)
                    continue;
                // Further separator lines also start with "$" and join the comment. The first
                // longer line without "$" leaves the loop and is tested below as a possible begin
                // line.
                if (!StartsWith(line, "$"))
                    break;
                comment += line + CRLF;
            }
        }
        const bool activeLayer = StartsWith(line, "begin_active_layer");
        if (activeLayer || StartsWith(line, "begin_macro")) {
            ReadMacroBlock(in, comment, line, activeLayer);
            // Without this, a following block with no comment of its own would inherit this one
            // and its free-style marking.
            comment.clear();
        }
    }
}

// Leaves the stream just behind the second separator line, where ReadMacroText goes on. In a file
// with fewer than two separators the whole text is used up here and no macro is found.
void CMacFileFunc::SkipFileHeader(std::istream& in) {
    std::string line;
    while (ReadLogicalLine(in, line)) {
        if (!IsTooShort(line) && IsSeparatorLine(line))
            break;
    }
    while (ReadLogicalLine(in, line)) {
        if (IsSeparatorLine(line))
            return;
    }
}

// Only the first character after "$" and any blanks decides, not the whole row: "$ ***" and "$
// =x=" both pass, while "$**" is too short.
bool CMacFileFunc::IsSeparatorLine(const std::string& line) {
    const std::string text = Trim(line);
    if (text.size() < 4 || text[0] != '$')
        return false;
    const std::string rest = Trim(text.substr(1));
    return !rest.empty() && (rest[0] == '*' || rest[0] == '=');
}

// Looks for parts of the name in any letter case. "Temperature" is left out of a free-style block
// but stays a variable in other blocks.
bool CMacFileFunc::IsUserVariable(const std::string& name, bool freeStyle) {
    const std::string lower = ToLower(name);
    if (Contains(lower, "doping_") || Contains(lower, "trap_"))
        return false;
    if (freeStyle && Contains(lower, "temper"))
        return false;
    return !Contains(lower, "total_doping") && !Contains(lower, "net_doping");
}

// The place in the list becomes the variable's number in the call line, so a name declared again
// keeps its first place and gets no second number.
void CMacFileFunc::AddVariable(const std::string& name, std::vector<std::string>& variables,
                               bool freeStyle) {
    const std::string trimmed = Trim(name);
    // An empty piece ("f()", "a,,b") declares nothing.
    if (trimmed.empty() || !IsUserVariable(trimmed, freeStyle))
        return;
    if (std::find(variables.begin(), variables.end(), trimmed) == variables.end())
        variables.push_back(trimmed);
}

void CMacFileFunc::ReadMacroBlock(std::istream& in, const std::string& comment,
                                  const std::string& beginLine, bool activeLayer) {
    std::string blockText = beginLine + CRLF;
    const bool freeStyle = Contains(comment, "free-style") || Contains(comment, "var_symbol");
    std::vector<std::string> variables;
    std::string line;
    // The line after the begin line belongs to the block unexamined.
    if (!ReadLogicalLine(in, line))
        return;
    blockText += Trim(line) + CRLF;
    for (;;) {
        // A block that reaches the end of the file has no end line and is dropped.
        if (!ReadLogicalLine(in, line))
            return;
        line = Trim(line);
        blockText += line + CRLF;
        if (StartsWith(line, "function")) {
            for (const std::string& name : DeclaredNames(line))
                AddVariable(name, variables, freeStyle);
        }
        if (Contains(line, "end_active_layer") || Contains(line, "end_macro"))
            break;
    }
    // The end line's second word names the macro; an end line without one drops the block.
    const std::vector<std::string> words = SplitString(line, BLANK_CHARACTERS);
    if (words.size() < 2)
        return;
    std::string callLine = std::string("$  ") + (activeLayer ? "get_active_layer" : "load_macro") +
                           " name=" + words[1] + " mater=#m";
    // Leaving out "wavelength" does not close the gap in the numbers: x, wavelength, y give
    // "var1=#x var3=#y". The var_symbol entries below do include it, as number 2.
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (variables[i] != "wavelength")
            callLine += " var" + std::to_string(i + 1) + "=#" + variables[i];
    }
    if (freeStyle) {
        for (std::size_t i = 0; i < variables.size(); ++i)
            callLine += " var_symbol" + std::to_string(i + 1) + "=" + variables[i];
    }
    CStatement statement = BuildStatement(callLine, comment);
    // A name the call line cannot carry ("#", "$") leaves no name token to look up.
    if (statement.GetTokenCount() <= 3)
        return;
    statement.SetBlockText(blockText);
    statements_.push_back(std::move(statement));
}

// Reduces "$  load_macro name=algaas mater=#m var1=#x" to the tokens load_macro, name, =, algaas,
// var1, =, x. This puts the name at token 3 and the first variable's key at token 4, the positions
// the CStatement getters count on.
CStatement CMacFileFunc::BuildStatement(const std::string& callLine, const std::string& comment) {
    CStatement statement(callLine);
    statement.Tokenize(REFUSED_NAME_CHARACTERS);
    statement.RemoveTokens("$");
    statement.RemoveTokens("#");
    // The "#" has to be gone first; only then does "mater=#m" consist of exactly these three
    // neighbouring tokens.
    statement.RemoveTokenTriple("mater", "=", "m");
    // Complete reads the comment to decide on the name's suffix, so the comment must be set before
    // it runs.
    statement.SetComment(comment);
    statement.Complete();
    return statement;
}

void CMacFileFunc::AddStatementText(const std::string& callLine, const std::string& comment) {
    statements_.push_back(BuildStatement(callLine, comment));
}

// Moves the other library's cursor to its end. `other` must be a different object, because the
// walk ends only if its list does not grow meanwhile.
void CMacFileFunc::AppendStatements(CMacFileFunc& other) {
    other.ResetCursor();
    CStatement statement;
    while (other.GetNextStatement(statement))
        statements_.push_back(statement);
}

bool CMacFileFunc::GetNextStatement(CStatement& out) {
    if (cursor_ >= statements_.size())
        return false;
    out = statements_[cursor_++];
    return true;
}

// Restarts the shared cursor and leaves it behind the match, or at the end if there is none. An
// old-style macro is found only under its name with "_old_style".
bool CMacFileFunc::FindStatement(const std::string& name, CStatement& out) {
    ResetCursor();
    CStatement statement;
    while (GetNextStatement(statement)) {
        // GetName throws when there is no token 3, so the count is tested first.
        if (statement.GetTokenCount() > 3 && statement.GetName() == name) {
            out = statement;
            return true;
        }
    }
    return false;
}

int CMacFileFunc::GetVariableCount(const std::string& name) {
    CStatement statement;
    return FindStatement(name, statement) ? statement.GetVariableCount() : 0;
}
