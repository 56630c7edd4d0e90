// The 2D deck being written: one line at a time, each ended by CR LF.
#pragma once

#include "tools/skellan/deck_text.h"

#include <ostream>
#include <string>

class DeckWriter {
public:
    explicit DeckWriter(std::ostream& out) : out_(out) {}

    // Writes the text as it stands.
    void WriteExact(const std::string& text) { out_ << text << "\r\n"; }
    // Writes the text without its trailing blanks.
    void Write(const std::string& text) { WriteExact(TrimTrailing(text)); }
    // Writes the commented copy of a line: "#" and the line.
    void WriteCommented(const std::string& line) { Write("#" + line); }

private:
    std::ostream& out_;
};
