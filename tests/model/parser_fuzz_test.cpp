/*
 * Feeds random texts to several statement classes and then all of them together to the file
 * reader. Each text is first checked as read, then marked modified, rebuilt and read again. The
 * joined deck is finally read and written as one file.
 */
#include "app/model/command_actions.h"
#include "app/model/command_file.h"
#include "app/model/input_3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>

using namespace Zentri::Command;

namespace {

// Random texts made of the characters that steer the parsers, with a fixed seed: every
// one parses without a crash and writes back unchanged while unmodified.
TEST(ParserFuzz, RandomTextsParseAndRoundTrip) {
    // The length 27 takes in the literal's closing zero, so the zero character is in the set
    // twice, as is e; both are drawn twice as often as the others.
    const std::string alphabet =
        std::string("[]{}()#&=,/ \t\r\nab1.e-segm_", 27) + std::string(1, '\0') + "\xff";
    std::mt19937 random(20261214);
    // The engine gives the same numbers everywhere, but the standard leaves the distributions'
    // method open, so another standard library may produce other texts from this seed.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    std::string deck;
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        deck += text + "\n";

        std::unique_ptr<CCommandBase> statements[] = {
            std::make_unique<CCommandBase>(text, "="),
            std::make_unique<CCommandActionEtch>(text),
            std::make_unique<CCommandActionChangeMaterial>(text),
            std::make_unique<CCommandEtch>(text),
            std::unique_ptr<CCommandBase>(Create3DInput(text)),
        };
        // The unchanged text is compared for the plain statement and the factory's step; the three
        // classes between them are checked through their rebuilt text.
        EXPECT_EQ(statements[0]->Format(false), text);
        EXPECT_EQ(statements[4]->Format(false), text);
        for (auto& statement : statements) {
            // The mark forces a rebuild from the parsed parts. The result may differ from the
            // input, but it has to be text that a plain statement reads and returns unchanged.
            statement->SetModified(true);
            const std::string rebuilt = statement->Format(true);
            CCommandBase reread(rebuilt, "=");
            EXPECT_EQ(reread.Format(false), rebuilt);
        }
        // The cast relies on slot 2 of the array holding this class, so the order of the array
        // must not change. The result is unused: the call just has to return.
        static_cast<CCommandActionChangeMaterial*>(statements[2].get())->GetActionText();
    }

    std::istringstream in(deck);
    CCommandFileBase file;
    file.Read(in);
    std::ostringstream out;
    file.WriteStatements(out);
    EXPECT_FALSE(out.str().empty());
}

} // namespace
