// The colour type of layers and polygons: red in the low byte, then green, then blue.
#pragma once

#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF colour) {
    return colour & 0xFF;
}
constexpr std::uint8_t GetGValue(COLORREF colour) {
    return (colour >> 8) & 0xFF;
}
constexpr std::uint8_t GetBValue(COLORREF colour) {
    return (colour >> 16) & 0xFF;
}
