/*
 * Cuts a polygon with one straight segment by testing the segment against the edges one at a time.
 * Both entry points share EdgeContact, which turns a single-point contact into a record and
 * appends it. They differ in walking all edges or a given list, so contacts come in the order the
 * edges are visited.
 */
#include "tools/oltrane/poly_intercept.h"

#include "tools/oltrane/segment_tests.h"

#include <cmath>
#include <cstdio>

namespace oltrane {

namespace {

// Appends the contact of the cut with edge I, if the two meet in one point.
void EdgeContact(const double PA[2], const double PB[2], const double* X, const double* Y, int N,
                 int I, std::vector<Intercept>& CONTACTS, int CUTDIR) {
    const int next = I + 1 < N ? I + 1 : 0;
    SegmentContact contact;
    LINE_CROSS2(PA[0], PA[1], PB[0], PB[1], X[I], Y[I], X[next], Y[next], 1e-6, contact);
    if (contact.JSTATUS != kOneContact)
        return;
    Intercept record;
    if (CUTDIR == 3) {
        record.U = std::sqrt((contact.XX - PA[0]) * (contact.XX - PA[0]) +
                             (contact.YY - PA[1]) * (contact.YY - PA[1]));
        record.V = 0;
    } else {
        record.U = contact.XX;
        record.V = contact.YY;
    }
    record.ICC = I + 1;
    // The cut was passed as the first segment, so KRX2 places the contact on the polygon edge.
    record.KRCC = contact.KRX2;
    CONTACTS.push_back(record);
}

} // namespace

void POLY_INTERCEPT(const double PA[2], const double PB[2], const double* X, const double* Y, int N,
                    std::vector<Intercept>& CONTACTS, int CUTDIR) {
    // This return precedes the clear, so CONTACTS keeps its earlier records when N is 0 or less.
    if (N <= 0) {
        std::printf(" Info:Zero edge\n");
        return;
    }
    CONTACTS.clear();
    for (int I = 0; I < N; ++I)
        EdgeContact(PA, PB, X, Y, N, I, CONTACTS, CUTDIR);
}

void POLY_INTERCEPT_EDGES(const double PA[2], const double PB[2], const double* X, const double* Y,
                          int N, const std::vector<int>& edges, std::vector<Intercept>& CONTACTS,
                          int CUTDIR) {
    CONTACTS.clear();
    for (int I : edges)
        EdgeContact(PA, PB, X, Y, N, I, CONTACTS, CUTDIR);
}

} // namespace oltrane
