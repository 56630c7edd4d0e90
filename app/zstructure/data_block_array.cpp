/*
 * Looks a key up from the front, so the first duplicate wins.
 */
#include "app/zstructure/data_block_array.h"

std::string SegmentRecord::GetValue(const std::string& key) const {
    for (const SegmentEntry& entry : entries)
        if (entry.key == key)
            return entry.value;
    return {};
}
