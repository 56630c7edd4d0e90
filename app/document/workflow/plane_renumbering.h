// The planes the user drops from a conversion and the numbers the kept planes take; the
// mask decks and zmesh.zst are rewritten from one such renumbering, so that they keep
// naming the same planes.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>

class CCutLineSet;

class CPlaneRenumbering {
public:
    // Planes 1 .. `planeCount`, of which `dropped` go.
    CPlaneRenumbering(std::set<int> dropped, int planeCount);
    // The planes of the set's lines of nonzero tag; a plane goes when it is switched off
    // (`CCutLineSet::IsPlaneEnabled`).
    static CPlaneRenumbering FromCutPlanes(const CCutLineSet& set);

    bool DropsNothing() const { return dropped.empty(); }
    bool IsDropped(int plane) const { return dropped.count(plane) != 0; }
    // A kept plane's number after the drop: its number less the dropped planes below it.
    int NewNumber(int plane) const;
    // Whether planes `from` and `from` + 1, neighbours before the drop, are both kept,
    // and so neighbours after it too.
    bool KeepsPair(int from) const;
    int PlaneCount() const { return planeCount; }

private:
    std::set<int> dropped;
    int planeCount = 0;
};

// A whole number given to `key` in a line: `key` starts the line or follows a blank, then
// "=" with optional blanks around it, then digits that end the line or a blank. The
// field runs from just after "=" to the last digit, so it holds the blanks of a number
// written right-justified.
struct NumberField {
    std::size_t begin = 0;
    std::size_t end = 0;
    int value = 0;
};
std::optional<NumberField> FindNumberField(const std::string& line, const std::string& key);

// Writes `number` into the field. A field with blanks before its digits keeps its width
// (widening only when the number needs it), as the converter's fixed-width fields do; a
// field without them gets the digits alone.
void ReplaceNumberField(std::string& line, const NumberField& field, int number);

// Renumbers every "_segm" + number label of the line (the converter's surface labels,
// such as "topsurf_include3_segm4").
void RenumberSegmentLabels(std::string& line, const CPlaneRenumbering& planes);
