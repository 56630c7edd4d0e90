// A mask deck of the converter after the user drops planes: the statements of the
// dropped segments go, the others name their segments' new numbers.
#pragma once

#include <string>

class CPlaneRenumbering;

// The deck with every statement of a dropped segment taken out, together with the blank
// line that closes the segment's block (the converter writes one block per segment, in
// segment order, each closed by a blank line; a block without statements is that line
// alone). Every other statement with a whole-number "segm" gets the segment's new number,
// changed in place; comments, the insert-ring statements before the first block and any
// other line stay as they are, with their line ends.
std::string RenumberMaskDeck(const std::string& deck, const CPlaneRenumbering& planes);
