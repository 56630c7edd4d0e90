#include "tools/gdsii/gds_polygons.h"

#include "tools/gdsii/gds_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace trovik {
namespace {

void AppendUnsigned(std::string& out, std::uint64_t value) {
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

} // namespace

void AppendCoordinate(std::string& out, double value) {
    if (value == 0)
        value = 0; // never "-0"
    char text[64];
    // The shortest text that reads back as the value tells how many significant digits
    // are needed; "%g" gives six, more only when the value needs them.
    auto shortest = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    int digits = 0;
    for (const char* p = text; p < shortest.ptr && *p != 'e'; ++p)
        digits += (*p >= '0' && *p <= '9');
    const int precision = std::clamp(digits, 6, 17);
    auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    out.append(text, end.ptr);
}

void CGDSPolygonList::Add(std::uint32_t layer, const std::vector<CCoord>& points) {
    // Blocks grow from small (small layouts stay small) to a fixed size.
    constexpr std::size_t firstBlock = 1 << 10, largestBlock = 1 << 18;
    if (points.size() > blockCapacity_ - blockUsed_) {
        const std::size_t next = std::clamp(2 * blockCapacity_, firstBlock, largestBlock);
        blockCapacity_ = std::max(next, points.size());
        blocks_.push_back(std::make_unique_for_overwrite<CCoord[]>(blockCapacity_));
        blockUsed_ = 0;
    }
    CCoord* stored = blocks_.back().get() + blockUsed_;
    std::copy(points.begin(), points.end(), stored);
    blockUsed_ += points.size();
    polygons_.push_back({layer, std::uint32_t(points.size()), stored});
}

bool CGDSPolygonList::WritePolygonText(const std::string& fileName, long long layerFilter) {
    std::stable_sort(polygons_.begin(), polygons_.end(),
                     [](const Polygon& a, const Polygon& b) { return a.layer < b.layer; });
    const std::string temporary = fileName + ".part";
    FileHandle file(std::fopen(temporary.c_str(), "wb"));
    if (!file)
        return false;
    constexpr std::size_t flushSize = 1 << 20;
    std::string out;
    bool ok = true;
    for (const Polygon& polygon : polygons_) {
        if (layerFilter != -1 && polygon.layer != layerFilter)
            continue;
        out += "polygon ";
        AppendUnsigned(out, polygon.pointCount);
        out += ' ';
        AppendUnsigned(out, polygon.layer);
        out += " masklayer";
        AppendUnsigned(out, polygon.layer);
        out += "\r\n";
        const CCoord* points = polygon.points;
        for (std::uint32_t i = 0; i < polygon.pointCount; ++i) {
            AppendCoordinate(out, points[i].x);
            out += ' ';
            AppendCoordinate(out, points[i].y);
            out += "\r\n";
        }
        out += "\r\n";
        if (out.size() >= flushSize) {
            ok = ok && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
            out.clear();
        }
    }
    ok = ok && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
    ok = std::fclose(file.release()) == 0 && ok;
    std::error_code failed;
    if (ok)
        std::filesystem::rename(temporary, fileName, failed);
    if (!ok || failed) {
        std::filesystem::remove(temporary, failed);
        return false;
    }
    return true;
}

} // namespace trovik
