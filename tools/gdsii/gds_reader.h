// The GDSII stream reader: reads a stream file record by record into the library,
// then cross-references and sizes the hierarchy.
#pragma once

#include "tools/gdsii/gds_library.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iosfwd>
#include <string>
#include <vector>

namespace trovik {

// Why a read gives nothing to convert.
enum class ReadProblem {
    None,
    CannotOpen,    // the file cannot be opened: nothing read
    Compressed,    // the name ends in ZIP or GZ: nothing read
    Damaged,       // malformed, or cut off inside a structure: what came before was read
    NotAStream,    // no HEADER record first and no structure: not a GDSII stream at all
    ReferenceLoop, // structures place each other in a loop: the layout has no flat form
};

class CGDS : public CGDShcy {
public:
    // Messages for the user (damaged stream, compressed file, broken links) go to
    // `messages`.
    explicit CGDS(std::ostream& messages);
    virtual ~CGDS() = default;

    // The broken-link warning is shown unless this is switched off.
    void SetWarnOnBrokenLink(bool warn) { warnOnBrokenLink_ = warn; }

    // Reads the file, then cross-references and sizes the hierarchy. 1 when the stream
    // was read and at least one structure begun; else 0.
    int ReadGDS(const std::string& fileName);
    // The record loop alone: 1 when it ended normally, 0 when the file cannot be opened,
    // is no stream (it does not begin with a HEADER record and gives no structure) or the
    // stream is damaged (a record of unknown type or impossible length, or an end inside
    // a structure). An end between structures is normal, with a warning when ENDLIB has
    // not come.
    int ReadGDSPlain(const std::string& fileName);
    // The record loop on an open stream; `fileName` names it in messages.
    int ReadGDSPlain(std::FILE* file, const std::string& fileName);

    ReadProblem GetReadProblem() const { return problem_; }
    std::size_t GetNumBrokenLinks() const { return brokenLinks_; }

protected:
    // Decodes one record; false (an unknown record type) stops the read.
    bool DecodeRecord(std::uint8_t recordType, std::uint8_t dataType, const std::uint8_t* data,
                      std::size_t length);

    void Report(const std::string& text);
    std::int64_t DecodeInteger();
    double DecodeReal();
    unsigned DecodeBitArray() const;
    std::string DecodeAscii();
    std::tm DecodeDateTime();

private:
    CGDSElement* CurrentElement() const;
    void DecodeXY();
    // The number of buffered points the element kind accepts (after dropping a closing
    // point where the kind does so), or 0 when it refuses them.
    std::size_t ValidateXY(std::uint8_t elementType, std::size_t count) const;
    void LoadPendingPoints();

    std::ostream& messages_;
    bool warnOnBrokenLink_ = true;
    ReadProblem problem_ = ReadProblem::None;
    std::size_t brokenLinks_ = 0;
    bool sawEndLib_ = false;

    // The record being decoded.
    std::uint8_t dataType_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t dataLength_ = 0;
    std::size_t readPosition_ = 0;

    // Points collected for the current element since the last ENDEL, and the accepted
    // prefix of them that the element gets when it is closed or another one begins.
    std::vector<CiCoord> points_;
    CGDSElement* pendingElement_ = nullptr;
    std::size_t pendingCount_ = 0;
    std::size_t structureCount_ = 0;
};

} // namespace trovik
