// The two coordinate types of the GDSII library: integer points in database units as
// the stream stores them, and double points for placements and transformed geometry.
#pragma once

#include <cstdint>

namespace trovik {

template <typename T> struct BasicCoord {
    T x{};
    T y{};

    BasicCoord& operator+=(const BasicCoord& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    BasicCoord& operator-=(const BasicCoord& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    BasicCoord& operator*=(T factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    BasicCoord operator*(T factor) const { return {x * factor, y * factor}; }
    BasicCoord operator+(const BasicCoord& other) const { return {x + other.x, y + other.y}; }
    BasicCoord operator-(const BasicCoord& other) const { return {x - other.x, y - other.y}; }
    bool operator==(const BasicCoord&) const = default;
};

using CCoord = BasicCoord<double>;
using CiCoord = BasicCoord<std::int32_t>;

} // namespace trovik
