#include "tests/sources/file_door_scan.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace sourcescan {

namespace {

// The text with comments blanked (line ends kept), and a second copy whose string and
// character literals are blanked too.
struct Stripped {
    std::string code;
    std::string bare;
};

Stripped Strip(const std::string& source) {
    Stripped out{source, source};
    enum class State { Code, Line, Block, String, Char, Raw } state = State::Code;
    std::string rawEnd;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        auto blank = [&](bool inCode) {
            if (c != '\n') {
                out.bare[i] = ' ';
                if (inCode)
                    out.code[i] = ' ';
            }
        };
        switch (state) {
        case State::Code:
            if (c == '/' && next == '/') {
                state = State::Line;
                blank(true);
            } else if (c == '/' && next == '*') {
                state = State::Block;
                blank(true);
                out.bare[i + 1] = out.code[i + 1] = ' ';
                ++i;
            } else if (c == 'R' && next == '"' &&
                       (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1])))) {
                const std::size_t open = source.find('(', i + 2);
                rawEnd = ")" + source.substr(i + 2, open - i - 2) + "\"";
                state = State::Raw;
                i = open;
            } else if (c == '"') {
                state = State::String;
            } else if (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(
                                                   source[i - 1])))) { // not 1'000
                state = State::Char;
            }
            break;
        case State::Line:
            if (c == '\n')
                state = State::Code;
            else
                blank(true);
            break;
        case State::Block:
            blank(true);
            if (c == '*' && next == '/') {
                out.bare[i + 1] = out.code[i + 1] = ' ';
                ++i;
                state = State::Code;
            }
            break;
        case State::String:
        case State::Char:
            if (c == '\\') {
                blank(false);
                if (next != '\n')
                    out.bare[i + 1] = ' ';
                ++i;
            } else if (c == (state == State::String ? '"' : '\'')) {
                state = State::Code;
            } else {
                blank(false);
            }
            break;
        case State::Raw:
            if (source.compare(i, rawEnd.size(), rawEnd) == 0) {
                i += rawEnd.size() - 1;
                state = State::Code;
            } else {
                blank(false);
            }
            break;
        }
    }
    return out;
}

// Preprocessor lines (#include <fstream>, #ifdef O_TMPFILE) are no use of a writer; a
// macro's body (#define) is code.
void BlankDirectives(Stripped& text) {
    static const std::regex definition(R"(^\s*#\s*define\b)");
    std::size_t start = 0;
    while (start < text.bare.size()) {
        std::size_t end = text.bare.find('\n', start);
        if (end == std::string::npos)
            end = text.bare.size();
        const std::size_t first = text.bare.find_first_not_of(" \t", start);
        if (first < end && text.bare[first] == '#' &&
            !std::regex_search(text.bare.substr(start, end - start), definition))
            for (std::size_t i = start; i < end; ++i)
                text.bare[i] = text.code[i] = ' ';
        start = end + 1;
    }
}

// The statement from `offset` to its ";".
std::string StatementAt(const std::string& text, std::size_t offset) {
    const std::size_t end = text.find(';', offset);
    return text.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

std::string Join(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : "|") + word;
    return joined;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string WithoutBlanks(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// The writers of the C library and the kernel whose names mean nothing else: named
// wherever they stand as a plain name (called, taken by address, found by argument-
// dependent lookup), not as a member or another namespace's name.
const std::vector<std::string> kDistinctWriters = {
    "unlink",    "unlinkat", "renameat", "renameat2", "linkat",      "symlink",      "symlinkat",
    "creat",     "rmdir",    "mkdir",    "mkdirat",   "mkfifo",      "mkfifoat",     "mknod",
    "mknodat",   "mkstemp",  "mkstemps", "mkostemp",  "mkostemps",   "mkdtemp",      "tmpfile",
    "tmpfile64", "popen",    "execl",    "execle",    "execlp",      "execv",        "execve",
    "execvp",    "execvpe",  "execveat", "fexecve",   "posix_spawn", "posix_spawnp", "fork",
    "vfork",     "syscall"};
// The file system library's writers; all but remove, rename and copy (see kCommonWriters,
// std::copy) have names that mean nothing else.
const std::vector<std::string> kFilesystemWriters = {"remove",
                                                     "rename",
                                                     "copy",
                                                     "remove_all",
                                                     "copy_file",
                                                     "copy_symlink",
                                                     "create_directories",
                                                     "create_directory_symlink",
                                                     "create_directory",
                                                     "create_symlink",
                                                     "create_hard_link",
                                                     "resize_file"};
const std::vector<std::string> kDistinctFilesystemWriters(kFilesystemWriters.begin() + 3,
                                                          kFilesystemWriters.end());
// Writers whose names also name ordinary things (a variable `link`, a member `remove`):
// named when called as a plain name, or named with the standard or the global namespace.
const std::vector<std::string> kCommonWriters = {"remove",   "rename", "link",
                                                 "truncate", "system", "clone"};
// What a Qt file or folder object writes, and the Qt types that only write or start.
const std::string kQtObjectWriters =
    "remove|rename|copy|link|resize|moveToTrash|setPermissions|rmdir|rmpath|"
    "removeRecursively|mkdir|mkpath|setCurrent";

// What one file calls the standard library and its file system part (its namespace aliases
// and using-directives and -declarations), and its Qt file and folder objects.
struct Spellings {
    std::vector<std::string> standard{"std"};
    std::vector<std::string> filesystem{"filesystem", "fs"};
    bool filesystemOpen = false;                  // using namespace std::filesystem
    std::vector<std::string> filesystemNames;     // using std::filesystem::copy_file
    std::map<std::string, std::string> qtObjects; // variable -> QFile or QDir

    bool operator<(const Spellings& other) const {
        return std::tie(standard, filesystem, filesystemOpen, filesystemNames, qtObjects) <
               std::tie(other.standard, other.filesystem, other.filesystemOpen,
                        other.filesystemNames, other.qtObjects);
    }

    // "std", "filesystem" or "" for a namespace text, aliases resolved.
    std::string Resolve(const std::string& qualified) const {
        std::string text = WithoutBlanks(qualified);
        if (text.starts_with("::"))
            text.erase(0, 2);
        const std::size_t colon = text.rfind(':');
        const std::string last = colon == std::string::npos ? text : text.substr(colon + 1);
        const auto has = [](const std::vector<std::string>& names, const std::string& name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        if (has(filesystem, last))
            return "filesystem";
        return text.find(':') == std::string::npos && has(standard, text) ? "std" : "";
    }
};

const std::string kQualified = R"(((?:::\s*)?\w+(?:\s*::\s*\w+)*))";

Spellings SpellingsOf(const std::string& code) {
    Spellings spellings;
    static const std::regex alias(R"(\bnamespace\s+(\w+)\s*=\s*)" + kQualified + R"(\s*;)");
    static const std::regex directive(R"(\busing\s+namespace\s+)" + kQualified + R"(\s*;)");
    static const std::regex declaration(R"(\busing\s+)" + kQualified + R"(\s*::\s*(\w+)\s*;)");
    static const std::regex qtObject(R"(\b(QFile|QDir|QFileDevice)\b\s*[*&]?\s*(\w+)\s*[({=;,)])");
    for (std::sregex_iterator match(code.begin(), code.end(), alias), end; match != end; ++match) {
        if (!spellings.Resolve(match->str(1)).empty())
            continue; // "fs" again
        const std::string resolved = spellings.Resolve(match->str(2));
        if (resolved == "std")
            spellings.standard.push_back(match->str(1));
        else if (resolved == "filesystem")
            spellings.filesystem.push_back(match->str(1));
    }
    for (std::sregex_iterator match(code.begin(), code.end(), directive), end; match != end;
         ++match)
        spellings.filesystemOpen |= spellings.Resolve(match->str(1)) == "filesystem";
    for (std::sregex_iterator match(code.begin(), code.end(), declaration), end; match != end;
         ++match)
        if (spellings.Resolve(match->str(1)) == "filesystem")
            spellings.filesystemNames.push_back(match->str(2));
    for (std::sregex_iterator match(code.begin(), code.end(), qtObject), end; match != end; ++match)
        spellings.qtObjects[match->str(2)] = match->str(1) == "QDir" ? "QDir" : "QFile";
    return spellings;
}

struct Rule {
    std::regex pattern; // matched on the code without literals; the last group names the primitive
    std::vector<std::string> words; // one of which, in lower case, a line must hold to match
    // The primitive's name in one spelling, from the match.
    std::function<std::string(const std::smatch&)> name;
    // When set, the primitive counts only when its statement, literals kept, passes it.
    std::function<bool(const std::string&)> when;
};

std::function<std::string(const std::smatch&)> Prefixed(const std::string& prefix) {
    return [prefix](const std::smatch& match) { return prefix + match.str(match.size() - 1); };
}

std::vector<std::string> Lowered(std::vector<std::string> words) {
    for (std::string& word : words)
        word = Lower(word);
    return words;
}

// A plain name: not a member (a.f, p->f) nor another namespace's, but maybe the standard
// library's or the global one.
std::string PlainName(const Spellings& spellings) {
    return R"((?:^|[^\w.>:])(?:(?:)" + Join(spellings.standard) + R"()?::\s*)?)";
}

std::vector<Rule> WriterRules(const Spellings& spellings) {
    std::vector<Rule> rules;
    const std::string plain = PlainName(spellings);
    const std::string standard = "(?:" + Join(spellings.standard) + ")";
    rules.push_back({std::regex(plain + "(" + Join(kDistinctWriters) + R"()\b)"),
                     Lowered(kDistinctWriters),
                     Prefixed(""),
                     {}});
    std::vector<std::string> bareFilesystem = kDistinctFilesystemWriters;
    bareFilesystem.insert(bareFilesystem.end(), spellings.filesystemNames.begin(),
                          spellings.filesystemNames.end());
    if (spellings.filesystemOpen)
        bareFilesystem.push_back("copy");
    rules.push_back({std::regex(R"(\b(?:)" + Join(spellings.filesystem) + R"()\s*::\s*()" +
                                Join(kFilesystemWriters) + R"()\b)"),
                     Lowered(kFilesystemWriters),
                     Prefixed("std::filesystem::"),
                     {}});
    rules.push_back({std::regex(plain + "(" + Join(bareFilesystem) + R"()\s*\()"),
                     Lowered(bareFilesystem),
                     Prefixed("std::filesystem::"),
                     {}});
    rules.push_back({std::regex(plain + "(" + Join(kCommonWriters) + R"()\s*\()"),
                     kCommonWriters,
                     Prefixed(""),
                     {}});
    rules.push_back({std::regex(R"((?:^|[^\w:])&?\s*)" + standard + R"(?\s*::\s*()" +
                                Join(kCommonWriters) + R"()\b)"),
                     kCommonWriters,
                     Prefixed(""),
                     {}});
    // Taken by address unqualified: only the names that no variable here bears (a `link`
    // and a `truncate` flag do).
    rules.push_back({std::regex(R"(&\s*(remove|rename|system)\b)"),
                     {"remove", "rename", "system"},
                     Prefixed(""),
                     {}});
    rules.push_back({std::regex(plain + R"((fopen|fopen64|freopen)\s*\()"),
                     {"fopen"},
                     Prefixed(""),
                     [](const std::string& statement) {
                         // A mode for writing, or one the scan cannot read.
                         static const std::regex writing(R"("[^"]*[wa+][^"]*")");
                         return statement.find('"') == std::string::npos ||
                                std::regex_search(statement, writing);
                     }});
    rules.push_back({std::regex(R"(\b(O_CREAT|O_TRUNC|O_WRONLY|O_RDWR|O_APPEND|O_TMPFILE)\b)"),
                     {"o_"},
                     Prefixed(""),
                     {}});
    rules.push_back({std::regex(R"(\b(?:std\s*::\s*)?((?:basic_)?w?o?fstream)\b)"),
                     {"fstream"},
                     Prefixed("std::"),
                     {}});
    rules.push_back({std::regex(R"(\b(?:ios|ios_base|\w*stream|\w*streambuf)\s*::\s*)"
                                R"((out|app|trunc|noreplace)\b)"),
                     {"::"},
                     Prefixed("std::ios::"),
                     {}});
    rules.push_back(
        {std::regex(
             R"(\b(QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QProcess|QDesktopServices)\b)"),
         {"qsavefile", "qtemporary", "qlockfile", "qprocess", "qdesktopservices"},
         Prefixed(""),
         {}});
    rules.push_back(
        {std::regex(R"(\b(QFile|QFileDevice|QDir)\s*::\s*()" + kQtObjectWriters + R"()\b)"),
         {"qfile", "qdir"},
         [](const std::smatch& match) {
             return (match.str(1) == "QDir" ? "QDir::" : "QFile::") + match.str(2);
         },
         {}});
    rules.push_back(
        // A writer called on an object made or returned there: QDir(x).mkpath(y),
        // QDir::current().rename(a, b).
        {std::regex(R"(\b(QFile|QDir)\b(?:\s*::\s*\w+)?\s*\((?:[^()]|\([^()]*\))*\)\s*\.\s*()" +
                    kQtObjectWriters + R"()\s*\()"),
         {"qfile", "qdir"},
         [](const std::smatch& match) { return match.str(1) + "::" + match.str(2); },
         {}});
    rules.push_back({std::regex(R"(\b(?:Q\w*|OpenModeFlag)\s*::\s*)"
                                R"((WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)"),
                     {"writeonly", "readwrite", "append", "truncate", "newonly"},
                     Prefixed("QIODevice::"),
                     {}});
    rules.push_back(
        {std::regex(R"((?:\.|->)\s*(removeRecursively|rmpath|rmdir|mkpath|mkdir|)"
                    R"(moveToTrash|save)\s*\()"),
         {"removerecursively", "rmpath", "rmdir", "mkpath", "mkdir", "movetotrash", "save"},
         [](const std::smatch& match) { return match.str(1) + "()"; },
         {}});
    for (const auto& [object, type] : spellings.qtObjects)
        rules.push_back(
            {std::regex(R"(\b)" + object + R"(\s*(?:\.|->)\s*()" + kQtObjectWriters + R"()\s*\()"),
             {Lower(object)},
             Prefixed(type + "::"),
             {}});
    return rules;
}

std::vector<Rule> ReaderRules(const Spellings& spellings) {
    std::vector<Rule> rules;
    rules.push_back(
        {std::regex(R"(\b(?:std\s*::\s*)?((?:basic_)?w?i?fstream|(?:basic_)?w?filebuf)\b)"),
         {"fstream", "filebuf"},
         Prefixed("std::"),
         {}});
    rules.push_back({std::regex(PlainName(spellings) +
                                R"((open|open64|openat|openat64|fopen|fopen64|freopen)\s*\()"),
                     {"open"},
                     Prefixed(""),
                     {}});
    rules.push_back({std::regex(R"(\b(QFile)\b)"), {"qfile"}, Prefixed(""), {}});
    return rules;
}

// The rules of one file's spellings, made once for each set of spellings.
const std::vector<Rule>& RulesFor(const Spellings& spellings, bool writers) {
    static std::map<std::pair<Spellings, bool>, std::vector<Rule>> made;
    auto found = made.find({spellings, writers});
    if (found == made.end())
        found = made.emplace(std::pair{spellings, writers},
                             writers ? WriterRules(spellings) : ReaderRules(spellings))
                    .first;
    return found->second;
}

// A match as the source spells it: without the character before it and the "(" after it.
std::string SpellingOf(std::string match) {
    const std::size_t first = match.find_first_not_of(" \t([{,;=!|<>+-*/%?");
    match.erase(0, first == std::string::npos ? match.size() : first);
    while (!match.empty() &&
           (match.back() == '(' || std::isspace(static_cast<unsigned char>(match.back()))))
        match.pop_back();
    return match;
}

std::vector<DoorHit> Find(const std::string& source, bool writers) {
    Stripped text = Strip(source);
    BlankDirectives(text);
    const std::vector<Rule>& rules = RulesFor(SpellingsOf(text.bare), writers);
    std::map<std::size_t, DoorHit> hits; // by where the primitive's name starts: one hit each
    // Line by line: std::regex is slow on long texts, and no primitive's name spans lines.
    int line = 1;
    for (std::size_t start = 0; start < text.bare.size(); ++line) {
        std::size_t end = text.bare.find('\n', start);
        if (end == std::string::npos)
            end = text.bare.size();
        const std::string bare = text.bare.substr(start, end - start);
        const std::string lower = Lower(bare);
        for (const Rule& rule : rules) {
            if (std::none_of(rule.words.begin(), rule.words.end(), [&](const std::string& word) {
                    return lower.find(word) != std::string::npos;
                }))
                continue;
            for (std::sregex_iterator match(bare.begin(), bare.end(), rule.pattern), last;
                 match != last; ++match) {
                const std::size_t group = match->size() - 1;
                const std::size_t offset = start + static_cast<std::size_t>(match->position(group));
                if (!hits.contains(offset) &&
                    (!rule.when || rule.when(StatementAt(text.code, offset))))
                    hits[offset] = {line, rule.name(*match), SpellingOf(match->str(0))};
            }
        }
        start = end + 1;
    }
    std::vector<DoorHit> found;
    for (auto& [offset, hit] : hits)
        found.push_back(std::move(hit));
    return found;
}

} // namespace

std::vector<DoorHit> FindFileWriters(const std::string& source) {
    return Find(source, true);
}

std::vector<DoorHit> FindFileReaders(const std::string& source) {
    return Find(source, false);
}

} // namespace sourcescan
