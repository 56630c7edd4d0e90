// The elements of a GDSII structure: a point list plus the fields of each element kind.
// Setters of fields that a kind does not hold ignore their value; setters refuse
// out-of-range values by keeping the old one.
#pragma once

#include "tools/gdsii/gds_coord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace trovik {

class CGDSStructure;

// The points of one element in database units, with the box they span. Up to four
// points (rectangles, boxes, array lattices) are held without a heap allocation.
class CGDSXY {
public:
    // n = 0 changes nothing; one point becomes the position; two or more are kept
    // and their box sets the size and the position (the box centre).
    void LoadCoords(const CiCoord* points, std::size_t n);

    std::size_t GetNumCoords() const { return count_; }
    // Point i as doubles; the position when no array is kept (i below the count).
    CCoord GetNthCoord(std::size_t i) const;
    CCoord GetPos() const { return {double(position_.x), double(position_.y)}; }
    std::uint32_t GetSize() const { return size_; }
    // Empty with fewer than two points.
    std::span<const CiCoord> GetCoordArray() const {
        if (count_ < 2)
            return {};
        return {count_ <= inline_.size() ? inline_.data() : heap_.get(), count_};
    }

private:
    std::size_t count_ = 0;
    std::uint32_t size_ = 0;
    CiCoord position_;
    std::array<CiCoord, 4> inline_{};
    std::unique_ptr<CiCoord[]> heap_;
};

class CGDSElement : public CGDSXY {
public:
    virtual ~CGDSElement() = default;

    std::uint8_t GetElementType() const { return type_; }
    void SetElementType(std::uint8_t type) { type_ = type; }
    // Layers are kept as the stream has them: 0 to 65535.
    void SetLayer(std::int64_t layer);
    std::uint32_t GetLayer() const { return layer_; }

    virtual void SetDataType(std::int64_t) {}
    virtual void SetWidth(std::int64_t) {}
    virtual void SetSname(const std::string&) {}
    virtual void SetColRow(std::int64_t, std::int64_t) {}
    virtual void SetTextType(std::int64_t) {}
    virtual void SetPresentation(unsigned) {}
    virtual void SetString(const std::string&) {}
    virtual void SetStrans(unsigned) {}
    virtual void SetMag(double) {}
    virtual void SetAngle(double) {}
    virtual void SetPathType(std::int64_t) {}
    virtual void SetNodeType(std::int64_t) {}
    virtual void SetBoxType(std::int64_t) {}
    virtual void SetBgnExtn(std::int64_t) {}
    virtual void SetEndExtn(std::int64_t) {}
    virtual const std::string* GetSname() const { return nullptr; }
    virtual void SetRefStructure(CGDSStructure*) {}
    virtual CGDSStructure* GetRefStructure() const { return nullptr; }

    // Creates the element kind of a record type (BOUNDARY, PATH, SREF, AREF, TEXT,
    // NODE, BOX); null for any other type.
    static std::unique_ptr<CGDSElement> Create(std::uint8_t recordType);

    // Elements live in the element pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

private:
    std::uint32_t layer_ = 0;
    std::uint8_t type_ = 0;
};

class CGDSBoundary : public CGDSElement {
public:
    void SetDataType(std::int64_t value) override;
    std::uint8_t GetDataType() const { return dataType_; }

private:
    std::uint8_t dataType_ = 0;
};

class CGDSPath : public CGDSElement {
public:
    void SetDataType(std::int64_t value) override;
    void SetPathType(std::int64_t value) override; // 0, 1, 2 or 4
    void SetBgnExtn(std::int64_t value) override { bgnExtn_ = std::int32_t(value); }
    void SetEndExtn(std::int64_t value) override { endExtn_ = std::int32_t(value); }
    void SetWidth(std::int64_t value) override { width_ = std::int32_t(value); }

    std::uint8_t GetDataType() const { return dataType_; }
    unsigned GetPathType() const { return pathType_ & 0x0F; }
    std::int32_t GetBgnExtn() const { return bgnExtn_; }
    std::int32_t GetEndExtn() const { return endExtn_; }
    std::int32_t GetWidth() const { return width_; }

private:
    std::uint8_t dataType_ = 0;
    std::uint8_t pathType_ = 0;
    std::int32_t bgnExtn_ = 0;
    std::int32_t endExtn_ = 0;
    std::int32_t width_ = 0;
};

// The transformation of SREF, AREF and TEXT: STRANS flags, magnification, angle.
class CGDSStrans : public CGDSElement {
public:
    void SetStrans(unsigned flags) override { strans_ = std::uint16_t(flags); }
    void SetMag(double mag) override { mag_ = mag; }
    void SetAngle(double angle) override { angle_ = angle; }

    bool IsReflect() const { return strans_ & 0x8000; }
    bool IsAbsAng() const { return strans_ & 0x0002; }
    bool IsAbsMag() const { return strans_ & 0x0004; }
    double GetMag() const { return mag_; }
    double GetAngle() const { return angle_; }

private:
    double mag_ = 1.0;
    double angle_ = 0.0;
    std::uint16_t strans_ = 0;
};

// A structure reference: the name until it is resolved, then the structure.
class CGDSSREF : public CGDSStrans {
public:
    void SetSname(const std::string& name) override;
    const std::string* GetSname() const override { return hasName_ ? &name_ : nullptr; }
    void SetRefStructure(CGDSStructure* structure) override;
    CGDSStructure* GetRefStructure() const override { return structure_; }

private:
    std::string name_;
    bool hasName_ = false;
    CGDSStructure* structure_ = nullptr;
};

class CGDSAREF : public CGDSSREF {
public:
    // Both counts are stored only when both are 0..32767.
    void SetColRow(std::int64_t columns, std::int64_t rows) override;
    unsigned GetNumCol() const { return columns_; }
    unsigned GetNumRow() const { return rows_; }

private:
    unsigned columns_ = 0;
    unsigned rows_ = 0;
};

class CGDSText : public CGDSStrans {
public:
    void SetPresentation(unsigned word) override;
    void SetPathType(std::int64_t value) override;
    void SetTextType(std::int64_t value) override;
    void SetWidth(std::int64_t value) override { width_ = std::int32_t(value); }
    void SetString(const std::string& text) override { string_ = text; }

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
    void SetNodeType(std::int64_t value) override;
    std::uint8_t GetNodeType() const { return nodeType_; }

private:
    std::uint8_t nodeType_ = 0;
};

class CGDSBox : public CGDSElement {
public:
    void SetBoxType(std::int64_t value) override;
    std::uint8_t GetBoxType() const { return boxType_; }

private:
    std::uint8_t boxType_ = 0;
};

} // namespace trovik
