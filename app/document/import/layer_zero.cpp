#include "app/document/import/layer_zero.h"

#include "app/geometry/polygon_text.h"
#include "app/model/file_utils.h"
#include "platform/fresh_file.h"
#include "platform/input_file.h"
#include "platform/line_reader.h"

#include <functional>

namespace {

// Calls `take` with each line of the text (without its line end) and whether it belongs
// to a block of a layer below 1; the reason of a failed read, empty after the whole text.
std::string EachLine(const std::string& path,
                     const std::function<bool(const std::string&, bool)>& take) {
    platform::InputStream in;
    if (const platform::InputOpening opening = platform::OpenInputFile(path, in, LAYOUT_FILE_LIMIT);
        !opening.IsOpen())
        return opening.reason;
    platform::LineReader reader(in);
    bool inLayerZero = false;
    for (std::string line; reader.Read(line);) {
        if (polygontext::IsHeaderLine(line)) {
            polygontext::PolygonBlock block;
            inLayerZero = polygontext::ParseBlock(polygontext::TokenizeBlock(line), block) &&
                          block.layerBelowOne;
        }
        if (!take(line, inLayerZero))
            return {};
    }
    return reader.Failed() ? reader.Error() : std::string();
}

} // namespace

LayerZeroOmission LeaveOutLayerZero(const std::string& textPath) {
    LayerZeroOmission omission;
    omission.error = EachLine(textPath, [&](const std::string& line, bool inLayerZero) {
        if (polygontext::IsHeaderLine(line))
            ++(inLayerZero ? omission.leftOut : omission.kept);
        return true;
    });
    if (!omission.error.empty() || omission.leftOut == 0 || omission.kept == 0)
        return omission;
    // The converter ends its lines with CR LF, as the text keeps them.
    platform::FreshFile kept(textPath);
    if (!kept.Create())
        omission.error = kept.Reason();
    else
        omission.error = EachLine(textPath, [&](const std::string& line, bool inLayerZero) {
            return inLayerZero || kept.Write(line + "\r\n");
        });
    if (omission.error.empty() && !kept.Reason().empty())
        omission.error = kept.Reason();
    if (omission.error.empty() && !kept.Place())
        omission.error = kept.Reason();
    return omission;
}

std::string LayerZeroWord(const std::string& gdsPath, const LayerZeroOmission& omission) {
    return gdsPath +
           ": the polygons on layer 0 are left out (a layout's layers are numbered from 1)" +
           (omission.kept == 0 ? "; it holds no polygon on another layer: nothing is imported."
                               : "; the other layers are converted");
}
