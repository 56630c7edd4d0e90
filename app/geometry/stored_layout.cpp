#include "app/geometry/stored_layout.h"

#include "app/model/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>
#include <unordered_map>

namespace {

// Layers of fewer polygons than this are packed on one thread.
constexpr std::size_t POLYGONS_PER_RANGE = 16384;
// The most decimals a scaled coordinate keeps.
constexpr int MOST_DECIMALS = 6;
constexpr double LARGEST_SCALED = std::numeric_limits<std::int32_t>::max();

bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::size_t HardwareThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// The coordinate as a multiple of 1 / scale when dividing it by the scale gives back the
// same double (a decimal of at most that many digits does: the division is correctly
// rounded, as is the reading of the decimal); -0, NaN, infinities and coordinates beyond
// the 32-bit range do not.
bool ScaleExactly(double coordinate, double scale, std::int32_t& scaled) {
    const double product = coordinate * scale;
    if (!(std::fabs(product) <= LARGEST_SCALED))
        return false;
    scaled = std::int32_t(std::llround(product));
    return SameBits(double(scaled) / scale, coordinate);
}

bool ScalesExactly(const CPolyline& polygon, double scale) {
    std::int32_t scaled = 0;
    return std::all_of(polygon.begin(), polygon.end(), [&](const auto& point) {
        return ScaleExactly(point.x, scale, scaled) && ScaleExactly(point.y, scale, scaled);
    });
}

// The largest power of ten up to 10^MOST_DECIMALS that keeps the magnitude in 32 bits.
double ScaleFor(double largestMagnitude) {
    double scale = 1.0;
    for (int decimals = 1;
         decimals <= MOST_DECIMALS && largestMagnitude * scale * 10 <= LARGEST_SCALED; ++decimals)
        scale *= 10;
    return scale;
}

// The distinct flag sets of some polygons, each by its index in the order first found.
// Sets are equal bit for bit (0 and -0 differ).
class FlagTable {
public:
    std::uint32_t IndexOf(const PolygonAttributes& flags) {
        const Bits bits = BitsOf(flags);
        // Polygons of a layer mostly share one set: the last one found is tried first.
        if (!sets.empty() && bits == lastBits_)
            return last_;
        auto [found, added] = index_.try_emplace(bits, std::uint32_t(sets.size()));
        if (added)
            sets.push_back(flags);
        lastBits_ = bits;
        return last_ = found->second;
    }

    std::vector<PolygonAttributes> sets;

private:
    using Bits = std::array<std::uint64_t, 6>;
    struct HashBits {
        std::size_t operator()(const Bits& bits) const {
            std::uint64_t hash = 0;
            for (std::uint64_t word : bits)
                hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
            return std::size_t(hash ^ (hash >> 29));
        }
    };
    static Bits BitsOf(const PolygonAttributes& a) {
        auto pair = [](auto high, auto low) {
            return std::uint64_t(std::uint32_t(high)) << 32 | std::uint32_t(low);
        };
        return {pair(a.isCircle, a.isHole),
                std::bit_cast<std::uint64_t>(a.startAngle),
                std::bit_cast<std::uint64_t>(a.endAngle),
                pair(a.fillMode, std::bit_cast<std::uint32_t>(a.lineWidth)),
                pair(a.closed, a.visible),
                std::bit_cast<std::uint64_t>(a.minXCache)};
    }

    std::unordered_map<Bits, std::uint32_t, HashBits> index_;
    Bits lastBits_{};
    std::uint32_t last_ = 0;
};

} // namespace

CStoredLayer::CStoredLayer(CLayoutLayer& layer, std::size_t threads) {
    std::vector<CPolyline> polygons;
    polygons.swap(layer.polygons);
    struct PutBack {
        std::vector<CPolyline>& from;
        std::vector<CPolyline>& to;
        ~PutBack() { to.swap(from); }
    } putBack{polygons, layer.polygons};
    settings_ = layer;

    const std::size_t ranges = RangeCount(polygons.size(), POLYGONS_PER_RANGE, threads);
    // The scale: from the largest coordinate that may be scaled at all.
    std::vector<double> largest(ranges, 0.0);
    auto findLargest = [&](std::size_t range, std::size_t begin, std::size_t end) {
        double magnitude = 0.0;
        for (std::size_t i = begin; i < end; ++i)
            for (const auto& point : polygons[i])
                for (double coordinate : {std::fabs(point.x), std::fabs(point.y)})
                    if (coordinate <= LARGEST_SCALED && coordinate > magnitude)
                        magnitude = coordinate;
        largest[range] = magnitude;
    };
    RunInRanges(polygons.size(), ranges, findLargest);
    scale_ = ScaleFor(*std::max_element(largest.begin(), largest.end()));

    // Each range sorts its polygons into scaled and exact ones and finds its flag sets.
    struct Tally {
        FlagTable flags;
        Offsets counts;
        std::vector<std::uint32_t> flagIndex; // of the range's sets in the layer's table
    };
    std::vector<Tally> tallies(ranges);
    polygons_.resize(polygons.size());
    auto tallyRange = [&](std::size_t range, std::size_t begin, std::size_t end) {
        Tally& tally = tallies[range];
        for (std::size_t i = begin; i < end; ++i) {
            const CPolyline& polygon = polygons[i];
            const bool scaled = ScalesExactly(polygon, scale_);
            polygons_[i] = {tally.flags.IndexOf(polygon), scaled, std::uint32_t(polygon.size())};
            (scaled ? tally.counts.scaled : tally.counts.exact) += 2 * polygon.size();
        }
    };
    RunInRanges(polygons.size(), ranges, tallyRange);
    // The ranges' sets join the layer's table in order, so that the indices are those one
    // pass over the polygons gives; the ranges' counts become their offsets.
    FlagTable layerFlags;
    std::vector<Offsets> starts(ranges);
    Offsets total;
    for (std::size_t range = 0; range < ranges; ++range) {
        Tally& tally = tallies[range];
        for (const PolygonAttributes& flags : tally.flags.sets)
            tally.flagIndex.push_back(layerFlags.IndexOf(flags));
        starts[range] = total;
        total.scaled += tally.counts.scaled;
        total.exact += tally.counts.exact;
    }
    flagSets_ = std::move(layerFlags.sets);
    scaled_.resize(total.scaled);
    exact_.resize(total.exact);

    auto fillRange = [&](std::size_t range, std::size_t begin, std::size_t end) {
        const std::vector<std::uint32_t>& flagIndex = tallies[range].flagIndex;
        Offsets at = starts[range];
        for (std::size_t i = begin; i < end; ++i) {
            Polygon& record = polygons_[i];
            record.flags = flagIndex[record.flags];
            for (const auto& point : polygons[i]) {
                if (record.scaled) {
                    ScaleExactly(point.x, scale_, scaled_[at.scaled++]);
                    ScaleExactly(point.y, scale_, scaled_[at.scaled++]);
                } else {
                    exact_[at.exact++] = point.x;
                    exact_[at.exact++] = point.y;
                }
            }
        }
    };
    RunInRanges(polygons.size(), ranges, fillRange);
}

void CStoredLayer::UnpackRange(std::vector<CPolyline>& polygons, Offsets at, std::size_t begin,
                               std::size_t end) const {
    for (std::size_t i = begin; i < end; ++i) {
        const Polygon& record = polygons_[i];
        CPolyline& polygon = polygons[i];
        static_cast<PolygonAttributes&>(polygon) = flagSets_[record.flags];
        polygon.resize(record.vertices);
        if (record.scaled)
            for (auto& point : polygon) {
                point.x = scaled_[at.scaled++] / scale_;
                point.y = scaled_[at.scaled++] / scale_;
            }
        else
            for (auto& point : polygon) {
                point.x = exact_[at.exact++];
                point.y = exact_[at.exact++];
            }
    }
}

CLayoutLayer CStoredLayer::Unpack(std::size_t threads) const {
    CLayoutLayer layer = settings_;
    layer.polygons.resize(polygons_.size());
    const std::size_t ranges = RangeCount(polygons_.size(), POLYGONS_PER_RANGE, threads);
    // Where each range starts in the arrays.
    std::vector<Offsets> starts(ranges);
    for (std::size_t range = 1; range < ranges; ++range) {
        Offsets at = starts[range - 1];
        for (std::size_t i = RangeBegin(polygons_.size(), ranges, range - 1),
                         end = RangeBegin(polygons_.size(), ranges, range);
             i < end; ++i)
            (polygons_[i].scaled ? at.scaled : at.exact) += 2 * polygons_[i].vertices;
        starts[range] = at;
    }
    RunInRanges(polygons_.size(), ranges,
                [&](std::size_t range, std::size_t begin, std::size_t end) {
                    UnpackRange(layer.polygons, starts[range], begin, end);
                });
    return layer;
}

std::size_t CStoredLayer::PackedBytes() const {
    return flagSets_.capacity() * sizeof(PolygonAttributes) +
           polygons_.capacity() * sizeof(Polygon) + scaled_.capacity() * sizeof(std::int32_t) +
           exact_.capacity() * sizeof(double);
}

namespace {

// Layers go side by side, in as many ranges as there are threads (a small layout in one).
std::size_t LayerRanges(std::size_t layers, std::size_t polygons) {
    return polygons < POLYGONS_PER_RANGE ? 1 : RangeCount(layers, 1);
}

// The threads each layer gets when layers go side by side in `layerRanges` ranges.
std::size_t ThreadsPerLayer(std::size_t layerRanges) {
    return std::max<std::size_t>(1, HardwareThreads() / layerRanges);
}

} // namespace

CStoredLayout::CStoredLayout(CLayerMap& layout) : fileName(layout.fileName) {
    std::vector<CLayoutLayer*> from;
    std::size_t polygons = 0;
    for (auto& [number, layer] : layout.layers) {
        layers.emplace_back(number, nullptr);
        from.push_back(&layer);
        polygons += layer.polygons.size();
    }
    const std::size_t ranges = LayerRanges(from.size(), polygons);
    RunInRanges(from.size(), ranges, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            layers[i].second =
                std::make_shared<const CStoredLayer>(*from[i], ThreadsPerLayer(ranges));
    });
}

CLayerMap CStoredLayout::Unpack() const {
    std::size_t polygons = 0;
    for (const auto& [number, layer] : layers)
        polygons += layer->PolygonCount();
    std::vector<CLayoutLayer> unpacked(layers.size());
    const std::size_t ranges = LayerRanges(layers.size(), polygons);
    RunInRanges(layers.size(), ranges, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            unpacked[i] = layers[i].second->Unpack(ThreadsPerLayer(ranges));
    });
    CLayerMap layout;
    layout.fileName = fileName;
    for (std::size_t i = 0; i < layers.size(); ++i)
        layout.layers.emplace_hint(layout.layers.end(), layers[i].first, std::move(unpacked[i]));
    return layout;
}
