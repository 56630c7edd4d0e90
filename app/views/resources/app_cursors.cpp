/*
 * Keeps six mouse cursors in one array, which LoadAppCursors fills and GetAppCursor indexes by the
 * enum's value. Four of them come from small drawing functions that DrawnCursor runs twice, with
 * different pens, on a transparent pixmap. LoadAppCursors has to run first: until then a lookup
 * gives a default-constructed cursor.
 */
#include "app/views/resources/app_cursors.h"

#include <QPainter>
#include <QPixmap>

#include <array>
#include <functional>

namespace {

// A local static is constructed on the first call, so no QCursor is built before main starts.
std::array<QCursor, 6>& Cursors() {
    static std::array<QCursor, 6> cursors;
    return cursors;
}

// A 32 x 32 cursor drawn black on a white outline, with its hot spot.
QCursor DrawnCursor(int hotX, int hotY, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The wide white pass comes first and the black one covers its middle, which leaves a white
    // rim of (4 - 1.5) / 2 = 1.25 pixels on each side.
    for (const auto& [colour, width] : {std::pair{Qt::white, 4.0}, std::pair{Qt::black, 1.5}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter);
    }
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

void FourArrows(QPainter& p) {
    p.drawLine(16, 3, 16, 29);
    p.drawLine(3, 16, 29, 16);
    // Tips with x = 16 use only dy: (16, 29) with dy = -1 gets barbs to (12, 25) and (20, 25).
    for (const auto& [x, y, dx, dy] : {std::array{16, 3, 1, 1}, std::array{16, 29, 1, -1},
                                       std::array{3, 16, 1, 1}, std::array{29, 16, -1, 1}}) {
        if (x == 16) {
            p.drawLine(x, y, x - 4, y + 4 * dy);
            p.drawLine(x, y, x + 4, y + 4 * dy);
        } else {
            p.drawLine(x, y, x + 4 * dx, y - 4);
            p.drawLine(x, y, x + 4 * dx, y + 4);
        }
    }
}

void Magnifier(QPainter& p) {
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.drawLine(17, 17, 28, 28);
    p.drawLine(7, 11, 15, 11);
    p.drawLine(11, 7, 11, 15);
}

void Pencil(QPainter& p) {
    p.drawLine(2, 30, 6, 20);
    p.drawLine(2, 30, 12, 26);
    p.drawLine(6, 20, 24, 2);
    p.drawLine(12, 26, 30, 8);
    p.drawLine(24, 2, 30, 8);
}

void CutLine(QPainter& p) {
    p.drawLine(16, 1, 16, 31);
    p.drawLine(1, 16, 31, 16);
    p.drawRect(QRectF(11, 11, 10, 10));
}

} // namespace

void LoadAppCursors() {
    auto& cursors = Cursors();
    cursors[0] = QCursor(Qt::CrossCursor);
    cursors[1] = DrawnCursor(16, 16, FourArrows);
    // The hot spot is the lens centre: the circle spans 3 to 19, so 11.
    cursors[2] = DrawnCursor(11, 11, Magnifier);
    cursors[3] = DrawnCursor(2, 30, Pencil);
    cursors[4] = DrawnCursor(16, 16, CutLine);
    cursors[5] = QCursor(Qt::ArrowCursor);
}

const QCursor& GetAppCursor(AppCursor which) {
    return Cursors()[std::size_t(which)];
}
