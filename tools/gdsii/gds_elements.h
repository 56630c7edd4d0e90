// The elements of a GDSII structure: a point list plus the fields of each element kind.
// Setters of fields that a kind does not hold ignore their value; setters refuse
// out-of-range values by keeping the old one.
#pragma once

#include "tools/gdsii/gds_coord.h"
#include "tools/gdsii/gds_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace trovik {

class CGDSStructure;

// The points of one element in database units. Up to four points (rectangles, boxes,
// array lattices) are held in the element itself, a longer list on the heap: a 4-point
// BOUNDARY takes 40 bytes in all.
class CGDSXY {
public:
    CGDSXY() : inline_{} {}
    ~CGDSXY() { Release(); }
    CGDSXY(const CGDSXY&) = delete;
    CGDSXY& operator=(const CGDSXY&) = delete;

    // n = 0 changes nothing; one point becomes the position; two or more are kept.
    void LoadCoords(const CiCoord* points, std::size_t n);

    std::size_t GetNumCoords() const { return count_; }
    // Point i as doubles; the position when no array is kept (i below the count).
    CCoord GetNthCoord(std::size_t i) const;
    // The point of a one-point element; with two or more, the centre of their box.
    CCoord GetPos() const;
    // The larger side of the points' box; 0 with fewer than two points.
    std::uint32_t GetSize() const;
    // Empty with fewer than two points.
    std::span<const CiCoord> GetCoordArray() const {
        if (count_ < 2)
            return {};
        return {count_ <= inline_.size() ? inline_.data() : heap_, count_};
    }

private:
    void Release() {
        if (count_ > inline_.size())
            delete[] heap_;
    }

    union {
        std::array<CiCoord, 4> inline_; // up to four points; the position is point 0
        CiCoord* heap_;                 // more than four
    };
    std::uint32_t count_ = 0;
};

// The element kinds carry no virtual table, so that the millions of small elements of a
// flat layout stay small: the type decides the kind. The setters of the kind's fields
// pass to the kind, and ignore the value when the kind holds no such field.
class CGDSElement : public CGDSXY {
public:
    std::uint8_t GetElementType() const { return type_; }
    // Layers are kept as the stream has them: 0 to 65535.
    void SetLayer(std::int64_t layer);
    std::uint32_t GetLayer() const { return layer_; }

    void SetDataType(std::int64_t value);
    void SetWidth(std::int64_t value);
    void SetSname(const std::string& name);
    void SetColRow(std::int64_t columns, std::int64_t rows);
    void SetTextType(std::int64_t value);
    void SetPresentation(unsigned word);
    void SetString(const std::string& text);
    void SetStrans(unsigned flags);
    void SetMag(double mag);
    void SetAngle(double angle);
    void SetPathType(std::int64_t value);
    void SetNodeType(std::int64_t value);
    void SetBoxType(std::int64_t value);
    void SetBgnExtn(std::int64_t value);
    void SetEndExtn(std::int64_t value);
    const std::string* GetSname() const;
    void SetRefStructure(CGDSStructure* structure);
    CGDSStructure* GetRefStructure() const;

    // Deletes an element as the kind its type names.
    struct Deleter {
        void operator()(CGDSElement* element) const;
    };
    using Pointer = std::unique_ptr<CGDSElement, Deleter>;

    // Creates the element kind of a record type (BOUNDARY, PATH, SREF, AREF, TEXT,
    // NODE, BOX); null for any other type.
    static Pointer Create(std::uint8_t recordType);

    // Elements live in the element pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

protected:
    explicit CGDSElement(std::uint8_t type) : type_(type) {}
    ~CGDSElement() = default; // the deleter destroys the kind

private:
    // This element as `Kind`, or null when its type is not of that kind.
    template <typename Kind> Kind* As();
    template <typename Kind> const Kind* As() const;

    std::uint16_t layer_ = 0;
    std::uint8_t type_;

protected:
    // A byte of the kind's own, in the room the fields above leave: the data, box or
    // node type.
    std::uint8_t kindByte_ = 0;
};

class CGDSBoundary : public CGDSElement {
public:
    CGDSBoundary() : CGDSElement(BOUNDARY) {}
    static bool Holds(std::uint8_t type) { return type == BOUNDARY; }

    void SetDataType(std::int64_t value);
    std::uint8_t GetDataType() const { return kindByte_; }
};

class CGDSPath : public CGDSElement {
public:
    CGDSPath() : CGDSElement(PATH) {}
    static bool Holds(std::uint8_t type) { return type == PATH; }

    void SetDataType(std::int64_t value);
    void SetPathType(std::int64_t value); // 0, 1, 2 or 4
    void SetBgnExtn(std::int64_t value) { bgnExtn_ = std::int32_t(value); }
    void SetEndExtn(std::int64_t value) { endExtn_ = std::int32_t(value); }
    void SetWidth(std::int64_t value) { width_ = std::int32_t(value); }

    std::uint8_t GetDataType() const { return kindByte_; }
    unsigned GetPathType() const { return pathType_ & 0x0F; }
    std::int32_t GetBgnExtn() const { return bgnExtn_; }
    std::int32_t GetEndExtn() const { return endExtn_; }
    std::int32_t GetWidth() const { return width_; }

private:
    std::uint8_t pathType_ = 0;
    std::int32_t bgnExtn_ = 0;
    std::int32_t endExtn_ = 0;
    std::int32_t width_ = 0;
};

// The transformation of SREF, AREF and TEXT: STRANS flags, magnification, angle.
class CGDSStrans : public CGDSElement {
public:
    static bool Holds(std::uint8_t type);

    void SetStrans(unsigned flags) { strans_ = std::uint16_t(flags); }
    void SetMag(double mag) { mag_ = mag; }
    void SetAngle(double angle) { angle_ = angle; }

    bool IsReflect() const { return strans_ & 0x8000; }
    bool IsAbsAng() const { return strans_ & 0x0002; }
    bool IsAbsMag() const { return strans_ & 0x0004; }
    double GetMag() const { return mag_; }
    double GetAngle() const { return angle_; }

protected:
    using CGDSElement::CGDSElement;

private:
    double mag_ = 1.0;
    double angle_ = 0.0;
    std::uint16_t strans_ = 0;
};

// A structure reference: the name until it is resolved, then the structure.
class CGDSSREF : public CGDSStrans {
public:
    CGDSSREF() : CGDSStrans(SREF) {}
    static bool Holds(std::uint8_t type) { return type == SREF || type == AREF; }

    void SetSname(const std::string& name);
    const std::string* GetSname() const { return hasName_ ? &name_ : nullptr; }
    void SetRefStructure(CGDSStructure* structure);
    CGDSStructure* GetRefStructure() const { return structure_; }

    static constexpr std::uint8_t AREF = 0x0B;

protected:
    using CGDSStrans::CGDSStrans;

private:
    std::string name_;
    bool hasName_ = false;
    CGDSStructure* structure_ = nullptr;
};

class CGDSAREF : public CGDSSREF {
public:
    CGDSAREF() : CGDSSREF(AREF) {}
    static bool Holds(std::uint8_t type) { return type == AREF; }

    // Both counts are stored only when both are 0..32767.
    void SetColRow(std::int64_t columns, std::int64_t rows);
    unsigned GetNumCol() const { return columns_; }
    unsigned GetNumRow() const { return rows_; }

private:
    unsigned columns_ = 0;
    unsigned rows_ = 0;
};

class CGDSText : public CGDSStrans {
public:
    CGDSText() : CGDSStrans(TEXT) {}
    static bool Holds(std::uint8_t type) { return type == TEXT; }

    void SetPresentation(unsigned word);
    void SetPathType(std::int64_t value);
    void SetTextType(std::int64_t value);
    void SetWidth(std::int64_t value) { width_ = std::int32_t(value); }
    void SetString(const std::string& text) { string_ = text; }

    int GetFont() const { return font_; }
    int GetVertJust() const { return vertJust_; }
    int GetHorzJust() const { return horzJust_; }
    unsigned GetPathType() const { return pathType_; }
    std::uint8_t GetTextType() const { return textType_; }
    std::int32_t GetWidth() const { return width_; }
    const std::string& GetString() const { return string_; }

private:
    int font_ = 0;
    int vertJust_ = 0;
    int horzJust_ = 0;
    std::uint8_t pathType_ = 0;
    std::uint8_t textType_ = 0;
    std::int32_t width_ = 0;
    std::string string_;
};

class CGDSNode : public CGDSElement {
public:
    CGDSNode() : CGDSElement(NODE) {}
    static bool Holds(std::uint8_t type) { return type == NODE; }

    void SetNodeType(std::int64_t value);
    std::uint8_t GetNodeType() const { return kindByte_; }
};

class CGDSBox : public CGDSElement {
public:
    CGDSBox() : CGDSElement(BOX) {}
    static bool Holds(std::uint8_t type) { return type == BOX; }

    void SetBoxType(std::int64_t value);
    std::uint8_t GetBoxType() const { return kindByte_; }
};

} // namespace trovik
