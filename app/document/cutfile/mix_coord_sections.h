// The sections of a .cut file's topview_mixcoord cut path, numbered as the converter
// numbers the cuts it makes of them.
#pragma once

#include <string>
#include <vector>

// The section (1, 2, ...) of every cut the converter makes of the topview_mixcoord block
// in `cutText`, in the order of the cuts: the start of section 1, then per section the
// cut lines that lie inside it, in their order, and the section's end. Empty when the
// text holds no block that ends, or a block without a section.
std::vector<int> MixCoordCutSections(const std::string& cutText);
