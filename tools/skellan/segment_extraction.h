// Writing the 2D deck of one z-segment from a quasi-3D main deck.
#pragma once

#include "platform/input_file.h"
#include "platform/name_replacement.h"
#include "tools/skellan/deck_writer.h"

#include <string>

// Opens the 3D main input `inputName` and notes it as an input of the run. A name that is
// no readable regular file (missing, a folder, a FIFO, a device) stops the run at once with
// the reason, before any further question.
void OPEN_MAIN_INPUT(const std::string& inputName, platform::InputStream& input);

// Writes the 2D deck of `segment` of the open 3D main input `input` (named `inputName`),
// read from its start, to `outputName`. The deck is written under a temporary name beside
// the output and renamed when it is complete, so a stop leaves no output that looks
// finished (and an older one untouched).
void EXTRACT_SEGMENT(platform::InputStream& input, const std::string& inputName,
                     const std::string& outputName, platform::NameOrigin outputOrigin, int segment);

// A statement with a seg option: commented out, and for its own segment written again
// without the option; a seg value that is not a decimal number leaves the line unchanged.
void FILTER_SEG_LINE(const std::string& line, int segment, DeckWriter& out);

// Copies the segment's geometry deck named by the "inf=" base name of a 3D mesh statement.
void INSERT_SUBSTRATE_GEO(const std::string& line, int segment, DeckWriter& out);

// Copies the segment's statements of the deck named by the "file=" of an include statement.
void EXPAND_INCLUDE(const std::string& line, int segment, DeckWriter& out);
