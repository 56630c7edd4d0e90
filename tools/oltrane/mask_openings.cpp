#include "tools/oltrane/mask_openings.h"

#include "tools/oltrane/point_in_polygon.h"
#include "tools/oltrane/poly_intercept.h"

#include <algorithm>
#include <cmath>

namespace oltrane {

namespace {

// Crossings closer than this to an end of the range never become opening ends.
constexpr double DTINY = 1e-7;

// Whether the point can lie in or on the polygon: outside its bounding box, widened far
// beyond the boundary tolerances of LOCPT_INSIDE, the answer is always "outside".
bool NearBox(const CutPolygon& p, double x, double y) {
    const double margin =
        1e-8 * ((p.xmax - p.xmin) + (p.ymax - p.ymin)) + 1e-12 * (std::fabs(x) + std::fabs(y));
    return x >= p.xmin - margin && x <= p.xmax + margin && y >= p.ymin - margin &&
           y <= p.ymax + margin;
}

// Whether the polygon can meet the cut segment within the contact tolerances.
bool NearCut(const CutPolygon& p, const CutLine& cut) {
    const double margin = 1e-5 + 1e-12 * (std::fabs(cut.PA[0]) + std::fabs(cut.PA[1]) +
                                          std::fabs(cut.PB[0]) + std::fabs(cut.PB[1]));
    return p.xmax >= std::min(cut.PA[0], cut.PB[0]) - margin &&
           p.xmin <= std::max(cut.PA[0], cut.PB[0]) + margin &&
           p.ymax >= std::min(cut.PA[1], cut.PB[1]) - margin &&
           p.ymin <= std::max(cut.PA[1], cut.PB[1]) + margin;
}

bool OpenWhen(int polarity, int within) {
    return (polarity == 1 && within == 1) || (polarity == -1 && within == 0);
}

int WithinAt(const CutLayer& layer, const CutLine& cut, double s) {
    double x = 0, y = 0;
    cut.Point(s, x, y);
    return CHECK_PT1_WITHIN(layer, x, y);
}

} // namespace

int CHECK_PT1_WITHIN(const CutLayer& layer, double XPT, double YPT) {
    int IC = 0, IC_H = 0;
    for (const auto& polygon : layer.polygons) {
        if (polygon.count <= 0 || !NearBox(polygon, XPT, YPT))
            continue;
        if (LOCPT_INSIDE(XPT, YPT, polygon.x, polygon.y, polygon.count, 1e-10) >= 0)
            ++(polygon.hole != 0 ? IC_H : IC);
    }
    return IC > IC_H ? 1 : 0;
}

void GEN_MASKLINE_ALL(const CutLayer& layer, const CutLine& cut, MaskOpenings& result) {
    const int JPOLAR = layer.polarity;
    auto& XXMASK = result.XXMASK;
    XXMASK.clear();
    result.crossings.clear();
    result.NPAIR = 0;

    std::vector<Intercept> contacts;
    for (std::size_t ip = 0; ip < layer.polygons.size(); ++ip) {
        const auto& polygon = layer.polygons[ip];
        if (polygon.count <= 0 || !NearCut(polygon, cut))
            continue;
        POLY_INTERCEPT(cut.PA, cut.PB, polygon.x, polygon.y, polygon.count, contacts, cut.CUTDIR);
        for (const auto& contact : contacts) {
            result.crossings.push_back({contact.U, contact.V, static_cast<int>(ip) + 1});
            XXMASK.push_back(cut.Along(contact.U, contact.V));
        }
    }
    std::sort(XXMASK.begin(), XXMASK.end());

    const double D1 = cut.D1, D2 = cut.D2;
    std::erase_if(XXMASK, [&](double s) { return !(s >= D1 + DTINY && s <= D2 - DTINY); });
    const std::size_t NUM = XXMASK.size();

    if (NUM == 0) {
        // Nothing changes inside the range, so any point inside it decides; the middle of
        // the range, not of the extended cut line, which can lie outside the range.
        XXMASK.clear();
        if (OpenWhen(JPOLAR, WithinAt(layer, cut, (D1 + D2) * 0.5))) {
            XXMASK = {D1, D2};
            result.NPAIR = 1;
        }
        return;
    }

    // Status left of crossing i is status[i], right of it status[i + 1]: the test points
    // lie between neighbouring crossings and halfway to the range ends.
    std::vector<int> status(NUM + 1);
    status[0] = WithinAt(layer, cut, (D1 + XXMASK[0]) * 0.5);
    for (std::size_t i = 1; i < NUM; ++i)
        status[i] = WithinAt(layer, cut, (XXMASK[i - 1] + XXMASK[i]) * 0.5);
    status[NUM] = WithinAt(layer, cut, (D2 + XXMASK[NUM - 1]) * 0.5);
    const int JLEFT_MOST_WITHIN = status[0];
    const int JRIGHT_MOST_WITHIN = status[NUM];

    std::vector<double> changes;
    for (std::size_t i = 0; i < NUM; ++i)
        if (status[i] != status[i + 1])
            changes.push_back(XXMASK[i]);
    if (OpenWhen(JPOLAR, JLEFT_MOST_WITHIN))
        changes.insert(changes.begin(), D1);
    if (changes.size() % 2 == 1 && OpenWhen(JPOLAR, JRIGHT_MOST_WITHIN))
        changes.push_back(D2);
    XXMASK = std::move(changes);
    result.NPAIR = static_cast<int>(XXMASK.size() / 2);
    XXMASK.resize(2 * result.NPAIR);
}

} // namespace oltrane
