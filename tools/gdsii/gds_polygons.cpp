#include "tools/gdsii/gds_polygons.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace trovik {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 22;
constexpr std::size_t MAX_COORDINATE_TEXT = 32;

char* WriteUnsigned(char* out, std::uint32_t value) {
    return std::to_chars(out, out + 10, value).ptr;
}

char* WriteText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The shortest decimal that reads back as `value`, written as "%g" writes it with as many
// significant digits as the decimal has, but no fewer than six.
char* WriteShortest(char* out, double value) {
    // The shortest text in exponent form gives the significant digits and the exponent.
    // "%g" writes six digits with the zeros at the end dropped, so a value of up to six
    // digits reads back from its "%g" text, which holds the same digits; a value that
    // needs more gets that many.
    char* const begin = out;
    char* const end =
        std::to_chars(out, out + MAX_COORDINATE_TEXT, value, std::chars_format::scientific).ptr;
    char* const mark = std::find(begin, end, 'e');
    if (mark == end)
        return end; // inf or nan
    const char* first = begin + (*begin == '-');
    char digits[17];
    int count = 0;
    for (const char* p = first; p < mark; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(mark + 1 + (mark[1] == '+'), end, exponent);
    const int precision = std::max(count, 6);
    if (count >= 16 || exponent < -4 || exponent >= precision) {
        // Sixteen or seventeen digits, whose correctly rounded text may differ from the
        // shortest, or the exponent form (where a subnormal value has fewer digits than
        // "%g" writes): formatted as "%.<precision>g" does.
        return std::to_chars(begin, begin + MAX_COORDINATE_TEXT, value, std::chars_format::general,
                             precision)
            .ptr;
    }
    char* p = begin + (*begin == '-');
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -exponent - 1, '0');
        return std::copy(digits, digits + count, p);
    }
    const int whole = exponent + 1;
    if (count <= whole) {
        p = std::copy(digits, digits + count, p);
        return std::fill_n(p, whole - count, '0');
    }
    p = std::copy(digits, digits + whole, p);
    *p++ = '.';
    return std::copy(digits + whole, digits + count, p);
}

// Coordinates of layouts are mostly short decimals of micrometres: k / 10^m with a small
// m. Such a decimal reads back as `value` exactly when k / 10^m, divided in double
// precision (both exact, so correctly rounded as reading the text rounds), equals it. Returns
// nullptr when the value is no such decimal, or when "%g" would write it in exponent form.
char* WriteShortDecimal(char* out, double value) {
    constexpr double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Below 10^15, two decimals of this form are further apart than two neighbouring
    // doubles, so at most one reads back as the value, and its text is the shortest once
    // the zeros at the end of its fraction are dropped.
    constexpr double largest = 1e15;
    const double magnitude = std::fabs(value);
    int m = int(std::size(powers)) - 1;
    while (m >= 0 && !(magnitude * powers[m] < largest))
        --m;
    if (m < 0)
        return nullptr;
    std::uint64_t whole = std::uint64_t(magnitude * powers[m] + 0.5);
    if (double(whole) / powers[m] != magnitude)
        return nullptr;
    // The zeros at the end of the fraction go, four, two and one at a time.
    for (; m >= 4 && whole % 10000 == 0; m -= 4)
        whole /= 10000;
    for (; m >= 2 && whole % 100 == 0; m -= 2)
        whole /= 100;
    for (; m >= 1 && whole % 10 == 0; m -= 1)
        whole /= 10;
    char digits[20];
    const int length = int(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
    int significant = length;
    while (m == 0 && significant > 1 && digits[significant - 1] == '0')
        --significant;
    const int exponent = length - 1 - m;
    if (exponent < -4 || exponent >= std::max(significant, 6))
        return nullptr;
    if (value < 0)
        *out++ = '-';
    if (m == 0)
        return std::copy(digits, digits + length, out);
    if (length > m) {
        out = std::copy(digits, digits + length - m, out);
        *out++ = '.';
        return std::copy(digits + length - m, digits + length, out);
    }
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, m - length, '0');
    return std::copy(digits, digits + length, out);
}

} // namespace

char* WriteCoordinate(char* out, double value) {
    if (value == 0) {
        *out = '0'; // never "-0"
        return out + 1;
    }
    if (char* end = WriteShortDecimal(out, value))
        return end;
    return WriteShortest(out, value);
}

std::size_t PolygonTextRoom(std::size_t count) {
    return 64 + count * (2 * MAX_COORDINATE_TEXT + 3);
}

char* FormatPolygon(char* p, std::uint32_t layer, std::span<const CCoord> points) {
    p = WriteText(p, "polygon ");
    p = WriteUnsigned(p, std::uint32_t(points.size()));
    *p++ = ' ';
    p = WriteUnsigned(p, layer);
    p = WriteText(p, " masklayer");
    p = WriteUnsigned(p, layer);
    p = WriteText(p, "\r\n");
    for (const CCoord& point : points) {
        p = WriteCoordinate(p, point.x);
        *p++ = ' ';
        p = WriteCoordinate(p, point.y);
        p = WriteText(p, "\r\n");
    }
    return WriteText(p, "\r\n");
}

PolygonTextWriter::PolygonTextWriter(std::string fileName, platform::NameOrigin origin)
    : fileName_(std::move(fileName)), buffer_(BUFFER_SIZE) {
    if (const int error = FIND_OUTPUT_PLACE(fileName_, place_, origin); error != 0) {
        Fail(error);
        return;
    }
    const int fd = OPEN_OUTPUT_PLACE(place_, false);
    if (fd < 0) {
        Fail(errno);
        return;
    }
    file_.reset(fdopen(fd, "wb"));
    if (!file_) {
        Fail(errno);
        ::close(fd);
    }
    opened_ = file_ != nullptr;
}

PolygonTextWriter::~PolygonTextWriter() {
    if (!opened_ || committed_ || place_.inPlace)
        return;
    // The temporary as written so far is the run's own, and goes.
    if (file_ && std::fflush(file_.get()) == 0)
        RECORD_OUTPUT_WRITTEN(place_, ::fileno(file_.get()));
    file_.reset();
    DROP_OUTPUT_PLACE(place_);
}

void PolygonTextWriter::Fail(int error) {
    if (!failed_)
        error_ = error != 0 ? error : EIO;
    failed_ = true;
}

void PolygonTextWriter::Flush() {
    if (!failed_ && std::fwrite(buffer_.data(), 1, used_, file_.get()) != used_)
        Fail(errno);
    used_ = 0;
}

void PolygonTextWriter::Reserve(std::size_t size) {
    if (buffer_.size() - used_ < size) {
        Flush();
        if (buffer_.size() < size)
            buffer_.resize(size);
    }
}

void PolygonTextWriter::Add(std::uint32_t layer, std::span<const CCoord> points) {
    if (failed_)
        return;
    Reserve(PolygonTextRoom(points.size()));
    used_ = std::size_t(FormatPolygon(buffer_.data() + used_, layer, points) - buffer_.data());
    ++polygons_;
}

void PolygonTextWriter::Append(std::string_view text) {
    while (!failed_ && !text.empty()) {
        const std::size_t piece = std::min(text.size(), buffer_.size());
        Reserve(piece);
        std::memcpy(buffer_.data() + used_, text.data(), piece);
        used_ += piece;
        text.remove_prefix(piece);
    }
}

bool PolygonTextWriter::Commit() {
    if (!file_)
        return false;
    Flush();
    // Only the file as written is the run's own from now on.
    if (std::fflush(file_.get()) != 0)
        Fail(errno);
    RECORD_OUTPUT_WRITTEN(place_, ::fileno(file_.get()));
    if (std::fclose(file_.release()) != 0)
        Fail(errno);
    if (failed_)
        return false;
    if (const int error = FINISH_OUTPUT_PLACE(place_); error != 0)
        Fail(error);
    committed_ = !failed_;
    return committed_;
}

} // namespace trovik
