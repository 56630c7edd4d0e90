// A deck file (deck, mask deck, .cut project file) as an owned list of statements bound
// to a file path. Lines ending with "&&" continue a statement on the next line.
#pragma once

#include "app/model/command_base.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class LineReader;
}

namespace Zentri::Command {

class CCommandFileBase : public std::vector<CCommandBase*> {
public:
    CCommandFileBase() = default;
    // Binds the path and loads it with the joining reader of this class.
    explicit CCommandFileBase(const std::string& path);
    // Copies every statement with its own class, and the path.
    CCommandFileBase(const CCommandFileBase& other);
    CCommandFileBase& operator=(const CCommandFileBase& other);
    CCommandFileBase(CCommandFileBase&& other) noexcept;
    CCommandFileBase& operator=(CCommandFileBase&& other) noexcept;
    virtual ~CCommandFileBase();

    // Reads the file through Read; false (statements kept) when the path is empty or
    // the file cannot be opened. A line that cannot be read refuses the file with a
    // message: false, and no statements.
    virtual bool Load();
    // Reads statements, joining lines that end with "&&"; nothing happens when the
    // stream is not good. A last statement still continued at the end is kept. A line
    // that cannot be read throws std::runtime_error with the message.
    virtual void Read(std::istream& in);
    // Every statement's text followed by "\n".
    std::string GetText();
    // Writes every statement followed by CR LF (line feeds inside a continued statement as
    // CR LF too).
    void WriteStatements(std::ostream& out);
    // Deletes every statement and empties the list.
    void DeleteStatements();

    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }

protected:
    void CopyStatements(const CCommandFileBase& other);
    // The next line; false at the end. A line that cannot be read throws the message.
    bool ReadLine(platform::LineReader& lines, std::string& line) const;

    std::string path_;
};

class CCommandFile : public CCommandFileBase {
public:
    CCommandFile() = default;
    explicit CCommandFile(const std::string& path) : CCommandFileBase(path) {}
    CCommandFile(const CCommandFile& other) = default;
    CCommandFile& operator=(const CCommandFile& other) = default;
    CCommandFile(CCommandFile&& other) noexcept = default;
    CCommandFile& operator=(CCommandFile&& other) noexcept = default;

    // One statement per line, no joining.
    void Read(std::istream& in) override;

    // The first statement at or after `from` whose name is exactly `name`; end() when
    // there is none.
    iterator FindCommand(iterator from, const std::string& name);
    const_iterator FindCommand(const_iterator from, const std::string& name) const;
};

} // namespace Zentri::Command
