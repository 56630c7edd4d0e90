// Polygon text, written as the flattening makes the polygons.
#pragma once

#include "tools/common/output_place.h"
#include "tools/gdsii/gds_coord.h"
#include "tools/gdsii/gds_file.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovik {

// Writes "polygon N L masklayerL", one "x y" line per point and an empty line for each
// polygon, with CR LF ends, through a large buffer. The text goes to a temporary file
// beside the output and takes the output's name only when `Commit` succeeds, so a run
// that stops or fails leaves the file of that name as it was.
class PolygonTextWriter {
public:
    // `origin`: whether the user gave the name (platform/name_replacement.h).
    PolygonTextWriter(std::string fileName, platform::NameOrigin origin);
    ~PolygonTextWriter(); // removes the temporary file unless committed
    PolygonTextWriter(const PolygonTextWriter&) = delete;
    PolygonTextWriter& operator=(const PolygonTextWriter&) = delete;

    // False when the temporary file cannot be created.
    bool IsOpen() const { return file_ != nullptr; }
    // True once the file could not be created or written; later polygons are dropped.
    bool Failed() const { return failed_; }
    // The system error code of the first failure (0 while none).
    int Error() const { return error_; }
    // Its reason in words, as the output routine gives it (naming a folder that cannot be
    // written).
    std::string ErrorText() const { return OUTPUT_ERROR_TEXT(place_, error_); }

    void Add(std::uint32_t layer, std::span<const CCoord> points);
    // The polygons added so far.
    std::size_t PolygonCount() const { return polygons_; }
    // Appends text made by `FormatPolygon`.
    void Append(std::string_view text);
    // Writes what is buffered and gives the file its name. False (and the name left as it
    // was) when anything could not be written.
    bool Commit();

private:
    void Fail(int error);
    void Flush();
    // Makes room for `size` more characters in the buffer.
    void Reserve(std::size_t size);

    std::string fileName_;
    OutputPlace place_; // a temporary name beside the file, or a device written in place
    FileHandle file_;
    bool opened_ = false;
    bool failed_ = false;
    int error_ = 0;
    bool committed_ = false;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::size_t polygons_ = 0;
};

// The most characters `FormatPolygon` writes for a polygon of `count` points.
std::size_t PolygonTextRoom(std::size_t count);
// Writes the text of one polygon at `out`, which has `PolygonTextRoom` characters of
// room; returns the end of the text.
char* FormatPolygon(char* out, std::uint32_t layer, std::span<const CCoord> points);

// Writes a coordinate as "%g" writes it when that reads back as the same double,
// otherwise with the fewest significant digits (up to 17) that do. `out` has room for
// 32 characters; returns the end of the text.
char* WriteCoordinate(char* out, double value);

} // namespace trovik
