// The one list of the files the converter oltrane can leave in a project folder: what the
// window clears before a conversion and after one that failed, so that nothing of an
// earlier or a failed run passes for a result.
#pragma once

#include <string>

namespace results {

// True for the name (without folder) of a file the converter writes: its plot script and
// point files, zmesh.zst, the record of what it converted, the cut and taper files, the geometry
// decks, the insert-ring files, its diagnostic files, the mask decks under `maskBase` (the cut
// file's mask_outfile name) and the temporary files under which it writes any of them. The layer
// cut files (layercut<N>.dat, all_zsegment_cuts.dat) count too: the window reads them as results.
bool IsConverterOutput(const std::string& name, const std::string& maskBase);

// For the name of a temporary the converter writes a file under (platform::
// MakeRunTemporaryName): the result's name; false for any other name.
bool ParseConverterTemporary(const std::string& name, std::string& result);

} // namespace results
