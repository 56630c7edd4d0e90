// foreach blocks of a quasi-3D main deck, resolved for one segment.
#pragma once

#include "tools/skellan/deck_text.h"
#include "tools/skellan/deck_writer.h"

#include <istream>
#include <string>

// The loop of a foreach header: from, from + step, ... while not beyond `to`.
struct ForeachLoop {
    long long from = 0;
    long long to = 0;
    long long step = 1;

    bool Contains(long long value) const;
};

// Parses a header "foreach (<from> to <to> [step <step>])"; stops with the header's error.
ForeachLoop ParseForeachHeader(const std::string& header);

// Reads the rest of the block that `header` opens from `input` (through its closing "end"
// line) and writes the block resolved for `segment`.
void EXPAND_FOREACH(const std::string& header, int segment, DeckLines& input, DeckWriter& out);
