/*
 * Reads a GDSII stream file into the library's structures and then checks the links between them.
 * `ReadGDS` turns away compressed names, has the `ReadGDSPlain` overloads open and walk the file,
 * and only then computes the boxes and looks for missing structures and loops. `BlockSource` hands
 * out each record as a view into its buffer; `DecodeRecord` sets that view as the decoding state,
 * which the `Decode...` methods read in field order, and stores the values in the library, the
 * active structure or its last element. Coordinates take a detour: `DecodeXY` gathers them in
 * `points_`, and `LoadPendingPoints` hands them to their element when a later record ends it.
 * `problem_` keeps the reason of a failure for the caller.
 */
#include "tools/gdsii/gds_reader.h"

#include "platform/input_file.h"
#include "tools/gdsii/gds_file.h"
#include "tools/gdsii/gds_records.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>

namespace trovik {
namespace {

// Must hold the longest data part of a record, 65535 - 4 = 65531 bytes, as the length field has 16
// bits. `Take` does not grow the buffer, so a smaller one would make a long record look like a
// stream cut short.
constexpr std::size_t READ_BUFFER_SIZE = 1 << 20;

// Only the characters of `text` are raised to upper case, so the suffix must be given in upper
// case to match at all. No dot is asked for: "a.gz" and "agz" both end with "GZ".
bool EndsWithNoCase(const std::string& text, const std::string& upperSuffix) {
    if (text.size() < upperSuffix.size())
        return false;
    return std::equal(upperSuffix.begin(), upperSuffix.end(),
                      text.end() - std::ptrdiff_t(upperSuffix.size()),
                      [](char a, char b) { return a == std::toupper((unsigned char)b); });
}

// The record types that begin a new element. `DecodeRecord` handles them before its switches and
// returns, so a type added here no longer reaches a case there.
bool IsElementHeader(std::uint8_t type) {
    return type == BOUNDARY || type == PATH || type == SREF || type == AREF || type == TEXT ||
           type == NODE || type == BOX;
}

// The stream in large blocks, handed out record by record without copying: a stream
// holds millions of records of a few bytes.
class BlockSource {
public:
    explicit BlockSource(std::FILE* file) : file_(file), buffer_(READ_BUFFER_SIZE) {}

    // The next `size` bytes (at most the buffer's size), fewer only at the end of the
    // file or after a failed read (Error tells). They stay valid until the next call.
    std::size_t Take(std::size_t size, const std::uint8_t*& bytes) {
        // Too few unread bytes are left: they move to the front and the rest of the buffer is
        // filled behind them, so that the bytes handed out are contiguous even where a record
        // straddles two blocks. The two ranges can overlap, hence memmove. This move is what ends
        // the validity of the pointers given out before.
        if (end_ - next_ < size) {
            std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
            end_ -= next_;
            next_ = 0;
            // Reads on after a short count, since only a count of 0 means the end or a failure.
            // The error is kept, so no later call reads the file again once a read has failed.
            while (end_ < buffer_.size() && error_ == 0) {
                // fread need not set errno, so it is cleared first; a failure that leaves it at 0
                // is noted as EIO, because an error of 0 would pass for the end of the file.
                errno = 0;
                const std::size_t got =
                    std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
                if (got == 0) {
                    if (std::ferror(file_))
                        error_ = errno != 0 ? errno : EIO;
                    break;
                }
                end_ += got;
            }
        }
        const std::size_t taken = std::min(size, end_ - next_);
        bytes = buffer_.data() + next_;
        next_ += taken;
        return taken;
    }

    // The system error code of a failed read, 0 while none failed.
    int Error() const { return error_; }

private:
    std::FILE* file_;
    int error_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

} // namespace

CGDS::CGDS(std::ostream& messages) : messages_(messages) {}

void CGDS::Report(const std::string& text) {
    messages_ << text << '\n';
}

int CGDS::ReadGDS(const std::string& fileName) {
    // A compressed name is noted as a problem but does not return here: nothing is read, and the
    // steps below run on what the object already holds.
    if (EndsWithNoCase(fileName, "ZIP") || EndsWithNoCase(fileName, "GZ")) {
        Report(EndsWithNoCase(fileName, "ZIP") ? "Please unzip first!" : "Unzip first");
        problem_ = ReadProblem::Compressed;
    } else if (!ReadGDSPlain(fileName)) {
        return 0;
    }
    MakeCrossRef();
    // Fills the reference loop and the missing links, so it has to run before either is asked for.
    // An earlier problem keeps its place: the loop is reported only while `problem_` is None.
    brokenLinks_ = CalculateDimension();
    const std::vector<std::string>& loop = GetReferenceLoop();
    if (!loop.empty() && problem_ == ReadProblem::None) {
        // A layout that places itself has no flat form: this stops the conversion, so it
        // is reported whatever the warning setting says.
        std::string names;
        for (const std::string& name : loop)
            names += (names.empty() ? "" : " -> ") + name;
        Report("Broken link detected! These structures place each other in a loop: " + names +
               "; nothing is converted");
        problem_ = ReadProblem::ReferenceLoop;
    } else if (brokenLinks_ > 0 && warnOnBrokenLink_) {
        // The missing structures are named below the warning, one placement a line.
        std::string text = "Warning: Broken link detected!";
        for (const std::string& link : GetMissingLinks())
            text += "\n" + link;
        Report(text);
    }
    // Tells only whether there are structures. A reference loop still gives 1 here, so a caller
    // learns of it from `problem_`, not from this result.
    return structureCount_ > 0 ? 1 : 0;
}

int CGDS::ReadGDSPlain(const std::string& fileName) {
    // Only a regular file is read: a folder holds no stream, and a FIFO or a device might
    // never end.
    std::FILE* opened = nullptr;
    const platform::InputOpening opening = platform::OpenInputFile(fileName, opened);
    FileHandle file(opened);
    if (!file) {
        Report("Can't open file: " + fileName + ": " + opening.reason);
        problem_ = ReadProblem::CannotOpen;
        return 0;
    }
    return ReadGDSPlain(file.get(), fileName);
}

// Walks the records until the end, a zero length or a fault, with `offset` at the first byte of
// the current record. Returns 1 when what was read may be used, which includes a stream that ends
// early between two structures, and 0 when the read failed.
int CGDS::ReadGDSPlain(std::FILE* file, const std::string& fileName) {
    BlockSource source(file);
    points_.clear();

    // The stream stops short of its next record at `offset`. Between structures that is
    // an early end of the library, with a warning: the structures read are complete.
    // Inside a structure that structure is incomplete: the read fails.
    auto endsEarly = [&](std::size_t offset, const std::string& how) {
        const std::string at = ": the stream " + how + " at byte " + std::to_string(offset);
        if (const CGDSStructure* active = GetActiveStructure()) {
            const std::string* name = active->GetStructureName();
            Report(fileName + at + " inside " +
                   (name ? "structure " + *name : std::string("a structure")) +
                   "; nothing is converted");
            problem_ = ReadProblem::Damaged;
            return false;
        }
        Report("Warning: " + fileName + at + (sawEndLib_ ? "" : " without ENDLIB"));
        return true;
    };
    auto damaged = [&](std::size_t offset, const std::string& what) {
        Report(fileName + ": " + what + " at byte " + std::to_string(offset) +
               "; nothing is converted");
        problem_ = ReadProblem::Damaged;
        return false;
    };
    // A read that fails is no end of the stream: nothing is converted.
    auto unreadable = [&](std::size_t offset, int error) {
        Report(fileName + ": the file cannot be read at byte " + std::to_string(offset) + ": " +
               std::strerror(error) + "; nothing is converted");
        problem_ = ReadProblem::Damaged;
        return false;
    };
    // A file that does not begin with a HEADER record and gives no structure is no stream
    // at all (a text file, for one): said so instead of where its bytes stopped making
    // sense.
    bool beginsWithHeader = true;
    // Asked before the other reports at each place where the walk can stop on bad bytes, so that a
    // text file gets this one message. One structure read is enough to count the file as a stream,
    // whatever its first record was.
    auto isNoStream = [&]() {
        if (beginsWithHeader || structureCount_ > 0)
            return false;
        Report(fileName + ": this is not a GDSII stream file (it does not begin with a HEADER "
                          "record); nothing is converted");
        problem_ = ReadProblem::NotAStream;
        return true;
    };
    // Takes the result of whichever report ends the walk. `endsEarly` alone can give true, for a
    // stream that stops outside a structure; false makes the whole read fail.
    bool normalEnd = true;
    std::size_t offset = 0;
    for (;;) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t got = source.Take(4, bytes);
        // Checked before the bytes are used: `Take` fills its buffer ahead, so a read can fail
        // although the bytes asked for are all there. The walk stops in that case too.
        if (source.Error() != 0) {
            normalEnd = unreadable(offset + got, source.Error());
            break;
        }
        // Copied because the next `Take`, for the data, may move the buffer under `bytes`. The
        // zeros stand in for bytes that a cut-off header lacks.
        std::uint8_t header[4] = {};
        std::copy(bytes, bytes + got, header);
        // Big-endian, and counts the four header bytes: 00 06 gives 6, which leaves two bytes of
        // data. A header cut short gets 0 here, so the tests below look at `got` as well.
        const std::size_t length = got == 4 ? std::size_t(header[0]) << 8 | header[1] : 0;
        // A file cut off inside its first record header is a stream cut short when the
        // bytes it has begin a HEADER record's header (length 6, type HEADER).
        if (offset == 0 && got > 0)
            beginsWithHeader = got == 4 ? header[2] == HEADER
                                        : header[0] == 0 && (got < 2 || header[1] == 6) &&
                                              (got < 3 || header[2] == HEADER);
        // A zero length ends the walk wherever it stands. It is a normal end only after ENDLIB
        // with no structure open; otherwise it counts as an early end. An empty file comes here
        // too, with `beginsWithHeader` still true, and gets the warning about the missing ENDLIB.
        if (got == 0 || (got == 4 && length == 0)) { // the end, or the padding after ENDLIB
            if (!sawEndLib_ || GetActiveStructure())
                normalEnd = isNoStream() ? false : endsEarly(offset, "ends");
            break;
        }
        if (got < 4) {
            normalEnd = isNoStream() ? false : endsEarly(offset, "is cut off in a record header");
            break;
        }
        if (length < 4) {
            normalEnd = isNoStream() ? false
                                     : damaged(offset, "a record has the impossible length " +
                                                           std::to_string(length));
            break;
        }
        const std::size_t dataLength = length - 4;
        const std::uint8_t* data = nullptr;
        const std::size_t taken = source.Take(dataLength, data);
        if (source.Error() != 0) {
            normalEnd = unreadable(offset + 4 + taken, source.Error());
            break;
        }
        if (taken < dataLength) {
            normalEnd = isNoStream() ? false
                                     : endsEarly(offset, "is cut off in a record of type " +
                                                             std::to_string(header[2]));
            break;
        }
        if (!DecodeRecord(header[2], header[3], data, dataLength)) {
            normalEnd =
                isNoStream()
                    ? false
                    : damaged(offset, "a record has the unknown type " + std::to_string(header[2]));
            break;
        }
        // Moves on only after the record was decoded, so the messages above name the byte where
        // the faulty record begins.
        offset += length;
    }
    // Hands over the points of an element whose closing record never came. The test below catches
    // a file that reached a normal end without a HEADER at its start and without any structure;
    // `normalEnd` in it prevents a second message after a failure.
    LoadPendingPoints();
    if (normalEnd && isNoStream())
        normalEnd = false;
    return normalEnd ? 1 : 0;
}

CGDSElement* CGDS::CurrentElement() const {
    CGDSStructure* active = GetActiveStructure();
    return active ? active->GetLastElement() : nullptr;
}

// Returns false only for a type beyond the last known one. A known type without a case, or one met
// where it has no structure or element to go to, is passed over and counts as read.
bool CGDS::DecodeRecord(std::uint8_t recordType, std::uint8_t dataType, const std::uint8_t* data,
                        std::size_t length) {
    if (recordType > LAST_RECORD_TYPE)
        return false;
    // The state the decoders share, valid for this record only: `data_` points into the read
    // buffer, so whatever is to outlive the record must be copied out. Each decoder moves
    // `readPosition_` on no further than `dataLength_`, which keeps the unsigned differences
    // between the two from wrapping.
    dataType_ = dataType;
    data_ = data;
    dataLength_ = length;
    readPosition_ = 0;
    // Null outside a structure and before the first element of one.
    CGDSElement* current = CurrentElement();

    if (IsElementHeader(recordType)) {
        // The earlier element may have lacked its ENDEL, so its points are handed over before a
        // new element becomes the last one.
        LoadPendingPoints();
        if (CGDSStructure* active = GetActiveStructure())
            active->AddElement(recordType);
        return true;
    }
    switch (recordType) {
    case HEADER:
        version_ = int(DecodeInteger());
        break;
    case BGNLIB:
        // Both dates lie in one record, one after the other; the second call goes on where the
        // first stopped, so their order matters.
        creationDate_ = DecodeDateTime();
        accessDate_ = DecodeDateTime();
        break;
    case LIBNAME:
        libName_ = DecodeAscii();
        break;
    case UNITS:
        userUnit_ = DecodeReal();
        dbUnit_ = DecodeReal();
        break;
    case ENDLIB:
        sawEndLib_ = true;
        break;
    case BGNSTR:
        LoadPendingPoints();
        AddStructure();
        ++structureCount_;
        break;
    case STRNAME: {
        std::string name = DecodeAscii();
        if (CGDSStructure* active = GetActiveStructure())
            active->SetStructureName(name);
        break;
    }
    case ENDSTR:
        LoadPendingPoints();
        ClearActiveStructure();
        break;
    case ENDEL:
        // First the hand-over, then the clearing, as the pending points are read from `points_`
        // itself. Clearing here lets the next element start from no points.
        LoadPendingPoints();
        points_.clear();
        break;
    case GENERATIONS:
        generations_ = int(DecodeInteger());
        break;
    case ATTRTABLE:
        attrTableName_ = DecodeAscii();
        break;
    case SRFNAME:
        srfName_ = DecodeAscii();
        break;
    default:
        break;
    }
    // From here on the records describe an element. This return is also what allows `DecodeXY` to
    // use the current element without a test for null.
    if (!current)
        return true;
    switch (recordType) {
    case LAYER:
        current->SetLayer(DecodeInteger());
        break;
    case DATATYPE:
        current->SetDataType(DecodeInteger());
        break;
    case WIDTH:
        current->SetWidth(DecodeInteger());
        break;
    case XY:
        DecodeXY();
        break;
    case SNAME:
        current->SetSname(DecodeAscii());
        break;
    case COLROW: {
        // Read in a statement of its own, since C++ leaves the order in which arguments are
        // evaluated open and the columns come first in the record.
        const std::int64_t columns = DecodeInteger();
        current->SetColRow(columns, DecodeInteger());
        break;
    }
    case TEXTTYPE:
        current->SetTextType(DecodeInteger());
        break;
    case PRESENTATION:
        current->SetPresentation(DecodeBitArray());
        break;
    case STRING:
        current->SetString(DecodeAscii());
        break;
    case STRANS:
        current->SetStrans(DecodeBitArray());
        break;
    case MAG:
        current->SetMag(DecodeReal());
        break;
    case ANGLE:
        current->SetAngle(DecodeReal());
        break;
    case PATHTYPE:
        current->SetPathType(DecodeInteger());
        break;
    case NODETYPE:
        current->SetNodeType(DecodeInteger());
        break;
    case BOXTYPE:
        current->SetBoxType(DecodeInteger());
        break;
    case BGNEXTN:
        current->SetBgnExtn(DecodeInteger());
        break;
    case ENDEXTN:
        current->SetEndExtn(DecodeInteger());
        break;
    default: // properties, ELFLAGS, PLEX and the rest are read and dropped
        break;
    }
    return true;
}

// Adds to the points already gathered, so an outline spread over several XY records grows into one
// list, which is checked again as a whole after each record. Nothing goes to the element yet; the
// element and the accepted count are only noted.
void CGDS::DecodeXY() {
    CGDSElement* current = CurrentElement();
    // A BOUNDARY or PATH loses a point that repeats its predecessor; the points of the
    // other kinds stay as they are (an array of one row and one column has its three
    // points equal).
    const bool outline = current->GetElementType() == BOUNDARY || current->GetElementType() == PATH;
    // A pair is two four-byte integers; bytes left over after the last whole pair are ignored.
    const std::size_t pairs = dataLength_ / 8;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::int32_t x = std::int32_t(DecodeInteger());
        const std::int32_t y = std::int32_t(DecodeInteger());
        const CiCoord point{x, y};
        // The second point stays even when it equals the first, so a PATH of two equal points
        // keeps the two that `ValidateXY` asks for.
        if (outline && points_.size() >= 2 && points_.back() == point)
            continue;
        points_.push_back(point);
    }
    // A count of 0 leaves an earlier acceptance as it was: after an SREF with one point, a second
    // XY record makes two, which is refused, and the one point stays pending.
    if (const std::size_t accepted = ValidateXY(current->GetElementType(), points_.size())) {
        pendingElement_ = current;
        pendingCount_ = accepted;
    }
}

// Returns how many points from the start of `points_` the element gets, 0 to refuse them. A
// closing point that repeats the first is left out: a BOUNDARY rectangle of five points gives 4,
// and so does one of four points left open. A BOX must have exactly five points and be closed.
std::size_t CGDS::ValidateXY(std::uint8_t elementType, std::size_t count) const {
    const bool closed = count >= 2 && points_[count - 1] == points_[0];
    switch (elementType) {
    case BOUNDARY:
        return count >= 4 ? (closed ? count - 1 : count) : 0;
    case PATH:
        return count >= 2 ? count : 0;
    case SREF:
    case TEXT:
        return count == 1 ? 1 : 0;
    case AREF:
        return count == 3 ? 3 : 0;
    case NODE:
        return count >= 1 && count <= 50 ? count : 0;
    case BOX:
        return count == 5 && closed ? 4 : 0;
    default:
        return 0;
    }
}

// Does nothing while no element is pending, so any record that may end an element can call it. It
// leaves `points_` filled; ENDEL does the clearing.
void CGDS::LoadPendingPoints() {
    if (pendingElement_)
        pendingElement_->LoadCoords(points_.data(), pendingCount_);
    pendingElement_ = nullptr;
    pendingCount_ = 0;
}

// Takes the next big-endian integer, with the width given by the record's data type. Two bytes
// come back unsigned and four bytes signed: FF FF gives 65535, FF FF FF FF gives -1. Another data
// type or too little data gives 0 and leaves the position where it was.
std::int64_t CGDS::DecodeInteger() {
    const std::size_t size = dataType_ == INT16 ? 2 : dataType_ == INT32 ? 4 : 0;
    if (size == 0 || dataLength_ - readPosition_ < size)
        return 0;
    const std::uint8_t* p = data_ + readPosition_;
    readPosition_ += size;
    if (size == 2)
        return std::int64_t(p[0]) << 8 | p[1];
    return std::int32_t(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                        std::uint32_t(p[2]) << 8 | p[3]);
}

// Decodes the base-16 floating point of GDSII: a sign bit, a 7-bit exponent with an excess of 64,
// then the mantissa as a fraction. Missing data or another data type gives the largest double as a
// mark.
double CGDS::DecodeReal() {
    const std::size_t size = dataType_ == REAL4 ? 4 : dataType_ == REAL8 ? 8 : 0;
    if (size == 0 || dataLength_ - readPosition_ < size)
        return std::numeric_limits<double>::max();
    const std::uint8_t* p = data_ + readPosition_;
    readPosition_ += size;
    std::uint64_t mantissa = 0;
    for (std::size_t i = 1; i < size; ++i)
        mantissa = mantissa << 8 | p[i];
    // Four bits for each power of 16, less the bits of the mantissa, which was read as a whole
    // number. For 1.0, stored as 41 10 and six zero bytes, the mantissa is 2^52 and the exponent 4
    // * 1 - 56 = -52, which gives 1.
    const int exponent = 4 * (int(p[0] & 0x7F) - 64) - 8 * int(size - 1);
    const double value = std::ldexp(double(mantissa), exponent);
    return (p[0] & 0x80) ? -value : value;
}

// The mark for missing data has all 32 bits set, which no 16-bit field can equal. The position is
// not moved on, so a second call would read the same two bytes.
unsigned CGDS::DecodeBitArray() const {
    if (dataLength_ - readPosition_ < 2)
        return 0xFFFFFFFFu;
    return unsigned(data_[readPosition_]) << 8 | data_[readPosition_ + 1];
}

// Ends at the first NUL, because GDSII pads a string of odd length with one to keep records even.
// The rest of the record counts as used, whatever follows the NUL.
std::string CGDS::DecodeAscii() {
    const char* begin = reinterpret_cast<const char*>(data_ + readPosition_);
    const std::size_t available = dataLength_ - readPosition_;
    const std::size_t length = std::find(begin, begin + available, '\0') - begin;
    readPosition_ = dataLength_;
    return std::string(begin, length);
}

// Takes six integers in the order year, month, day, hour, minute, second. Missing ones read as 0,
// and the clamping keeps the fields after the year within bounds: a month of 0 becomes January.
std::tm CGDS::DecodeDateTime() {
    auto limited = [](std::int64_t value, int low, int high) {
        return int(std::clamp<std::int64_t>(value, low, high));
    };
    std::tm date{};
    std::int64_t year = DecodeInteger();
    // Accepts years in full, counted from 1900, or as two digits, and brings them to the count
    // from 1900 that std::tm uses: 1999 gives 99, 2024 and 124 both give 124, and 24 is taken as
    // 2024 and gives 124 as well.
    if (year > 1970)
        year -= 1900;
    if (year < 70)
        year += 100;
    date.tm_year = int(year);
    date.tm_mon = limited(DecodeInteger() - 1, 0, 11);
    date.tm_mday = limited(DecodeInteger(), 0, 31);
    date.tm_hour = limited(DecodeInteger(), 0, 23);
    date.tm_min = limited(DecodeInteger(), 0, 59);
    date.tm_sec = limited(DecodeInteger(), 0, 59);
    return date;
}

} // namespace trovik
