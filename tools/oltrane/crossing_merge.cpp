#include "tools/oltrane/crossing_merge.h"

#include "tools/common/sort_utils.h"
#include "tools/oltrane/point_in_polygon.h"

#include <cmath>
#include <cstddef>

namespace oltrane {

namespace {

// Keeps the contacts whose mark is 0, in order, each with V = `common`.
void Pack(std::vector<MergeContact>& contacts, const std::vector<int>& mark, double common) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (mark[i] != 0)
            continue;
        contacts[kept] = contacts[i];
        contacts[kept].V = common;
        ++kept;
    }
    contacts.resize(kept);
}

} // namespace

void MERGE_1STVAR(std::vector<MergeContact>& contacts, const double* X, const double* Y, int N,
                  double EPS) {
    const int NCROSS = static_cast<int>(contacts.size());
    if (NCROSS == 0)
        return;
    const double TMP_COM = contacts[0].V;

    // Order along the line; the heap sort decides the order of equal positions.
    std::vector<double> U, FCOS;
    std::vector<int> ICC, KRCC;
    for (const auto& c : contacts) {
        U.push_back(c.U);
        FCOS.push_back(c.FCOS);
        ICC.push_back(c.ICC);
        KRCC.push_back(c.KRCC);
    }
    SORT4AAII_ACC(NCROSS, U, FCOS, ICC, KRCC);
    for (int i = 0; i < NCROSS; ++i) {
        const auto k = static_cast<std::size_t>(i);
        contacts[k].U = U[k];
        contacts[k].FCOS = FCOS[k];
        contacts[k].ICC = ICC[k];
        contacts[k].KRCC = KRCC[k];
    }
    // Where the piece of the line between contacts a and b lies: -1 outside, 0 on the
    // boundary, 1 inside.
    auto piece = [&](int a, int b) {
        const double middle =
            (contacts[static_cast<std::size_t>(a)].U + contacts[static_cast<std::size_t>(b)].U) *
            0.5;
        return LOCPT_INSIDE(middle, TMP_COM, X, Y, N, EPS);
    };

    // First pass: of two contacts at one place one stays, unless the line only touches the
    // polygon there; two contacts that are the only ones mark a mere touch too.
    std::vector<int> mark(contacts.size(), 0);
    for (int i = 0; i + 1 < NCROSS; ++i) {
        const auto& a = contacts[static_cast<std::size_t>(i)];
        const auto& b = contacts[static_cast<std::size_t>(i + 1)];
        if (!(std::fabs(a.U - b.U) < EPS))
            continue;
        bool outside = false;
        if (NCROSS == 2)
            outside = true;
        else if (i == 0)
            outside = piece(i + 1, i + 2) < 0;
        else if (i == NCROSS - 2)
            outside = piece(i - 1, i) < 0;
        else
            outside = piece(i - 1, i) < 0 && piece(i + 1, i + 2) < 0;
        if (outside) {
            mark[static_cast<std::size_t>(i)] = 1;
            mark[static_cast<std::size_t>(i + 1)] = 1;
        } else {
            mark[static_cast<std::size_t>(std::fabs(a.FCOS) < std::fabs(b.FCOS) ? i : i + 1)] = 1;
        }
    }
    Pack(contacts, mark, TMP_COM);

    // Second pass: a contact stays only between an inside and an outside piece.
    const int n = static_cast<int>(contacts.size());
    if (n <= 2)
        return;
    mark.assign(contacts.size(), 0);
    for (int i = 1; i + 1 < n; ++i) {
        const int L1 = piece(i - 1, i), L2 = piece(i, i + 1);
        int marked = -1;
        if (L1 == 0 && L2 == 0)
            marked = i;
        else if (L1 != 0 && L2 == L1)
            marked = i;
        else if (L1 == 0)
            marked = L2 == 1 ? i : i + 1;
        else if (L2 == 0)
            marked = L1 == 1 ? i : i - 1;
        if (marked >= 0)
            mark[static_cast<std::size_t>(marked)] = 1;
    }
    Pack(contacts, mark, TMP_COM);
}

} // namespace oltrane
