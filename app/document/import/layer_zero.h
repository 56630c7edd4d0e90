// The window's rule for layer 0 of an imported GDSII file. The converter writes every layer
// a file holds, layer 0 among them; a layout of the window numbers its layers from 1, so
// the import leaves layer 0 out of the polygon text that its conversion wrote, and says so
// naming the GDSII file.
#pragma once

#include <cstddef>
#include <string>

// What leaving layer 0 out of a converted polygon text did.
struct LayerZeroOmission {
    std::size_t leftOut = 0; // blocks of layer 0 taken out
    std::size_t kept = 0;    // blocks of other layers
    std::string error;       // why the text could not be read or rewritten; it is then as it was
};

// Rewrites the polygon text `textPath`, which a conversion wrote in its own folder, without
// its blocks of a layer below 1; the text stays as it was when it has none.
LayerZeroOmission LeaveOutLayerZero(const std::string& textPath);

// The word said about `gdsPath` when layer 0 was left out: "<gdsPath>: the polygons on
// layer 0 are left out (...)", followed by what became of the other layers.
std::string LayerZeroWord(const std::string& gdsPath, const LayerZeroOmission& omission);
