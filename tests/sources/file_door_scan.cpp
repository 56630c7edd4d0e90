#include "tests/sources/file_door_scan.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>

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

// Preprocessor lines (#include <fstream>) are no use of a writer.
void BlankDirectives(Stripped& text) {
    std::size_t start = 0;
    while (start < text.bare.size()) {
        std::size_t end = text.bare.find('\n', start);
        if (end == std::string::npos)
            end = text.bare.size();
        const std::size_t first = text.bare.find_first_not_of(" \t", start);
        if (first < end && text.bare[first] == '#')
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

// A plain call of a C or std function: not a member (a.f, p->f) nor another namespace's f.
const std::string kPlainCall = R"((?:^|[^\w.>:])(?:(?:std)?::)?)";

struct Rule {
    std::regex pattern; // matched on the code without literals; group 1 names the primitive
    // When set, the primitive counts only when its statement, literals kept, matches it.
    std::regex statement;
    bool needsStatement = false;
};

// The rules of one scan, and the words one of which every primitive they find holds, so
// that a line without any needs no regex.
struct Scan {
    std::vector<Rule> rules;
    std::vector<std::string> words;

    void Add(const std::string& pattern) { rules.push_back({std::regex(pattern), {}, false}); }
    void AddWhen(const std::string& pattern, const std::string& statement) {
        rules.push_back({std::regex(pattern), std::regex(statement), true});
    }
};

const Scan& Writers() {
    static const Scan scan = [] {
        Scan s;
        s.Add(R"(\b((?:std::)?(?:basic_)?o?fstream)\b)");
        s.Add(kPlainCall + R"((unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|)"
                           R"(symlinkat|creat|truncate|remove|rmdir|mkstemp|mkstemps|mkostemp|)"
                           R"(tmpfile)\s*\()");
        s.Add(R"(\b((?:fs|filesystem)::(?:remove_all|remove|rename|copy_file|copy_symlink|copy|)"
              R"(create_symlink|create_directory_symlink|create_hard_link|resize_file))\s*\()");
        s.Add(R"(\b(O_CREAT|O_TRUNC)\b)");
        s.AddWhen(kPlainCall + R"((open|open64|openat|openat64)\s*\()",
                  R"(\bO_(WRONLY|RDWR|APPEND)\b)");
        s.AddWhen(kPlainCall + R"((fopen|fopen64|freopen)\s*\()", R"("[^"]*[wa+][^"]*")");
        s.Add(R"(\b(QSaveFile|QTemporaryFile|QFile::(?:remove|rename|copy|link|resize|)"
              R"(moveToTrash)|QIODevice::(?:WriteOnly|ReadWrite|Append|Truncate)|)"
              R"(QDir::(?:remove|rename|rmdir|rmpath|removeRecursively))\b)");
        s.Add(R"((\.(?:save|removeRecursively|rmpath|rmdir))\s*\()");
        s.words = {"fstream", "unlink", "rename",    "link",     "creat",   "trunc", "remove",
                   "rmdir",   "rmpath", "mkstemp",   "mkostemp", "tmpfile", "open",  "qsave",
                   "qtemp",   "qfile",  "qiodevice", "qdir",     "save",    "copy",  "resize_file"};
        return s;
    }();
    return scan;
}

const Scan& Readers() {
    static const Scan scan = [] {
        Scan s;
        s.Add(R"(\b((?:std::)?(?:basic_)?i?fstream)\b)");
        s.Add(kPlainCall + R"((open|open64|openat|openat64|fopen|fopen64|freopen)\s*\()");
        s.Add(R"(\b(QFile)\b)");
        s.words = {"fstream", "open", "qfile"};
        return s;
    }();
    return scan;
}

bool MayHold(const std::string& line, const std::vector<std::string>& words) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return lower.find(word) != std::string::npos;
    });
}

std::vector<DoorHit> Find(const std::string& source, const Scan& scan) {
    Stripped text = Strip(source);
    BlankDirectives(text);
    std::vector<DoorHit> hits;
    // Line by line: std::regex is slow on long texts, and no primitive's name spans lines.
    int line = 1;
    for (std::size_t start = 0; start < text.bare.size(); ++line) {
        std::size_t end = text.bare.find('\n', start);
        if (end == std::string::npos)
            end = text.bare.size();
        const std::string bare = text.bare.substr(start, end - start);
        if (MayHold(bare, scan.words))
            for (const Rule& rule : scan.rules)
                for (std::sregex_iterator match(bare.begin(), bare.end(), rule.pattern), last;
                     match != last; ++match) {
                    const std::size_t offset = start + static_cast<std::size_t>(match->position(1));
                    if (!rule.needsStatement ||
                        std::regex_search(StatementAt(text.code, offset), rule.statement))
                        hits.push_back({line, match->str(1)});
                }
        start = end + 1;
    }
    return hits;
}

} // namespace

std::vector<DoorHit> FindFileWriters(const std::string& source) {
    return Find(source, Writers());
}

std::vector<DoorHit> FindFileReaders(const std::string& source) {
    return Find(source, Readers());
}

} // namespace sourcescan
