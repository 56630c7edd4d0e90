/*
 * Turns a quasi-3D main deck into the 2D deck of one segment. OPEN_MAIN_INPUT opens the main deck,
 * and EXTRACT_SEGMENT rewinds it first, so one open stream can serve several segments in turn.
 * Lines are recognised by their first characters or by a seg option and are commented out,
 * expanded or filtered; the rest are copied. Substrate and include files are read in at the place
 * of their statement. The output is committed only at the very end, so a SkellanStop thrown on the
 * way skips that step.
 */
#include "tools/skellan/segment_extraction.h"

#include "tools/common/output_file.h"
#include "tools/skellan/foreach_block.h"
#include "tools/skellan/skellan_console.h"

#include <cerrno>
#include <cstring>

namespace {

using Outcome = platform::InputOpening::Outcome;

// A "mode" line without any of these fragments is not commented out here; a fragment may stand
// anywhere in the line.
bool IsQuasi3dMode(const std::string& line) {
    if (!BeginsWith(line, "mode"))
        return false;
    for (const char* word : {"quasi", "three", "cylin", "hybri"}) {
        if (line.find(word) != std::string::npos)
            return true;
    }
    return false;
}

// The blank in " seg" keeps out words that merely contain "seg". As the leading blanks are
// stripped first, a line that starts with "seg" does not count by that word either.
bool HasSegOption(const std::string& line) {
    const std::string stripped = TrimLeading(line);
    return !stripped.empty() && stripped[0] != '#' && stripped.find(" seg") != std::string::npos;
}

// The file name after the first "=" that follows the first `key` of a statement; empty
// when the statement names none.
std::string NamedFile(const std::string& line, const std::string& key) {
    std::string name;
    std::size_t rest = 0;
    if (!FindOptionValue(line, line.find(key), name, rest))
        return {};
    return StoredFileName(name);
}

// A statement that gives the simulator something to do: "quit" only ends the deck.
bool IsWork(const std::string& line) {
    if (IsCommentOrBlankLine(line))
        return false;
    const std::size_t first = line.find_first_not_of(" \t");
    // When the word ends the line, find_first_of gives npos, and npos - first is still long enough
    // for substr to take the whole rest.
    return line.substr(first, line.find_first_of(" \t", first) - first) != "quit";
}

// The stop for a deck that holds nothing but blank lines, comments and "quit".
SkellanStop NothingInDeck(const std::string& name, const std::string& lacks) {
    return SkellanStop{{"Error: " + Quoted(name) +
                            " holds no statement, only blank lines, comments or "
                            "quit: " +
                            lacks + ".",
                        ABORTING_LINE}};
}

} // namespace

// A value that is not a plain number leaves the line as it is. A number of another segment leaves
// only the commented copy, and the matching number adds the line without its option: for segment
// 2, "etch seg=2 time=5" gives "#etch seg=2 time=5" and then "etch time=5".
void FILTER_SEG_LINE(const std::string& line, int segment, DeckWriter& out) {
    const auto segPos = line.find(" seg");
    std::string value;
    std::size_t restPos = 0;
    const bool hasValue = FindOptionValue(line, segPos, value, restPos);
    if (hasValue && value.empty())
        throw ReadErrorStop("the seg value of " + Quoted(TrimTrailing(line)), value);
    if (!hasValue || !IsDigitsOnly(value)) {
        out.Write(line);
        return;
    }
    const int number = ReadIntegerOrStop("the seg value of " + Quoted(TrimTrailing(line)), value);
    out.WriteCommented(line);
    // WriteExact keeps the blank that replaces the option even when nothing follows it: "etch
    // seg=2" becomes "etch" with one trailing blank.
    if (number == segment)
        out.WriteExact(line.substr(0, segPos) + " " +
                       TrimLeading(TrimTrailing(line.substr(restPos))));
}

// The segment number picks the file: "inf=geo" reads geo2.in for segment 2. Its lines are copied
// without their trailing blanks and do not pass through the mode, include, foreach or seg
// handling.
void INSERT_SUBSTRATE_GEO(const std::string& line, int segment, DeckWriter& out) {
    const std::string base = NamedFile(line, "inf");
    const std::string name = base + std::to_string(segment) + ".in";
    platform::InputStream geometry;
    // Without a base name, `name` would be just "2.in", which might exist. The empty name makes
    // OpenDeck answer Missing instead.
    const platform::InputOpening opening = OpenDeck(base.empty() ? std::string() : name, geometry);
    switch (opening.outcome) {
    case Outcome::Open:
        break;
    case Outcome::Missing:
        throw SkellanStop{{"Error: " + Quoted(name) + " does not exist.", ABORTING_LINE}};
    case Outcome::Folder:
        throw SkellanStop{{"Error: " + Quoted(name) + " is a folder, not a file.", ABORTING_LINE}};
    default:
        throw SkellanStop{{"Error: " + Quoted(name) + " can not be read: " + opening.reason + ".",
                           ABORTING_LINE}};
    }
    NOTE_INPUT_FILE(name, geometry.Descriptor());
    DeckLines geometryLines(geometry, name);
    std::string geometryLine;
    bool statement = false;
    while (geometryLines.Read(geometryLine)) {
        statement = statement || !IsCommentOrBlankLine(geometryLine);
        out.Write(geometryLine);
    }
    // This is known only after the last line, when the file's comments are already in the output;
    // the stop keeps that output from being committed.
    if (!statement)
        throw NothingInDeck(name, "segment " + std::to_string(segment) +
                                      " would have no 2D substrate definition");
}

// Takes only the lines whose segm value equals the segment; the others are dropped without a
// commented copy. For segment 2, "etch segm=2 time=5" is written as "etch time=5". A file in which
// no line matches adds nothing and is no error.
void EXPAND_INCLUDE(const std::string& line, int segment, DeckWriter& out) {
    const std::string name = NamedFile(line, "file");
    platform::InputStream included;
    const platform::InputOpening opening = OpenDeck(name, included);
    switch (opening.outcome) {
    case Outcome::Open:
        break;
    case Outcome::Missing:
        throw SkellanStop{
            {"Error: " + Quoted(name) + " is included in the 3D main input, but does not exist.",
             ABORTING_LINE}};
    case Outcome::Folder:
        throw SkellanStop{{"Error: " + Quoted(name) +
                               " is included in the 3D main input, but is a folder, not a file.",
                           ABORTING_LINE}};
    default:
        throw SkellanStop{
            {"Error: " + Quoted(name) +
                 " is included in the 3D main input, but can not be read: " + opening.reason + ".",
             ABORTING_LINE}};
    }
    NOTE_INPUT_FILE(name, included.Descriptor());
    DeckLines includedLines(included, name);
    std::string includedLine;
    while (includedLines.Read(includedLine)) {
        const auto segmPos = includedLine.find("segm");
        if (segmPos == std::string::npos)
            continue;
        std::string value;
        std::size_t restPos = 0;
        FindOptionValue(includedLine, segmPos, value, restPos);
        if (ReadIntegerOrStop("the segm value in " + Quoted(name), value) == segment)
            out.Write(TrimTrailing(includedLine.substr(0, segmPos)) + includedLine.substr(restPos));
    }
}

// Has to run before the first EXTRACT_SEGMENT, which expects an open stream.
void OPEN_MAIN_INPUT(const std::string& inputName, platform::InputStream& input) {
    const platform::InputOpening opening = OpenDeck(inputName, input);
    switch (opening.outcome) {
    case Outcome::Open:
        break;
    case Outcome::Missing:
        throw SkellanStop{
            {"Error: " + Quoted(inputName) + " does not exist. Program is aborting..."}};
    // A folder would give an empty 2D deck.
    case Outcome::Folder:
        throw SkellanStop{
            {"Error: " + Quoted(inputName) + " is a folder, not a file. Program is aborting..."}};
    default:
        throw SkellanStop{
            {"Error: " + Quoted(inputName) + " can not be read: " + opening.reason + ".",
             ABORTING_LINE}};
    }
    // A deck that the extraction reads is never the output.
    NOTE_INPUT_FILE(inputName, input.Descriptor());
}

void EXTRACT_SEGMENT(platform::InputStream& input, const std::string& inputName,
                     const std::string& outputName, platform::NameOrigin outputOrigin,
                     int segment) {
    // An earlier extraction leaves the stream at its end, so each one goes back to the first line.
    if (!input.Rewind())
        throw SkellanStop{{"Error: " + Quoted(inputName) +
                               " can not be read from its start: " + std::strerror(errno) + ".",
                           ABORTING_LINE}};
    // The deck goes under a temporary name first.
    OutputFile output(outputName, OutputFile::Mode::Replace, outputOrigin);
    DeckWriter out(output.Stream());
    DeckLines lines(input, inputName);
    std::string line;
    bool statement = false;
    while (lines.Read(line)) {
        statement = statement || IsWork(line);
        // The tests below do not exclude each other: a line that meets several is handled by each
        // in turn. `rewritten` only keeps the plain copy at the bottom from being written as well.
        bool rewritten = false;
        if (IsQuasi3dMode(line)) {
            out.WriteCommented(line);
            rewritten = true;
        }
        if (BeginsWith(line, "3d_mesh")) {
            out.WriteCommented(line);
            out.Write("#Insert: 2D substrate definition");
            INSERT_SUBSTRATE_GEO(line, segment, out);
            out.Write("#Insert: done.");
            rewritten = true;
        }
        if (BeginsWith(line, "incl")) {
            out.WriteCommented(line);
            out.Write("#Insert: include information");
            EXPAND_INCLUDE(line, segment, out);
            out.Write("#Insert: done.");
            rewritten = true;
        }
        if (BeginsWith(line, "fore")) {
            out.Write("#Change 'foreach': start...");
            out.WriteCommented(line);
            // Takes the lines up to the block's "end" out of `lines`, so this loop does not see
            // the body, and the seg options there are left to EXPAND_FOREACH.
            EXPAND_FOREACH(line, segment, lines, out);
            out.Write("#Change 'foreach': done!");
            rewritten = true;
        }
        if (HasSegOption(line)) {
            FILTER_SEG_LINE(line, segment, out);
            rewritten = true;
        }
        if (!rewritten)
            out.Write(line);
    }
    // An empty deck is no 2D deck: the earlier one stays.
    if (!statement)
        throw NothingInDeck(inputName, "there is no 3D main input to extract a 2D deck from");
    output.Commit();
}
