#include "tools/skellan/skellan_dialogue.h"

#include "platform/converter_sets.h"
#include "platform/name_replacement.h"
#include "tools/common/answer_input.h"
#include "tools/common/output_file.h"
#include "tools/skellan/deck_text.h"
#include "tools/skellan/segment_extraction.h"
#include "tools/skellan/skellan_console.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

const std::string ZMESH_NAME(platform::PLANES_MARKER);
const std::string CHECKED_LINE = ".......";

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Gives a deck name its ".in" extension. The extension is compared without regard to
// letter case; the name keeps its letters as typed, since file names are case-sensitive.
std::string NormaliseDeckName(const std::string& answer, const std::string& emptyMessage,
                              const std::string& wrongMessage) {
    const std::string name = TrimTrailing(TrimLeading(answer));
    if (name.empty())
        throw SkellanStop{{emptyMessage}};
    if (name.front() == '.')
        throw SkellanStop{{wrongMessage}};
    if (name.back() == '.')
        return name + "in";
    if (name.size() <= 2 || !EqualsIgnoringCase(name.substr(name.size() - 3), ".in"))
        return name + ".in";
    return name;
}

SkellanStop InputEndedStop() {
    return SkellanStop{{"Error: the input ended before an answer was given.", ABORTING_LINE}};
}

// The text without the blanks and tabs around it.
std::string WithoutBlanksAround(const std::string& text) {
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

SkellanStop PositiveIntegerStop() {
    return SkellanStop{{"Please input a positive integer.", ABORTING_LINE}};
}

// The segment number of a "zseg_num" line of "zmesh.zst", or nothing for other lines.
std::optional<int> ZmeshSegmentNumber(const std::string& text, std::size_t lineNumber) {
    if (IsCommentOrBlankLine(text))
        return std::nullopt;
    const std::string line = TrimLeading(text);
    const auto keyPos = line.find("zseg_num");
    if (keyPos == std::string::npos)
        return std::nullopt;
    const std::string afterKey = TrimLeading(line.substr(keyPos + 8));
    if (afterKey.empty() || afterKey[0] != '=') {
        char number[32];
        std::snprintf(number, sizeof number, "%5zu", lineNumber);
        throw SkellanStop{{Quoted(ZMESH_NAME) + " has wrong format in line" + number +
                           ". Program is aborting..."}};
    }
    const std::string word = FirstWord(TrimLeading(afterKey.substr(1)));
    return ReadIntegerOrStop(
        "the zseg_num of line " + std::to_string(lineNumber) + " of " + Quoted(ZMESH_NAME), word);
}

// Scans "zmesh.zst" line by line, holding one line at a time, so that a file of any size
// is checked in the memory of its longest line. Every line is tested, also after a
// match, so a badly formed "zseg_num" line stops the program wherever it stands.
bool ZmeshHoldsSegment(int segment) {
    platform::InputStream zmesh;
    const platform::InputOpening opening = OpenDeck(ZMESH_NAME, zmesh);
    if (opening.outcome == platform::InputOpening::Outcome::Missing)
        throw SkellanStop{
            {Quoted(ZMESH_NAME) + " does not exist, this file is necessary for 3D main input.",
             ABORTING_LINE}};
    if (!opening.IsOpen())
        throw SkellanStop{
            {"Error: " + Quoted(ZMESH_NAME) + " can not be read: " + opening.reason + ".",
             ABORTING_LINE}};
    NOTE_INPUT_FILE(ZMESH_NAME, zmesh.Descriptor());
    bool found = false;
    std::size_t lineNumber = 0;
    DeckLines lines(zmesh, ZMESH_NAME);
    for (std::string line; lines.Read(line);) {
        ++lineNumber;
        if (ZmeshSegmentNumber(line, lineNumber) == segment)
            found = true;
    }
    if (lineNumber == 0)
        throw SkellanStop{{Quoted(ZMESH_NAME) + " has wrong contents. Program is aborting..."}};
    return found;
}

} // namespace

std::string ReadAnswer(FreeFormatInput& input) {
    try {
        return input.ReadValues(1)[0].value_or(std::string());
    } catch (const FreeFormatEndOfInput&) {
        throw InputEndedStop();
    }
}

std::string ReadNameAnswer(FreeFormatInput& input) {
    try {
        const std::string line = WithoutBlanksAround(input.ReadNonBlankLine());
        if (line[0] == ',')
            return {};
        if (line[0] != '\'' && line[0] != '"')
            return line;
        std::istringstream quoted(line);
        return FreeFormatInput(quoted).ReadValues(1)[0].value_or(std::string());
    } catch (const FreeFormatEndOfInput&) {
        throw InputEndedStop();
    }
}

void CHECK_INPUT_FILE(SkellanAnswers& answers) {
    answers.inputName =
        NormaliseDeckName(answers.inputName, "Error: input is empty. Program is aborting...",
                          "Error: filename is wrong. Program is aborting...");
    OPEN_MAIN_INPUT(answers.inputName, answers.input);
    PrintLine(CHECKED_LINE);
}

void READ_SEGMENT_NUMBER(SkellanAnswers& answers) {
    const std::string text = TrimLeading(answers.segmentText);
    if (IsBlankText(text))
        throw SkellanStop{{"Please don't input a blank line.", ABORTING_LINE}};
    const std::string word = FirstWord(text);
    if (!IsDigitsOnly(word))
        throw PositiveIntegerStop();
    answers.segmentNumber = ReadIntegerOrStop("the segment number", word);
    if (answers.segmentNumber == 0)
        throw PositiveIntegerStop();

    if (!ZmeshHoldsSegment(answers.segmentNumber))
        throw SkellanStop{{"The segment you want to extract doesn't exist in this 3D input.",
                           "program is aborting..."}};
    PrintLine(CHECKED_LINE);
}

void ASK_OUTPUT_FILE(FreeFormatInput& input, SkellanAnswers& answers) {
    PrintLine("[Step 3] Please enter a filename for the extracted file:");
    answers.outputName = NormaliseDeckName(
        ReadNameAnswer(input), "Error: output filename is empty. Program is aborting...",
        "Error: output filename is wrong. Program is aborting...");
    // A name that cannot be written for other reasons stops when the deck is written; a
    // link, to a folder too, is replaced as a name.
    std::error_code unknown;
    const platform::StandingName standing =
        platform::WhatStandsAt(answers.outputName, ANSWERED_NAME_ORIGIN());
    if (standing.holder == platform::NameHolder::Folder)
        throw SkellanStop{{"Error: output filename " + Quoted(answers.outputName) +
                           " is a folder. Program is aborting..."}};
    const std::filesystem::path folder = std::filesystem::path(answers.outputName).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, unknown))
        throw SkellanStop{{"Error: the folder of output filename " + Quoted(answers.outputName) +
                           " does not exist. Program is aborting..."}};
    if (std::filesystem::exists(answers.outputName, unknown))
        PrintLine("Warning: " + Quoted(answers.outputName) + " exists, program will overwrite it!");
    // A different spelling of the input's own path would replace the input as well. A link
    // at a derived name into the program's own descriptors (/proc/self/fd/3, the input's)
    // leads to no file of the folder: it goes as a name, and nothing is compared through it.
    const bool intoDescriptor =
        standing.holder == platform::NameHolder::Link && standing.descriptor >= 0;
    std::error_code notSameFile;
    if (EqualsIgnoringCase(answers.outputName, answers.inputName) ||
        (!intoDescriptor &&
         std::filesystem::equivalent(answers.outputName, answers.inputName, notSameFile)))
        throw SkellanStop{{"Error: output filename is same as input filename, input file can "
                           "not be overwritten!"}};
    PrintLine(CHECKED_LINE);
}
