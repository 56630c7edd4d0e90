/*
 * Keeps a deck as an owned list of heap statements: lines become statements on reading, and the
 * statements' own texts become lines again on writing. Load opens the bound path and hands the
 * stream to the virtual Read, so a derived class can change how lines are grouped without touching
 * the error handling. Both readers take their lines from ReadLine, which turns a failed read into
 * an exception that Load catches.
 */
#include "app/model/command_file.h"

#include "app/model/file_utils.h"
#include "platform/line_reader.h"
#include "platform/message_box.h"

#include <exception>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace Zentri::Command {

// Virtual calls made during construction stop at this class, so Load runs the joining Read even
// while a CCommandFile is being built; a later Load on that object uses its one-line reader.
CCommandFileBase::CCommandFileBase(const std::string& path) : path_(path) {
    CCommandFileBase::Load();
}

CCommandFileBase::CCommandFileBase(const CCommandFileBase& other) : std::vector<CCommandBase*>() {
    CopyStatements(other);
}

CCommandFileBase& CCommandFileBase::operator=(const CCommandFileBase& other) {
    if (this != &other) {
        DeleteStatements();
        CopyStatements(other);
    }
    return *this;
}

CCommandFileBase::CCommandFileBase(CCommandFileBase&& other) noexcept
    : std::vector<CCommandBase*>(std::move(other)), path_(std::move(other.path_)) {
    // The source must end up empty, or its destructor would delete statements that now belong to
    // this list.
    other.clear();
}

CCommandFileBase& CCommandFileBase::operator=(CCommandFileBase&& other) noexcept {
    if (this != &other) {
        DeleteStatements();
        std::vector<CCommandBase*>::operator=(std::move(other));
        other.clear();
        path_ = std::move(other.path_);
    }
    return *this;
}

CCommandFileBase::~CCommandFileBase() {
    DeleteStatements();
}

// Appends to whatever the list holds, so an assignment has to delete the old statements first.
// Null entries are dropped.
void CCommandFileBase::CopyStatements(const CCommandFileBase& other) {
    reserve(other.size());
    for (const CCommandBase* statement : other) {
        if (statement)
            push_back(statement->Clone());
    }
    path_ = other.path_;
}

void CCommandFileBase::DeleteStatements() {
    for (CCommandBase* statement : *this)
        delete statement;
    clear();
}

bool CCommandFileBase::Load() {
    platform::InputStream in;
    if (path_.empty() || !OpenTextFile(path_, in))
        return false;
    try {
        Read(in);
    } catch (const std::exception& error) {
        // A line that cannot be read (or memory exhausted): the file is refused whole.
        DeleteStatements();
        platform::ShowMessage(error.what());
        return false;
    }
    return true;
}

bool CCommandFileBase::ReadLine(platform::LineReader& lines, std::string& line) const {
    if (lines.Read(line))
        return true;
    if (lines.Failed())
        throw std::runtime_error(lines.FailureText(path_.empty() ? "the statements" : path_));
    return false;
}

void CCommandFileBase::Read(std::istream& in) {
    if (!in.good())
        return;
    DeleteStatements();
    std::string line;
    std::string collected;
    bool continued = false;
    platform::LineReader lines(in);
    while (ReadLine(lines, line)) {
        line = Trim(line);
        if (continued) {
            collected += '\n';
            collected += line;
        } else {
            collected = line;
        }
        // The test looks at the newest line alone, and the mark stays in the text: "a &&" followed
        // by "b" gives one statement with the text "a &&\nb".
        continued = EndsWith(line, CONTINUATION_MARK);
        if (!continued)
            push_back(new CCommandBase(collected, "="));
    }
    if (continued)
        push_back(new CCommandBase(collected, "="));
}

std::string CCommandFileBase::GetText() {
    std::string text;
    for (CCommandBase* statement : *this) {
        if (statement)
            text += statement->Format(false) + "\n";
    }
    return text;
}

void CCommandFileBase::WriteStatements(std::ostream& out) {
    for (CCommandBase* statement : *this) {
        if (!statement)
            continue;
        const std::string text = statement->Format(false);
        std::string line;
        line.reserve(text.size() + 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A line feed that already follows a carriage return is left alone: "a &&\nb" is
            // written as "a &&\r\nb\r\n".
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                line += '\r';
            line += text[i];
        }
        line += "\r\n";
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.flush();
    }
}

void CCommandFile::Read(std::istream& in) {
    if (!in.good())
        return;
    DeleteStatements();
    std::string line;
    platform::LineReader lines(in);
    while (ReadLine(lines, line))
        push_back(new CCommandBase(Trim(line), "="));
}

// To go on after a match, pass the position behind it. The start must belong to this list, since
// the loop ends only at a match or at end(). Letter case counts.
CCommandFile::iterator CCommandFile::FindCommand(iterator from, const std::string& name) {
    for (auto it = from; it != end(); ++it) {
        if (*it && (*it)->GetName() == name)
            return it;
    }
    return end();
}

CCommandFile::const_iterator CCommandFile::FindCommand(const_iterator from,
                                                       const std::string& name) const {
    for (auto it = from; it != end(); ++it) {
        if (*it && (*it)->GetName() == name)
            return it;
    }
    return end();
}

} // namespace Zentri::Command
