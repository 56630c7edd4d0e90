// The 2D deck being written: one line at a time, each ended by CR LF.
#pragma once

#include "tools/skellan/deck_text.h"
#include "tools/skellan/skellan_console.h"

#include <cstdint>
#include <ostream>
#include <string>

// The largest 2D deck a run writes: 1 GiB, thousands of times any real deck. Every line of
// the deck is copied from the inputs, and each substrate or include line copies a whole
// file again, so a deck past this size is no deck at all: the run stops before the
// temporary fills the disk.
constexpr std::uintmax_t DECK_SIZE_LIMIT = std::uintmax_t(1) << 30;

class DeckWriter {
public:
    explicit DeckWriter(std::ostream& out, std::uintmax_t sizeLimit = DECK_SIZE_LIMIT)
        : out_(out), sizeLimit_(sizeLimit) {}

    // Writes the text as it stands; a deck that would grow past the size limit stops the run.
    void WriteExact(const std::string& text) {
        written_ += text.size() + 2;
        if (written_ > sizeLimit_)
            throw SkellanStop{{"Error: the extracted deck would be larger than " +
                                   std::to_string(sizeLimit_) +
                                   " bytes, more than any deck holds; no deck is written.",
                               ABORTING_LINE}};
        out_ << text << "\r\n";
    }
    // Writes the text without its trailing blanks.
    void Write(const std::string& text) { WriteExact(TrimTrailing(text)); }
    // Writes the commented copy of a line: "#" and the line.
    void WriteCommented(const std::string& line) { Write("#" + line); }

private:
    std::ostream& out_;
    std::uintmax_t sizeLimit_;
    std::uintmax_t written_ = 0;
};
