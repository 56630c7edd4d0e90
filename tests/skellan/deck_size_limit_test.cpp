// The extracted deck stops at its size limit: a run whose copies would grow past it ends
// with a message before the temporary fills the disk.
#include "tools/skellan/deck_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(DeckSizeLimit, TheLineThatWouldPassTheLimitStopsTheRun) {
    std::ostringstream deck;
    DeckWriter out(deck, 20);
    out.Write("12345678   ");   // 10 bytes with its CR LF
    out.WriteExact("12345678"); // 20: the limit is reached, not passed
    try {
        out.Write("x");
        ADD_FAILURE() << "the deck grew past its limit";
    } catch (const SkellanStop& stop) {
        ASSERT_EQ(stop.lines.size(), 2u);
        EXPECT_EQ(stop.lines[0], "Error: the extracted deck would be larger than 20 bytes, more "
                                 "than any deck holds; no deck is written.");
    }
    EXPECT_EQ(deck.str(), "12345678\r\n12345678\r\n");
}

} // namespace
