#include "app/geometry/gds_records.h"

#include <cmath>

namespace gdsii {

void WriteGdsInt16(std::string& out, std::int16_t value) {
    auto bits = std::uint16_t(value);
    out += char(bits >> 8);
    out += char(bits & 0xFF);
}

void WriteGdsInt32(std::string& out, std::int32_t value) {
    auto bits = std::uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((bits >> shift) & 0xFF);
}

void WriteGdsText(std::string& out, std::string_view text) {
    out += text;
    if (text.size() % 2 == 1)
        out += '\0';
}

void WriteGdsReal8(std::string& out, double value) {
    double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-18)) {
        out.append(8, '\0');
        return;
    }
    int exponent = -64;
    double mantissa = magnitude / std::pow(16.0, exponent);
    while (mantissa >= 1 && exponent < 63) {
        ++exponent;
        mantissa = magnitude / std::pow(16.0, exponent);
    }
    if (mantissa >= 1) // beyond the largest GDSII real
        mantissa = std::nextafter(1.0, 0.0);
    // The product is rounded to a double before it is cut to an integer, as the
    // 7-byte mantissa has more bits than a double.
    auto bits = std::uint64_t(mantissa * 72057594037927936.0);
    out += char((exponent + 64) | (value < 0 ? 0x80 : 0));
    for (int shift = 48; shift >= 0; shift -= 8)
        out += char((bits >> shift) & 0xFF);
}

bool WriteGdsRecord(std::string& out, std::uint16_t type, std::string_view data) {
    if (data.size() + 4 > MAX_RECORD_LENGTH || data.size() % 2 == 1)
        return false;
    WriteGdsInt16(out, std::int16_t(std::uint16_t(data.size() + 4)));
    WriteGdsInt16(out, std::int16_t(type));
    out += data;
    return true;
}

} // namespace gdsii
