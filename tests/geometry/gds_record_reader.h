// A small reader of GDSII stream records for the tests: it checks the record framing on
// its own (lengths, order, XY sizes) and gives back the boundaries that a layout tool would
// see, independent of the writer's code.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gdstest {

struct Record {
    std::uint16_t type = 0;
    std::string data;
};

struct Boundary {
    int layer = -1;
    int datatype = -1;
    std::vector<std::pair<long long, long long>> points; // closing point included
};

inline long long BigEndian(const std::string& bytes, std::size_t at, int size, bool isSigned) {
    unsigned long long value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    if (isSigned && (value >> (size * 8 - 1)) & 1)
        return static_cast<long long>(value) - (1LL << (size * 8));
    return static_cast<long long>(value);
}

// Splits a stream into records; throws on a length that is odd, too short or runs past
// the end of the stream.
inline std::vector<Record> ReadRecords(const std::string& stream) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < stream.size()) {
        if (at + 4 > stream.size())
            throw std::runtime_error("truncated record header");
        auto length = static_cast<std::size_t>(BigEndian(stream, at, 2, false));
        if (length < 4 || length % 2 || at + length > stream.size())
            throw std::runtime_error("bad record length at " + std::to_string(at));
        records.push_back({static_cast<std::uint16_t>(BigEndian(stream, at + 2, 2, false)),
                           stream.substr(at + 4, length - 4)});
        at += length;
    }
    return records;
}

// The BOUNDARY elements of a library, checking each element's record sequence.
inline std::vector<Boundary> ReadBoundaries(const std::string& stream) {
    std::vector<Boundary> boundaries;
    std::vector<Record> records = ReadRecords(stream);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].type != 0x0800)
            continue;
        if (i + 4 >= records.size() || records[i + 1].type != 0x0D02 ||
            records[i + 2].type != 0x0E02 || records[i + 3].type != 0x1003 ||
            records[i + 4].type != 0x1100)
            throw std::runtime_error("bad boundary element");
        Boundary b;
        b.layer = int(BigEndian(records[i + 1].data, 0, 2, true));
        b.datatype = int(BigEndian(records[i + 2].data, 0, 2, true));
        const std::string& xy = records[i + 3].data;
        if (xy.size() % 8)
            throw std::runtime_error("XY data is not whole points");
        for (std::size_t k = 0; k < xy.size(); k += 8)
            b.points.emplace_back(BigEndian(xy, k, 4, true), BigEndian(xy, k + 4, 4, true));
        if (b.points.size() < 4 || b.points.front() != b.points.back())
            throw std::runtime_error("boundary not closed");
        boundaries.push_back(std::move(b));
    }
    return boundaries;
}

// Twice the signed area (shoelace) of a closed outline.
inline long long TwiceArea(const Boundary& b) {
    long long sum = 0;
    for (std::size_t k = 0; k + 1 < b.points.size(); ++k)
        sum +=
            b.points[k].first * b.points[k + 1].second - b.points[k + 1].first * b.points[k].second;
    return sum;
}

// Even-odd inside test of a point against an outline (cut lines cancel in pairs).
inline bool Inside(const Boundary& b, double x, double y) {
    bool inside = false;
    for (std::size_t k = 0; k + 1 < b.points.size(); ++k) {
        double x1 = double(b.points[k].first), y1 = double(b.points[k].second);
        double x2 = double(b.points[k + 1].first), y2 = double(b.points[k + 1].second);
        if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1))
            inside = !inside;
    }
    return inside;
}

} // namespace gdstest
