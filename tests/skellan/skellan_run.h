// Running skellan in a scratch project folder.
#pragma once

#include "tests/support/test_files.h"

#include <string>

namespace skellantest {

// The console lines of skellan, each ended by CR LF.
inline std::string Console(std::initializer_list<std::string> lines) {
    // An empty list gives an empty text, and the last line gets its CR LF as well.
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// The prompts are compared character for character, so a change of wording in skellan must be
// repeated here.
inline constexpr const char* STEP1 = "[Step 1] Please input file name of 3D main input:";
inline constexpr const char* STEP2 = "[Step 2] please input segment number:";
inline constexpr const char* STEP3 = "[Step 3] Please enter a filename for the extracted file:";
inline constexpr const char* CHECKED = ".......";

// The name stands between the characters U+3010 and U+3011.
inline std::string SuccessLine(const std::string& name) {
    return "\u3010" + name + "\u3011 has been generated successfully!";
}

// A "zmesh.zst" in the converter's form with planes 1 .. count.
inline std::string ZmeshText(int count) {
    // Two opening lines, three lines and one load_mesh line per segment, and the closing line make
    // 4 * count + 3 lines: 43 for 10 segments, 24003 for 6000.
    std::string text = "begin_zst\n3d_solution_method 3d_flow=yes\n";
    for (int i = 1; i <= count; ++i)
        text += "z_structure uniform_zseg_from=0. uniform_zseg_to=0. &&\nzplanes=1 zseg_num=" +
                std::to_string(i) + "\n \n";
    for (int i = 1; i <= count; ++i)
        text += "load_mesh mesh_inf=f" + std::to_string(i) + ".msh zseg_num=" + std::to_string(i) +
                "\n";
    return text + "end_zst\n";
}

// The answers hold one line per prompt, each ended by a line feed.
inline testsupport::ProgramRun RunSkellan(const testsupport::TempFolder& folder,
                                          const std::string& answers) {
    return testsupport::RunProgram("skellan", {}, folder.Path(), answers);
}

} // namespace skellantest
