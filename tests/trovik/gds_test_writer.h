// A small GDSII stream writer for test fixtures: records are written exactly as the
// stream format lays them out, so tests can also build damaged streams on purpose.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace gdstest {

using Point = std::pair<std::int32_t, std::int32_t>;

// One eight-byte GDSII real: sign, excess-64 exponent of 16, 56-bit mantissa.
inline std::string Real8(double value) {
    std::string bytes(8, '\0');
    // Zero has to leave here: multiplying it by 16 would never bring it up to 1/16, and the second
    // loop below would not end.
    if (value == 0)
        return bytes;
    unsigned char sign = value < 0 ? 0x80 : 0;
    value = std::fabs(value);
    // The loops bring the value into 1/16 <= value < 1 and count the powers of 16 moved. 1.0
    // becomes 1/16 with exponent 65, so its bytes are 41 10 followed by six zeros. The value must
    // be finite, since dividing infinity never brings it below 1.
    int exponent = 64;
    while (value >= 1) {
        value /= 16;
        ++exponent;
    }
    while (value < 1.0 / 16) {
        value *= 16;
        --exponent;
    }
    // Turns the fraction into a 56-bit integer, which fills the seven bytes after the first.
    auto mantissa = static_cast<std::uint64_t>(std::llround(std::ldexp(value, 56)));
    if (mantissa >> 56) { // rounding carried into a new digit
        mantissa >>= 4;
        ++exponent;
    }
    // The sign takes the top bit and the exponent the seven below, so the exponent must stay
    // within 0..127.
    bytes[0] = char(sign | exponent);
    // Filled from the last byte backwards, which puts the most significant byte first, as the
    // format requires.
    for (int i = 7; i >= 1; --i, mantissa >>= 8)
        bytes[i] = char(mantissa & 0xFF);
    return bytes;
}

class Writer {
public:
    // Raw record: length and header from the data.
    Writer& Record(std::uint8_t type, std::uint8_t dataType, const std::string& data = {}) {
        // The length counts its own two bytes and the two type bytes. It is stored in 16 bits, so
        // the data may be at most 65531 bytes long.
        const std::size_t length = data.size() + 4;
        out_ += char(length >> 8);
        out_ += char(length & 0xFF);
        out_ += char(type);
        // The data type is written as given and not compared with the data. The helpers below pass
        // the matching code themselves.
        out_ += char(dataType);
        out_ += data;
        return *this;
    }
    // Keeps the low 16 bits of each value, high byte first: -1 gives FF FF. Values beyond the
    // signed range can be written too, which the reader tests use for 40000 rows.
    Writer& Int16(std::uint8_t type, std::initializer_list<int> values) {
        std::string data;
        for (int v : values) {
            data += char((v >> 8) & 0xFF);
            data += char(v & 0xFF);
        }
        return Record(type, 2, data);
    }
    // The cast to unsigned before the shift gives the two's complement bytes of a negative value:
    // -250 becomes FF FF FF 06.
    Writer& Int32(std::uint8_t type, const std::vector<std::int32_t>& values) {
        std::string data;
        for (std::int32_t v : values)
            for (int shift = 24; shift >= 0; shift -= 8)
                data += char((std::uint32_t(v) >> shift) & 0xFF);
        return Record(type, 3, data);
    }
    Writer& Reals(std::uint8_t type, std::initializer_list<double> values) {
        std::string data;
        for (double v : values)
            data += Real8(v);
        return Record(type, 5, data);
    }
    Writer& Ascii(std::uint8_t type, std::string text) {
        // Records have an even length, so an odd text gets a zero byte: "LIB" takes four bytes and
        // its record eight.
        if (text.size() % 2)
            text += '\0';
        return Record(type, 6, text);
    }
    // Each point takes eight bytes, x before y, so one record holds at most 8191 points. The
    // points are written unchanged; closing an outline is left to the callers.
    Writer& Xy(const std::vector<Point>& points) {
        std::vector<std::int32_t> values;
        for (auto [x, y] : points) {
            values.push_back(x);
            values.push_back(y);
        }
        return Int32(16, values);
    }

    // A library header with the given database unit in metres (user unit 0.001).
    Writer& BeginLibrary(double databaseUnit = 1e-9) {
        // The header records must come in this order: version, dates, name, units. The caller adds
        // the structures and then EndLibrary.
        Int16(0, {600});
        Int16(1, {2010, 1, 2, 3, 4, 5, 2010, 1, 2, 3, 4, 5});
        Ascii(2, "LIB");
        return Reals(3, {0.001, databaseUnit});
    }
    Writer& EndLibrary() { return Record(4, 0); }
    // Leaves the structure open, so elements can be chained on until EndStructure.
    Writer& BeginStructure(const std::string& name) {
        Int16(5, {2010, 1, 2, 3, 4, 5, 2010, 1, 2, 3, 4, 5});
        return Ascii(6, name);
    }
    Writer& EndStructure() { return Record(7, 0); }
    Writer& EndElement() { return Record(17, 0); }

    // A closed BOUNDARY: the first point is repeated at the end.
    Writer& Boundary(int layer, std::vector<Point> points) {
        // Works on its own copy, so the caller's list stays open. The list must not be empty.
        points.push_back(points.front());
        Record(8, 0).Int16(13, {layer}).Int16(14, {0}).Xy(points);
        return EndElement();
    }
    // Pass four corners: the closing point makes the five that the reader expects of a box.
    Writer& Box(int layer, std::vector<Point> points) {
        points.push_back(points.front());
        Record(45, 0).Int16(13, {layer}).Int16(46, {0}).Xy(points);
        return EndElement();
    }
    Writer& Path(int layer, int width, int pathType, const std::vector<Point>& points,
                 int beginExtension = 0, int endExtension = 0) {
        Record(9, 0).Int16(13, {layer}).Int16(14, {0}).Int16(33, {pathType});
        Int32(15, {width});
        // The extensions have a meaning only for path type 4, so they are left out for the others
        // even when given.
        if (pathType == 4)
            Int32(48, {beginExtension}).Int32(49, {endExtension});
        Xy(points);
        return EndElement();
    }
    Writer& Text(int layer, Point at, const std::string& text) {
        Record(12, 0).Int16(13, {layer}).Int16(22, {0}).Xy({at}).Ascii(25, text);
        return EndElement();
    }
    // STRANS, MAG and ANGLE only when they differ from the defaults.
    Writer& Transform(bool mirror, double magnification, double angle) {
        // STRANS is written when any of the three differs, because MAG and ANGLE may only follow
        // it. Mirroring is its top bit. The explicit length keeps the zero bytes, at which the
        // string would otherwise end.
        if (mirror || magnification != 1 || angle != 0)
            Record(26, 1, std::string(mirror ? "\x80\x00" : "\x00\x00", 2));
        if (magnification != 1)
            Reals(27, {magnification});
        if (angle != 0)
            Reals(28, {angle});
        return *this;
    }
    // The order of the calls is the order of the format: name, transformation, then position.
    Writer& Sref(const std::string& name, Point at, double angle = 0, double magnification = 1,
                 bool mirror = false) {
        Record(10, 0).Ascii(18, name);
        Transform(mirror, magnification, angle);
        Xy({at});
        return EndElement();
    }
    // `columnEnd` and `rowEnd` lie one pitch beyond the last column and row: 30000 columns ending
    // at 600000 from origin 0 are 20 apart.
    Writer& Aref(const std::string& name, int columns, int rows, Point origin, Point columnEnd,
                 Point rowEnd, double angle = 0, double magnification = 1, bool mirror = false) {
        Record(11, 0).Ascii(18, name);
        Transform(mirror, magnification, angle);
        Int16(19, {columns, rows});
        Xy({origin, columnEnd, rowEnd});
        return EndElement();
    }

    // A reference to the writer's own buffer: it changes with further records and must not outlive
    // the writer.
    const std::string& Bytes() const { return out_; }

private:
    // Grows only through Record, which all the other helpers end up calling, so it holds whole
    // records in call order.
    std::string out_;
};

} // namespace gdstest
