/*
 * Measures, places and paints a multi-line tooltip as a child widget of its owner. The content is
 * set first; a show request then measures its lines in the profile's font, has the position worked
 * out and makes a fresh box holding a copy of the content. The recorded width and height double as
 * the shown state, both being 0 while nothing is shown. The font is read when the owner is set and
 * written back on destruction.
 */
#include "app/widgets/my_tooltip.h"

#include "platform/profile.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The box: the content's background, a raised edge, the lines from (5, 4) on.
class ToolTipBox : public QWidget {
public:
    ToolTipBox(QWidget* owner, const ToolTipInfo& content, const QFont& font, COLORREF colour)
        : QWidget(owner), content(content), font(font), colour(colour) {
        // Mouse events pass through to the owner, so its hover tracking goes on while the box lies
        // under the cursor.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const COLORREF back = content.backColour;
        painter.fillRect(rect(), QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
        qDrawShadePanel(&painter, rect(), palette(), false, 2);
        painter.setFont(font);
        painter.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        const QFontMetrics metrics(font);
        const int step = metrics.boundingRect('A').height();
        int y = 4;
        for (const std::string& line : content.lines) {
            painter.drawText(QRect(5, y, width() - 5, step), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(line));
            y += step;
        }
    }

private:
    ToolTipInfo content;
    QFont font;
    COLORREF colour;
};

QFont MakeFont(const ToolTipFont& font, const QWidget* owner) {
    QFont made(QString::fromStdString(font.face));
    made.setStyleHint(QFont::SansSerif);
    const double dpi = owner && owner->screen() ? owner->screen()->logicalDotsPerInchY() : 96.0;
    // The height is stored negative, so it is negated here: -9 at 96 dpi gives 9 * 96 / 72 = 12
    // pixels. The floor of 1 is needed because Qt refuses a pixel size of 0 or less.
    made.setPixelSize(std::max(1, int(std::lround(-font.height * dpi / 72.0))));
    return made;
}

QRect ToQRect(const ToolTipRect& box) {
    // ToolTipRect ends are exclusive, QRect corners inclusive: left 10 and right 30 become 10 to
    // 29, which is 20 pixels wide.
    return QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1));
}

} // namespace

CMyToolTip::CMyToolTip(std::string profilePath) : profilePath(std::move(profilePath)) {}

CMyToolTip::~CMyToolTip() {
    platform::Profile profile(profilePath);
    WriteToolTipFont(profile, font);
    // Null when the owner was destroyed first and took its child box along; deleting null does
    // nothing.
    delete box.data();
}

void CMyToolTip::Create(QWidget* newOwner) {
    owner = newOwner;
    const platform::Profile profile(profilePath);
    font = ReadToolTipFont(profile);
    lineHeight = -font.height;
}

int CMyToolTip::SetTipText(const std::vector<std::string>& lines, COLORREF back, COLORREF text) {
    try {
        auto info = std::make_unique<ToolTipInfo>();
        info->lines = lines;
        info->lineCount = int(lines.size());
        info->backColour = back;
        info->textColour = text;
        content = std::move(info);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

ToolTipRect CMyToolTip::Place(int x, int y, int width, int height) const {
    const QRect client = owner->rect();
    const ToolTipRect area{client.left(), client.top(), client.right() + 1, client.bottom() + 1};
    // Relies on longest and lineCount as ShowTip has just set them. With 10 characters, 2 lines
    // and a line height of 8 the shrunk size is 80 by 26.
    return PlaceToolTip(area, x, y, width, height, longest * 7 + 10,
                        (lineHeight - 1) * lineCount + 12);
}

void CMyToolTip::ShowTip(int x, int y, bool show) {
    if (!show) {
        Hide();
        return;
    }
    if (!owner || !content || content->lines.empty())
        return;
    const QFont shown = MakeFont(font, owner);
    const QFontMetrics metrics(shown);
    lineCount = content->lineCount;
    longest = 0;
    for (const std::string& line : content->lines)
        longest = std::max(longest, int(QString::fromStdString(line).size()));
    // Room for at least 27 letters plus 10 pixels, so texts of up to 27 characters share one width
    // and need no Hide between them.
    const int width = metrics.horizontalAdvance(QString(std::max(longest, 27), 'b')) + 10;
    const int height = lineCount * metrics.height() + 8;
    widthChanged = width != lastWidth;
    lastWidth = width;
    const ToolTipRect placed = Place(x, y, width, height);
    // Hide repaints the old boxRect, so it has to run before the new place is stored.
    if (widthChanged)
        Hide();
    boxWidth = width;
    boxHeight = height;
    boxRect = placed;
    delete box.data();
    box = new ToolTipBox(owner, *content, shown, COLORREF(font.colour));
    box->setGeometry(ToQRect(placed));
    box->show();
}

void CMyToolTip::Hide() {
    if (boxHeight == 0 || boxWidth == 0 || !owner)
        return;
    delete box.data();
    owner->repaint(ToQRect(boxRect));
    boxHeight = 0;
    boxWidth = 0;
}
