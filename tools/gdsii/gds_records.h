// GDSII record type and data type numbers, as the stream format defines them.
#pragma once

#include <cstdint>

namespace trovik {

enum RecordType : std::uint8_t {
    HEADER = 0,
    BGNLIB = 1,
    LIBNAME = 2,
    UNITS = 3,
    ENDLIB = 4,
    BGNSTR = 5,
    STRNAME = 6,
    ENDSTR = 7,
    BOUNDARY = 8,
    PATH = 9,
    SREF = 10,
    AREF = 11,
    TEXT = 12,
    LAYER = 13,
    DATATYPE = 14,
    WIDTH = 15,
    XY = 16,
    ENDEL = 17,
    SNAME = 18,
    COLROW = 19,
    NODE = 21,
    TEXTTYPE = 22,
    PRESENTATION = 23,
    STRING = 25,
    STRANS = 26,
    MAG = 27,
    ANGLE = 28,
    PATHTYPE = 33,
    GENERATIONS = 34,
    ATTRTABLE = 35,
    ELFLAGS = 38,
    NODETYPE = 42,
    PROPATTR = 43,
    PROPVALUE = 44,
    BOX = 45,
    BOXTYPE = 46,
    PLEX = 47,
    BGNEXTN = 48,
    ENDEXTN = 49,
    STRCLASS = 52,
    SRFNAME = 58,
    CONTACT = 69,
};

// The highest record type the reader knows; anything above stops the read.
constexpr std::uint8_t LAST_RECORD_TYPE = 69;

enum DataType : std::uint8_t {
    NO_DATA = 0,
    BIT_ARRAY = 1,
    INT16 = 2,
    INT32 = 3,
    REAL4 = 4,
    REAL8 = 5,
    ASCII = 6,
};

} // namespace trovik
