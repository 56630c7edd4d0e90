// Heap sorts on real keys with companion arrays, tolerance classification of reals,
// nearest-value search and the angle of two plane vectors.
//
// The sorts are not stable: the order of equal keys follows the heap steps exactly, and
// callers (the cut planner, the cut geometry, the structure tools) rely on that order.
// Positions and indexes are 0-based; `n` must not exceed the length of any array passed.
#pragma once

#include <span>

// Sorts the first n keys of `ra` ascending, moving `irb` along.
void SORT2AI(int n, std::span<double> ra, std::span<int> irb);

// Sorts the first n values of `ra` ascending.
void SORTA_SIMPLE(int n, std::span<double> ra);

// Sorts the first n keys of `ra` ascending, moving `raa`, `irb` and `irc` along.
void SORT4AAII_ACC(int n, std::span<double> ra, std::span<double> raa, std::span<int> irb,
                   std::span<int> irc);

// Sorts the first n keys of `ra` ascending, moving `raa` and `irb` along.
void SORT3AAI_ACC(int n, std::span<double> ra, std::span<double> raa, std::span<int> irb);

// Groups the first n values of `aa` (left unchanged) into classes of values that lie
// within `tolerance` of the class's smallest member.
//  - iaSorted[k]: index in `aa` of the k-th smallest value (n entries);
//  - aclass[c]: smallest member of class c (classLimit entries);
//  - iaClass[c]: first sorted position of class c; iaClass[classCount] = n, so class c
//    holds the sorted positions iaClass[c] .. iaClass[c + 1] - 1 (classLimit + 1 entries).
// At most classLimit - 1 classes can be formed; one more prints
// "Internal classification error 1988" and ends the program with status 1.
// With n = 0 the class count is 0.
void SORT_CLASSIFY(int n, std::span<const double> aa, double tolerance, std::span<double> aclass,
                   int classLimit, int& classCount, std::span<int> iaSorted,
                   std::span<int> iaClass);

// Index of the entry of the first n values of `xa` nearest to x; ties keep the first
// index, and n below 1 gives 0.
void SRC_CLOSEST(double x, std::span<const double> xa, int n, int& index);

// Dot product, cosine and angle (radians, 0..pi) of the vectors a and b. Two zero
// vectors give cosine 0 and angle pi/2.
void PROJ(double ax, double ay, double bx, double by, double& cosine, double& dot, double& angle);
