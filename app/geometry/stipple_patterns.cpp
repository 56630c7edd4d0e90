// The fill patterns of the layers: 32 rows of 32 bits, the first row at the bottom and the
// most significant bit leftmost, stored as OpenGL's polygon stipple takes them (4 bytes a
// row, high byte first).
#include "app/geometry/polyline.h"

#include <array>

namespace {

using Pattern = std::array<std::uint8_t, 128>;
using Rows = std::array<std::uint32_t, 32>;

Pattern ToBytes(const Rows& rows) {
    Pattern bytes{};
    for (std::size_t r = 0; r < 32; ++r)
        for (std::size_t b = 0; b < 4; ++b)
            bytes[r * 4 + b] = std::uint8_t(rows[r] >> (24 - 8 * b));
    return bytes;
}

Rows FlyRows() {
    Rows rows{0x00000000, 0x00000000, 0x038001C0, 0x06C00360, 0x04600620,
              0x04300C20, 0x04181820, 0x040C3020, 0x04066020, 0x4403C022};
    for (std::size_t r = 10; r < 16; ++r)
        rows[r] = 0x44018022;
    const std::uint32_t rest[] = {0x66018066, 0x330180CC, 0x19818198, 0x0CC18330,
                                  0x07E187E0, 0x033FFCC0, 0x03318CC0, 0x0333CCC0,
                                  0x06642660, 0x0CCC3330, 0x18CC3318, 0x10C42308,
                                  0x1063C608, 0x10300C08, 0x10181808, 0x10000008};
    for (std::size_t r = 0; r < 16; ++r)
        rows[16 + r] = rest[r];
    return rows;
}

Rows HalftoneRows() {
    Rows rows{};
    for (std::size_t r = 0; r < 32; ++r)
        rows[r] = r % 2 == 0 ? 0xAAAAAAAA : 0x55555555;
    return rows;
}

Rows FrameRows() {
    Rows rows{};
    std::size_t r = 0;
    rows[r++] = 0xFF010001;
    while (r < 16)
        rows[r++] = 0x00010001;
    rows[r++] = 0xFF01FF01;
    while (r < 28)
        rows[r++] = 0x00010101;
    rows[r++] = 0xFF00FF01;
    return rows; // the last three rows stay 0
}

Rows DiamondRows() {
    Rows rows{};
    for (std::size_t r = 0; r < 16; ++r) {
        // Bits 15 - r to 16 + r counted from the left: 2 (r + 1) middle bits.
        std::uint32_t width = 2 * std::uint32_t(r + 1);
        std::uint32_t bits = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
        rows[r] = bits << (15 - r);
        rows[31 - r] = rows[r];
    }
    return rows;
}

} // namespace

const std::uint8_t* StipplePattern(int stipple) {
    static const Pattern fly = ToBytes(FlyRows());
    static const Pattern halftone = ToBytes(HalftoneRows());
    static const Pattern frame = ToBytes(FrameRows());
    static const Pattern diamond = ToBytes(DiamondRows());
    if (stipple <= 0)
        return nullptr;
    switch (stipple) {
    case 1:
        return fly.data();
    case 2:
        return halftone.data();
    case 3:
        return frame.data();
    default:
        return diamond.data();
    }
}
