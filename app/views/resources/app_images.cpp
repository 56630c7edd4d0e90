/*
 * Paints the splash picture and the small button images with QPainter, so no image files are
 * loaded here. ToolbarIcon and LayerListButtonImage each prepare a 32 x 32 pixmap and hand its
 * painter to a switch, DrawIcon by command id or DrawButtonBitmap by bitmap number. The two differ
 * in their background: toolbar icons start transparent, while button bitmaps start white and have
 * the white masked out afterwards. The shape helpers draw with the pen the caller has set, so the
 * order of pen changes and helper calls decides the colours.
 */
#include "app/views/resources/app_images.h"

#include "app/editing/command_table.h"

#include <QBitmap>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace command;

QPixmap SplashImage() {
    QPixmap pixmap(895, 507);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 507);
    sky.setColorAt(0, QColor(18, 38, 74));
    sky.setColorAt(1, QColor(46, 96, 150));
    p.fillRect(pixmap.rect(), sky);
    // A few mask layers of a transistor-like layout, translucent over each other.
    const struct {
        QRect rect;
        QColor colour;
    } shapes[] = {
        {{520, 90, 300, 120}, QColor(87, 141, 213, 150)},
        {{600, 60, 40, 330}, QColor(220, 60, 60, 150)},
        {{700, 60, 40, 330}, QColor(220, 60, 60, 150)},
        {{540, 260, 260, 110}, QColor(60, 180, 90, 150)},
        {{560, 120, 20, 20}, QColor(240, 220, 80, 200)},
        {{760, 300, 20, 20}, QColor(240, 220, 80, 200)},
    };
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    for (const auto& shape : shapes) {
        p.setBrush(shape.colour);
        p.drawRect(shape.rect);
    }
    // The cut line through the layout.
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::DashLine));
    // At y = 230 the line passes between the blue rectangle, which ends at 210, and the green one,
    // which begins at 260, so it crosses just the two red strips.
    p.drawLine(490, 230, 850, 230);
    p.setPen(Qt::white);
    QFont title("Sans", 64, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(50, 150, 460, 110), Qt::AlignLeft | Qt::AlignVCenter, "Tessary");
    p.setFont(QFont("Sans", 16));
    p.drawText(QRect(55, 260, 460, 80), Qt::AlignLeft | Qt::TextWordWrap,
               "Mask layouts, cut planes and process decks");
    p.setPen(QColor(200, 215, 235));
    p.setFont(QFont("Sans", 11));
    p.drawText(QRect(55, 450, 800, 30), Qt::AlignLeft, "Starting...");
    return pixmap;
}

namespace {

// Outlines the sheet with the caller's pen and leaves the brush white. Callers change the pen
// after this call, which keeps the outline black and colours only the sign drawn on top.
void Page(QPainter& p) {
    QPainterPath path;
    path.moveTo(8, 3);
    path.lineTo(20, 3);
    path.lineTo(26, 9);
    path.lineTo(26, 29);
    path.lineTo(8, 29);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(20, 3, 20, 9);
    p.drawLine(20, 9, 26, 9);
}

void Arrow(QPainter& p, bool toRight) {
    QPainterPath path;
    // The curve for the left direction mirrors the right one about x = 16: 6 becomes 26, 22
    // becomes 10 and 24 becomes 8.
    path.moveTo(toRight ? 6 : 26, 20);
    path.cubicTo(toRight ? 6 : 26, 8, toRight ? 22 : 10, 8, toRight ? 24 : 8, 16);
    // Without this a brush set earlier would fill the open curve as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const int x = toRight ? 24 : 8;
    p.drawLine(x, 16, x - 5, 13);
    p.drawLine(x, 16, x + (toRight ? 2 : -2), 10);
}

void Magnifier(QPainter& p, int sign) {
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(4, 4, 18, 18));
    p.drawLine(19, 19, 28, 28);
    p.drawLine(8, 13, 18, 13);
    // The horizontal stroke is already there as the minus; a positive sign adds the vertical one
    // and makes it a plus.
    if (sign > 0)
        p.drawLine(13, 8, 13, 18);
}

// Expects a fresh painter: cases that set no brush rely on the default of no fill. An id without a
// case draws nothing, so ToolbarIcon then returns a fully transparent picture, not a null QIcon.
void DrawIcon(QPainter& p, unsigned id) {
    const QColor blue(40, 90, 170), red(200, 50, 50), green(40, 140, 70);
    p.setPen(QPen(Qt::black, 1.6));
    switch (id) {
    case FILE_NEW:
        Page(p);
        p.setPen(QPen(green, 2.5));
        p.drawLine(11, 20, 19, 20);
        p.drawLine(15, 16, 15, 24);
        break;
    case FILE_OPEN:
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(3, 9, 24, 18);
        p.drawRect(3, 6, 10, 3);
        break;
    case FILE_CLOSE:
        Page(p);
        p.setPen(QPen(red, 2.5));
        p.drawLine(11, 14, 21, 24);
        p.drawLine(21, 14, 11, 24);
        break;
    case FILE_SAVE:
        p.setBrush(blue);
        p.drawRect(4, 4, 24, 24);
        p.setBrush(Qt::white);
        p.drawRect(9, 4, 14, 9);
        p.drawRect(8, 18, 16, 10);
        break;
    case EDIT_UNDO:
        p.setPen(QPen(blue, 2.5));
        Arrow(p, false);
        break;
    case EDIT_REDO:
        p.setPen(QPen(blue, 2.5));
        Arrow(p, true);
        break;
    case CUT_FILE_PROPERTIES:
        Page(p);
        p.setPen(QPen(red, 2));
        p.drawLine(10, 18, 24, 18);
        p.setPen(QPen(Qt::black, 1));
        for (int y : {13, 23})
            p.drawLine(11, y, 22, y);
        break;
    case SHOW_RULER:
        p.setBrush(QColor(240, 220, 150));
        p.drawRect(2, 10, 28, 12);
        // Ticks stand at 5, 9, 13 and so on up to 29. Every second one is long: x = 13 gives 8 % 8
        // = 0 and reaches down to 17, x = 9 gives 4 and stops at 14.
        for (int x = 5; x < 30; x += 4)
            p.drawLine(x, 10, x, (x - 5) % 8 == 0 ? 17 : 14);
        break;
    case SHOW_GRID:
        p.setPen(QPen(QColor(90, 90, 90), 1));
        // Gives five lines each way, at 4, 10, 16, 22 and 28.
        for (int k = 4; k <= 28; k += 6) {
            p.drawLine(k, 4, k, 28);
            p.drawLine(4, k, 28, k);
        }
        break;
    case SELECT: {
        QPainterPath path;
        path.moveTo(8, 4);
        path.lineTo(8, 26);
        path.lineTo(13, 21);
        path.lineTo(17, 29);
        path.lineTo(20, 27);
        path.lineTo(16, 19);
        path.lineTo(23, 19);
        path.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(path);
        break;
    }
    case DRAW_POLYGON: {
        const QPointF points[] = {{4, 24}, {10, 5}, {27, 9}, {22, 20}, {28, 28}};
        p.setBrush(QColor(87, 141, 213, 140));
        p.drawPolygon(points, 5);
        break;
    }
    case DRAW_RECTANGLE:
        p.setBrush(QColor(87, 141, 213, 140));
        p.drawRect(4, 8, 24, 16);
        break;
    case DRAW_CIRCLE:
        p.setBrush(QColor(87, 141, 213, 140));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        break;
    case DRAW_ARC:
        p.setBrush(QColor(87, 141, 213, 140));
        // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The slice runs from 30 to 150 degrees and so opens evenly upwards.
        p.drawPie(QRectF(2, 6, 28, 28), 30 * 16, 120 * 16);
        break;
    case ZOOM_IN:
        Magnifier(p, 1);
        break;
    case ZOOM_OUT:
        Magnifier(p, -1);
        break;
    case ZOOM_WINDOW:
        p.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
        p.drawRect(3, 3, 18, 14);
        p.setPen(QPen(Qt::black, 1.6));
        p.setBrush(QColor(220, 235, 255));
        // Drawn after the dashed frame so that the filled lens covers the frame's lower right
        // corner.
        p.drawEllipse(QRectF(12, 12, 12, 12));
        p.drawLine(22, 22, 29, 29);
        break;
    case FIT_TO_WINDOW:
        // No brush is set yet, so the outer frame stays empty; the fill set next applies to the
        // inner square only.
        p.drawRect(3, 3, 26, 26);
        p.setBrush(QColor(87, 141, 213, 140));
        p.drawRect(8, 8, 16, 16);
        break;
    case PREVIEW_BUTTON: {
        const QPointF points[] = {{9, 5}, {27, 16}, {9, 27}};
        p.setBrush(green);
        p.drawPolygon(points, 3);
        break;
    }
    case APP_ABOUT:
        p.setBrush(blue);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::white);
        p.setFont(QFont("Sans", 16, QFont::Bold));
        p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, "?");
        break;
    default:
        break;
    }
}

// The layer list's button bitmaps, on white (their transparent colour).
void DrawButtonBitmap(QPainter& p, int bitmap) {
    // Pure white drawn here ends up transparent, because LayerListButtonImage masks that colour.
    // The sheet from Page therefore shows the button through its inside.
    const QColor blue(40, 90, 170), red(200, 50, 50), green(40, 140, 70), grey(150, 150, 150);
    p.setPen(QPen(Qt::black, 1.4));
    switch (bitmap) {
    case 213: // import GDS
        Page(p);
        p.setPen(QPen(blue, 2.5));
        p.drawLine(2, 18, 14, 18);
        p.drawLine(14, 18, 10, 14);
        p.drawLine(14, 18, 10, 22);
        break;
    case 198: // simulation area
    case 218: // default area
        p.setBrush(QColor(200, 225, 250));
        p.drawRect(QRectF(6, 8, 20, 16));
        p.setPen(QPen(Qt::black, 1.4, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 5, 26, 22));
        // Both numbers share the dashed frame around a filled area; 218 adds a red stroke from the
        // lower left corner to the upper right.
        if (bitmap == 218) {
            p.setPen(QPen(red, 2));
            p.drawLine(3, 27, 29, 5);
        }
        break;
    case 214: // basic mesh
    case 199: // segmented mesh
        for (int k = 0; k <= 4; ++k) {
            // For 214 the columns are evenly spaced like the rows, at 4, 10, 16, 22 and 28. For
            // 199 the step grows with k, so the first three stand at 4, 9 and 18.
            const int step = bitmap == 214 ? 6 : 3 + 2 * k;
            p.drawLine(4, 4 + k * 6, 28, 4 + k * 6);
            p.drawLine(4 + k * step, 4, 4 + k * step, 28);
        }
        break;
    case 209: // add cut planes
    case 200: // 2D mask location
        p.setBrush(QColor(200, 225, 250));
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setPen(QPen(bitmap == 209 ? red : green, 2.5));
        p.drawLine(2, 16, 30, 16);
        break;
    case 226: // z planes
        for (int k = 0; k < 4; ++k) {
            // Each bar is 4 high on a pitch of 6, which leaves gaps of 2, and its red part rises
            // from 120 to 210, so lower bars look paler.
            p.setBrush(QColor(120 + 30 * k, 170, 220));
            p.drawRect(QRectF(6, 5 + 6 * k, 20, 4));
        }
        break;
    case 223: // grid properties
        p.setPen(QPen(grey, 1));
        for (int k = 4; k <= 28; k += 4) {
            p.drawLine(k, 4, k, 28);
            p.drawLine(4, k, 28, k);
        }
        break;
    case 220: // all layers on
    case 221: // all layers off
        for (int k = 0; k < 3; ++k) {
            QColor colour = k == 0 ? blue : k == 1 ? red : green;
            if (bitmap == 221)
                colour.setAlpha(60);
            p.setBrush(colour);
            p.drawRect(QRectF(4 + 5 * k, 4 + 6 * k, 16, 12));
        }
        break;
    case 222: // cut lines on and off
        p.setPen(QPen(blue, 2));
        p.drawLine(3, 10, 29, 10);
        p.drawLine(3, 22, 29, 22);
        p.setPen(QPen(red, 2, Qt::DotLine));
        p.drawLine(3, 16, 29, 16);
        break;
    default:
        break;
    }
}

} // namespace

QIcon LayerListButtonImage(int bitmap) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawButtonBitmap(painter, bitmap);
    // The painter must let go of the pixmap first: Qt refuses to set a mask on a pixmap that is
    // being painted on.
    painter.end();
    // White is the bitmaps' transparent colour.
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

QIcon ToolbarIcon(unsigned commandId) {
    QPixmap pixmap(32, 32);
    // Starting transparent makes a mask needless, so white parts such as the sheet of Page stay
    // white here, unlike in the button bitmaps.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawIcon(painter, commandId);
    painter.end();
    return QIcon(pixmap);
}
