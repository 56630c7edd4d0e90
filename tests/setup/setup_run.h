// Running varnel2d and varnel3d in a scratch folder, and the texts they print and write.
#pragma once

#include "tests/support/folder_entries.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace setuptest {

inline const std::string NOTICE =
    " Tessary structure setup: each answer is one line of standard input.\n";

inline std::string Banner(const std::string& program, const std::string& dimension) {
    return " ==========> " + program + " <=============\n" + NOTICE +
           " This program helps set up " + dimension + " simulation files.\n" +
           " Please hit enter with no parameter to take default for each item\n";
}

// What the program prints before each of the eleven answers of a block.
inline const std::vector<std::string> BLOCK_PROMPTS = {
    " \n ==>Substrate material ? (silicon, gaas, gan, ...)\n",
    " ==> x-size of substrate ? (1., 5., 10., ...<um>)\n",
    " ==> Thickness of substrate ? (1., 5., 10., ...<um>)\n",
    " =====> Mesh design for x-direction <=====\n"
    " ==> Mesh points in x-direction ? (10, 20, 30, ...)\n",
    " ==> Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)\n",
    " ==> x-locations to densify mesh ? (one or more numbers separated by space)\n",
    " =====> Mesh design for y-direction <=====\n"
    " ==> Mesh points in y-direction ? (10, 20, 30, ...)\n",
    " ==> Mininum_over_maximum mesh spacing ratio ? (0.2, 0.3, 0.4, ...)\n",
    " ==> y-locations to densify mesh ? (one or more numbers separated by space)\n",
    " ==> Depth below which to eliminate excessive mesh? (0.5, 1., ...)\n",
    " ==> Number of times to eliminate ? (1, 2, 3, ...)\n"};

inline const std::string BASE_NAME_PROMPT =
    " ==> file base name for this project ?  (nmos, bjt, mydevice...)\n";

inline std::string ConfirmPrompt(const std::string& files) {
    return " ==> This program will generate project files " + files +
           "\n Please enter again to let this happen.\n";
}

// The prompts of the first `count` answers of a block.
inline std::string BlockPrompts(std::size_t count = BLOCK_PROMPTS.size()) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += BLOCK_PROMPTS[i];
    return text;
}

// A geometry deck (LF lines; the files hold CR LF): the x lines, the y lines, an optional
// elimination line, the region of `material` and the two bounds.
inline std::string Deck(const std::string& xLines, const std::string& yLines,
                        const std::string& elimination = "",
                        const std::string& material = "silicon") {
    return xLines + "\n" + yLines + "\n" + (elimination.empty() ? "" : elimination + "\n\n") +
           "region " + material + " xlo=lft xhi=rht ylo=top yhi=bot\n" +
           "bound exposed xlo=lft xhi=rht ylo=top yhi=top\n" +
           "bound backside xlo=lft xhi=rht ylo=bot yhi=bot\n";
}

// The lines of a 5 um axis with no densify position, ten points and ratio 3.
inline const std::string DEFAULT_X = "line x loc=   0.00000     spacing=  0.500000     tag=lft\n"
                                     "line x loc=   5.00000     spacing=  0.500000     tag=rht\n";
inline const std::string DEFAULT_Y = "line y loc=   0.00000     spacing=  0.500000     tag=top\n"
                                     "line y loc=   5.00000     spacing=  0.500000     tag=bot\n";
inline const std::string DEFAULT_DECK = Deck(DEFAULT_X, DEFAULT_Y);

// `count` lines of `text` each.
inline std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

} // namespace setuptest
