// GDSII stream records: every record is a 16-bit total length (its four header bytes
// included), a 16-bit record type and its data, all multi-byte values high byte first.
// The helpers append to a byte string, so any stream (a whole library or a test fixture)
// is built in memory and written in one piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gdsii {

// Record types (record number in the high byte, data type in the low byte). The writer
// of the project's stream uses the first group; the rest serve streams built elsewhere
// (test fixtures with hierarchy, paths and texts).
enum RecordType : std::uint16_t {
    HEADER = 0x0002,
    BGNLIB = 0x0102,
    LIBNAME = 0x0206,
    UNITS = 0x0305,
    ENDLIB = 0x0400,
    BGNSTR = 0x0502,
    STRNAME = 0x0606,
    ENDSTR = 0x0700,
    BOUNDARY = 0x0800,
    LAYER = 0x0D02,
    DATATYPE = 0x0E02,
    XY = 0x1003,
    ENDEL = 0x1100,

    PATH = 0x0900,
    SREF = 0x0A00,
    AREF = 0x0B00,
    TEXT = 0x0C00,
    WIDTH = 0x0F03,
    SNAME = 0x1206,
    COLROW = 0x1302,
    TEXTTYPE = 0x1602,
    STRING = 0x1906,
    STRANS = 0x1A01,
    MAG = 0x1B05,
    ANGLE = 0x1C05,
    PATHTYPE = 0x2102,
    BOX = 0x2D00,
    BOXTYPE = 0x2E02,
};

// The largest record: its length must fit 16 bits and stay even.
constexpr std::size_t MAX_RECORD_LENGTH = 65534;
// The most points one XY record holds (8 bytes each after the 4 header bytes).
constexpr std::size_t MAX_XY_POINTS = (MAX_RECORD_LENGTH - 4) / 8;

void WriteGdsInt16(std::string& out, std::int16_t value);
void WriteGdsInt32(std::string& out, std::int32_t value);
// The bytes of the text, then one zero byte when its length is odd.
void WriteGdsText(std::string& out, std::string_view text);
// The excess-64 base-16 real of 8 bytes; magnitudes below 1e-18 are written as 0.
void WriteGdsReal8(std::string& out, double value);
// One record with its length and type before the data; false (nothing appended) when the
// data does not fit one record or has an odd length.
bool WriteGdsRecord(std::string& out, std::uint16_t type, std::string_view data = {});

} // namespace gdsii
