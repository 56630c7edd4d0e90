// skellan: extracts one z-segment of a quasi-3D main deck as a 2D deck for the process
// simulator. Answers on standard input: the 3D main input, the segment number and the
// name of the 2D deck.
#include "tools/common/answer_input.h"
#include "tools/common/free_format_input.h"
#include "tools/common/output_file.h"
#include "tools/common/program_stop.h"
#include "tools/skellan/segment_extraction.h"
#include "tools/skellan/skellan_console.h"
#include "tools/skellan/skellan_dialogue.h"

#include <iostream>
#include <string>

namespace {

void SKELLAN_MAIN() {
    NOTE_ANSWER_INPUT();
    FreeFormatInput input(CONSOLE_ANSWERS());
    SkellanAnswers answers;
    PrintLine("[Step 1] Please input file name of 3D main input:");
    answers.inputName = ReadNameAnswer(input);
    CHECK_INPUT_FILE(answers);
    PrintLine("[Step 2] please input segment number:");
    answers.segmentText = ReadAnswer(input);
    READ_SEGMENT_NUMBER(answers);
    ASK_OUTPUT_FILE(input, answers);
    // The output name is the user's when typed at the prompt.
    EXTRACT_SEGMENT(answers.input, answers.inputName, answers.outputName, ANSWERED_NAME_ORIGIN(),
                    answers.segmentNumber);
    // Success is told only once the deck has its name.
    KEEP_OUTPUT_FILES();
    // The lenticular brackets U+3010 and U+3011, in UTF-8 like every console line.
    PrintLine("\u3010" + answers.outputName + "\u3011 has been generated successfully!");
}

int SkellanRun() {
    try {
        SKELLAN_MAIN();
    } catch (const SkellanStop& stop) {
        for (const std::string& line : stop.lines)
            PrintLine(line);
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    return RUN_GUARDED(SkellanRun, [](const std::string& reason) {
        PrintLine("Error: " + reason + ".");
        PrintLine(ABORTING_LINE);
    });
}
