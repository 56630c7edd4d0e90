// The material macro library: the statements read from macro files ("veritane.mac",
// "more.mac") and the built-in contact macros, with the lookups by name that the
// material page and the macro parameter dialog use.
//
// A macro file opens with a header between two separator lines ("$" followed by a row
// of "*" or "="). After it, a comment block (a separator line and the "$" lines that
// follow it) describes the next macro block, which runs from a "begin_macro" or
// "begin_active_layer" line to the first line holding "end_macro" or
// "end_active_layer"; the second word of that end line names the macro. "function"
// lines of the block declare its variables. A line ending in "&&" continues on the next.
#pragma once

#include "app/zstructure/macro_statement.h"

#include <istream>
#include <string>
#include <utility>
#include <vector>

class CMacFileFunc {
public:
    // A macro file picked in place of a missing one is remembered in the profile at
    // `profilePath` (empty: the standard profile).
    explicit CMacFileFunc(std::string profilePath = {}) : profilePath_(std::move(profilePath)) {}
    virtual ~CMacFileFunc() = default;
    CMacFileFunc(const CMacFileFunc&) = default;
    CMacFileFunc& operator=(const CMacFileFunc&) = default;

    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }
    const std::vector<CStatement>& GetStatements() const { return statements_; }
    void RemoveAllStatements() { statements_.clear(); }

    // Reads the file named by the path and appends its macros. A file that cannot be
    // opened leads to the question whether to search for it; on yes the chosen file is
    // read instead and its folder kept in the profile ("Settings", "macPath"). A file with
    // a line that cannot be read is refused with a message: none of its macros is added.
    void ReadMacroFile();

    // Builds a statement from a call line and its comment and appends it.
    void AddStatementText(const std::string& callLine, const std::string& comment);
    // Appends a copy of every statement of the other library, in order.
    void AppendStatements(CMacFileFunc& other);

    // Walk over the statements: set the cursor to 0, then take one statement per call;
    // false (out unchanged) past the end.
    void ResetCursor() { cursor_ = 0; }
    bool GetNextStatement(CStatement& out);
    // The first statement whose name (token 3) equals `name` exactly.
    bool FindStatement(const std::string& name, CStatement& out);
    // The variable count of the first statement of that name; 0 when there is none.
    int GetVariableCount(const std::string& name);

private:
    void ReadMacroText(std::istream& in);
    static bool IsSeparatorLine(const std::string& line);
    static bool IsUserVariable(const std::string& name, bool freeStyle);
    static void AddVariable(const std::string& name, std::vector<std::string>& variables,
                            bool freeStyle);
    void SkipFileHeader(std::istream& in);
    static CStatement BuildStatement(const std::string& callLine, const std::string& comment);
    void ReadMacroBlock(std::istream& in, const std::string& comment, const std::string& beginLine,
                        bool activeLayer);

    std::string path_;
    std::string profilePath_;
    std::vector<CStatement> statements_;
    std::size_t cursor_ = 0;
};

// The library of the z-segment structure view and of each macro file read into it.
class CMacFileInfo : public CMacFileFunc {
public:
    using CMacFileFunc::CMacFileFunc;

    // Reads the file named by the path; statements already present stay in front.
    void Load() { ReadMacroFile(); }
};

// One line as the parser sees it: trailing white space removed and every line that
// ends in "&&" joined with the next (the "&&" removed). False at end of file; a line that
// cannot be read throws std::runtime_error with the reason.
bool ReadLogicalLine(std::istream& in, std::string& line);
