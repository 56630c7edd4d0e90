/*
 * Runs the modal two-page sheet that edits one block in place. The opener builds a sheet per run,
 * fills in the materials and header, and executes it. On OK the geometry page stores its fields
 * first, then the sheet copies thickness and x size into the block's drawn size and marks itself
 * accepted. The frame's corner goes to the profile when the sheet closes and is read back on the
 * first show of the next one.
 */
#include "app/zsegment/general_sheet.h"

#include "app/document/korvex_app.h"
#include "app/model/zsegment_work.h"
#include "app/zsegment/geometry_page_widget.h"
#include "app/zsegment/material_page_widget.h"
#include "app/zstructure/sheet_position.h"
#include "platform/profile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

CGeneral::CGeneral(const QString& title, CDataBlock& block, int sheetMode, CMacFileFunc* library,
                   std::vector<std::string> bulkNames, std::vector<std::string> activeNames,
                   std::string profilePath)
    : CPropertySheet(title, nullptr, false), block(block), profilePath(std::move(profilePath)) {
    setObjectName("blockSheet");
    // The material page is made first (in modes 1 and 2 it resets the edited material at
    // once), but the geometry page is the first tab.
    materialPage = new CLayerBulkActive(block, sheetMode, library, std::move(bulkNames),
                                        std::move(activeNames));
    geometryPage = new CDlgVarnel(block);
    AddPage(geometryPage);
    AddPage(materialPage);
    headerFont = QFont("Arial");
    headerFont.setPixelSize(20);
    headerFont.setBold(true);
    headerFont.setItalic(true);
    headerFont.setUnderline(false);
    // Installed on the application because key events go to the focused child widget, where a
    // filter on the sheet alone would not see them.
    qApp->installEventFilter(this);
}

CGeneral::~CGeneral() {
    qApp->removeEventFilter(this);
}

void CGeneral::SetHeaderText(const QString& text) {
    headerText = text;
    update();
}

void CGeneral::OnOK() {
    // Apply: the geometry page stores itself (the material page holds nothing pending); a
    // refused field keeps the sheet open with the edited block's size unchanged.
    if (!geometryPage->Store())
        return;
    // Read after Store(), which has just refreshed these values from the fields.
    const CGeometryPageValues& values = geometryPage->Values();
    block.height = static_cast<float>(values.thickness);
    block.width = static_cast<float>(values.xSize);
    // Top and bottom get the same width, so the block is drawn as a rectangle.
    block.topWidth = block.width;
    block.bottomWidth = block.width;
    // accept() closes through done(), which saves the position while the sheet is still visible.
    // The flag set afterwards is in place before exec() returns to Run, as this handler has to
    // finish first.
    QDialog::accept();
    accepted = 1;
}

void CGeneral::showEvent(QShowEvent* event) {
    CPropertySheet::showEvent(event);
    // A later show of the same sheet leaves it where the user moved it.
    if (!placed) {
        placed = true;
        PlaceOnScreen();
    }
}

void CGeneral::PlaceOnScreen() {
    const platform::Profile profile(profilePath);
    const std::string stored = profile.GetString(SHEET_POSITION_SECTION, SHEET_POSITION_KEY);
    // The frame rectangle, title bar included, matches what StorePosition writes and what move()
    // sets, so the sheet does not creep by the frame's thickness from run to run.
    const QRect frame = frameGeometry();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const CScreenPoint corner =
        SheetOpeningCorner(stored, {frame.left(), frame.top(), frame.width(), frame.height()},
                           {screen.left(), screen.top(), screen.width(), screen.height()});
    move(corner.x, corner.y);
    raise();
}

void CGeneral::StorePosition() const {
    platform::Profile profile(profilePath);
    profile.WriteString(SHEET_POSITION_SECTION, SHEET_POSITION_KEY,
                        FormatSheetPosition(frameGeometry().left(), frameGeometry().top()));
}

void CGeneral::done(int result) {
    // Closing a sheet that is not on the screen leaves the stored position alone.
    if (isVisible())
        StorePosition();
    CPropertySheet::done(result);
}

bool CGeneral::eventFilter(QObject* watched, QEvent* event) {
    // Enter never closes the sheet, whichever of its controls has the focus; the dialogs
    // that its pages open are windows of their own and keep their Enter.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The filter sees events of the whole application. The cast gives null for objects that
        // are not widgets, and the window() test lets keys of other windows through.
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && widget && widget->window() == this)
            return true;
    }
    return CPropertySheet::eventFilter(watched, event);
}

void CGeneral::paintEvent(QPaintEvent* event) {
    CPropertySheet::paintEvent(event);
    const auto* tabs = findChild<QTabWidget*>();
    const auto* buttons = findChild<QDialogButtonBox*>();
    const QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (headerText.isEmpty() || tabs == nullptr || ok == nullptr)
        return;
    const QPoint okCorner = ok->mapTo(this, QPoint(0, 0));
    // The free strip left of the OK button, at its height: with the tabs at x 10 and OK at (300,
    // 400), 24 high, it is 290 by 24 from (10, 400).
    const QRect area(tabs->geometry().left(), okCorner.y(), okCorner.x() - tabs->geometry().left(),
                     ok->height());
    QPainter painter(this);
    painter.setFont(headerFont);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The light copy, one pixel right and down, goes first so that the dark text lies on top and
    // looks embossed.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, headerText);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(area, flags, headerText);
}

bool CBlockSheetOpener::Run(const BlockSheetRequest& request, CDataBlock& editedBlock) {
    CGeneral sheet(QString::fromStdString(request.title), editedBlock, request.sheetMode, library,
                   names.bulk, names.activeLayer, app.GetProfilePath());
    sheet.MaterialPage().SetExistingMaterials(request.existingMaterials);
    sheet.SetHeaderText(QString::fromStdString(request.header));
    sheet.exec();
    // The flag decides, not the result of exec(): it is set in OnOK after the pages have been
    // stored.
    return sheet.accepted == 1;
}
