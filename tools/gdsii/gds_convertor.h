// Flattening of a read library into polygon text.
#pragma once

#include "tools/gdsii/gds_layer_index.h"
#include "tools/gdsii/gds_polygons.h"
#include "tools/gdsii/gds_reader.h"
#include "tools/gdsii/gds_transform.h"

#include <string>
#include <vector>

namespace trovik {

// Database units to micrometres.
struct UnitScale {
    bool usable = false;
    bool divide = false;
    double factor = 0;

    UnitScale() = default;
    explicit UnitScale(double metresPerUnit);
    double operator()(double value) const { return divide ? value / factor : value * factor; }
};

class CGDSConvertor : public CGDS {
public:
    using CGDS::CGDS;
    virtual ~CGDSConvertor() = default;

    // CannotOpen: the file could not be made; WriteFailed: it was, but the text could not
    // be written in full or given its name.
    // NoPolygon: the file holds no polygon of the layers asked for.
    enum class ConvertResult { Written, NoTopStructure, CannotOpen, WriteFailed, NoPolygon };

    // Flattens the top structure and writes the polygons of `layerFilter` (-1: all) to
    // `fileName`, layer by layer in ascending order, layer 0 among them. Writes nothing when
    // there is no top structure or no polygon to write, and leaves the file of that name as
    // it was when the text cannot be written in full. `origin` says whether the user gave
    // the name (platform/name_replacement.h).
    ConvertResult Convert(const std::string& fileName, long long layerFilter,
                          platform::NameOrigin origin);
    // After CannotOpen or WriteFailed: why the writing stopped, as the output routine says
    // it (naming a folder that cannot be written).
    const std::string& GetWriteErrorText() const { return writeErrorText_; }

private:
    // Writes the polygons of `layer` that `structure` placed by `placement` makes, in
    // depth-first element order; arrays are expanded at every depth and no structure is
    // entered while it is already on the placement path. Only the structures marked in
    // `holds` are entered. Stops when a write fails.
    void FlattenLayer(const CGDSStructure& structure, const Placement& placement,
                      std::uint32_t layer, const LayerIndex& index, const std::vector<bool>& holds,
                      PolygonTextWriter& text);
    void ConvertElement(const CGDSElement& element, const Placement& placement,
                        PolygonTextWriter& text);
    // Puts the element's points, placed, into the work array; false when it has none.
    bool PlacePoints(const CGDSElement& element, const Placement& placement);
    void ConvertBoundary(const CGDSElement& element, const Placement& placement,
                         PolygonTextWriter& text);
    void ConvertPath(const CGDSPath& path, const Placement& placement, PolygonTextWriter& text);
    // Database units to micrometres, rounded as closely as the unit allows.
    void ToMicrometres(std::vector<CCoord>& points) const;

    UnitScale scale_;
    std::string writeErrorText_;
    std::vector<CCoord> work_; // the transformed points of one element
};

} // namespace trovik
