// The union of a set of closed curves, each turned counter-clockwise first: curves whose
// union is one outline are merged pass after pass, and every result curve is cleared of
// collinear vertices. A union never holds less area than the larger of the two curves it
// merges; where the outline walk would give less, the two stay apart.
#pragma once

#include "tools/oltrane/curve_set.h"

#include <span>

namespace oltrane {

// The most curves left after a pass that merged, when more merging was still tried.
constexpr int kMostUnionCurves = 99;

// Replaces the curve set by its union outlines, merged outlines first (in the order of their
// pairs), then the curves that merged with nothing in their input order, each without its
// collinear vertices. An empty set stops the program, as do more than kMostUnionCurves
// curves after a pass that merged and the limits of the relation test.
void SELF_UNION(CurveSet& B);

// One pass merges each curve with the first curve after it, not yet merged in the pass,
// whose union with it is one outline; passes follow while they merge and more than one curve
// remains. C receives the result.
void MULTIPLE_UNION(const CurveSet& B, CurveSet& C);

// The union of two counter-clockwise curves through the relation test's union mode:
// V.N == 1 when it is one outline (curve 0) of at least the larger curve's area, otherwise
// what the relation test gives (two curves apart: the second first), or the two curves
// apart when its one outline would be smaller.
void UNION_TWO(std::span<const double> X1, std::span<const double> Y1, std::span<const double> X2,
               std::span<const double> Y2, CurveSet& V);

// Removes in place the vertices of one curve whose neighbouring slopes differ by at most
// 1e-5, or whose neighbouring segments are both near-vertical; the last vertex always stays,
// the first goes when it lies on the line of the closing edge and the edge after it. NP is
// the count in and out; a curve of fewer than two vertices is left alone.
void MERGE_POLY_LINE(std::span<double> X, std::span<double> Y, int& NP);

} // namespace oltrane
