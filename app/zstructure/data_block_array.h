// The data-block array: one segment record per block of the first column of the first
// face, bottom block first, kept in step with the editing commands. A record's
// "material_label" names the material of its block's geometry run.
#pragma once

#include <string>
#include <vector>

struct SegmentEntry {
    std::string key;
    std::string value;
};

struct SegmentRecord {
    std::vector<SegmentEntry> entries;

    // The value of the first entry with exactly this key; empty when there is none.
    std::string GetValue(const std::string& key) const;
};

inline const std::string MATERIAL_LABEL_KEY = "material_label";

class CDataBlockArr {
public:
    virtual ~CDataBlockArr() = default;
    std::vector<SegmentRecord> records;
};
