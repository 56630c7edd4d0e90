// libFuzzer target: zmesh.zst read into a cut-plane set, every second plane dropped, the
// file's text edited as the window rewrites it and read again; the same bytes rewritten as
// a mask deck.
#include "app/document/cutfile/cut_file.h"
#include "app/document/cutfile/cut_line_set.h"
#include "app/document/workflow/mask_deck_renumbering.h"
#include "app/document/workflow/plane_renumbering.h"
#include "app/document/workflow/zmesh_file.h"
#include "tests/support/fuzz_scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::WriteInput("zmesh.zst", data, size);
    CCutFile cutFile;
    CCutLineSet planes;
    ReadZStructure(path, cutFile, planes);
    bool keep = true;
    for (CCutLine& line : planes.lines)
        for (CCutSegment& segment : line.segments)
            segment.enabled = keep = !keep;
    const std::string edited = ZMeshText(std::string(fuzzsupport::Text(data, size)), planes);
    CCutLineSet again;
    ReadZStructure(fuzzsupport::WriteInput("zmesh.zst",
                                           reinterpret_cast<const std::uint8_t*>(edited.data()),
                                           edited.size()),
                   cutFile, again);
    RenumberMaskDeck(std::string(fuzzsupport::Text(data, size)),
                     CPlaneRenumbering::FromCutPlanes(planes));
    return 0;
}
