/*
 * Edits one polygon through a CPolygonProperties, which holds the field values, mostly as the
 * texts typed, until they are applied. OnInitDialog loads it, ToControls and FillVertexGrid show
 * it, and FromControls reads the controls and the grid back. A click on a shape goes through
 * ChangeShape and then ShowShape, which decides which fields or grid are visible. The layer number
 * is followed while it is typed and announced by layerNumberChanged. The document gets the polygon
 * only in OnApply, whose checks are made beforehand in Validate.
 */
#include "app/dialogs/polygon_properties_page.h"

#include "app/dialogs/grid_ctrl.h"
#include "app/document/korvex_doc.h"
#include "app/model/field_number.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>

namespace {

// The radio buttons of the shapes, in shape order.
const int SHAPE_IDS[] = {1135, 1134, 1133, 1278};
// Indexed by the same shape number as SHAPE_IDS, so both arrays must keep one order: shape 2 is
// "Circle" with the object name "radio1133".
const char* const SHAPE_NAMES[] = {"Rectangle", "Polygon", "Circle", "Arc"};

// The id becomes the object name, such as "edit1065" for 1065, by which findChild can reach the
// control.
QLineEdit* NamedEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString("edit%1").arg(id));
    return edit;
}

QLabel* NamedLabel(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString("static%1").arg(id));
    return label;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Yields no value for an empty text, a fraction or a number outside int: " 12 " gives 12, while ""
// and "1.5" give nullopt.
std::optional<int> ReadInteger(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The control pointers stay null until CreateControls runs, which is why UpdateData, Validate and
// OnApply ask IsMade() first. Starting layerNumber at the given layer means that only a different
// number is announced later.
CProPagePolygonProperties::CProPagePolygonProperties(CKORVEXDoc& document, const CPolyline& polygon,
                                                     int layer)
    : CMyPropertyPage("Polygon properties"), document(document), properties(polygon, layer),
      layerNumber(layer) {
    setObjectName("page167");
}

CProPagePolygonProperties::CProPagePolygonProperties(CKORVEXDoc& document, int layer, int index)
    : CMyPropertyPage("Polygon properties"), document(document),
      properties(&document, layer, index), layerNumber(layer) {
    setObjectName("page167");
}

// Makes the controls without their values; OnInitDialog fills them afterwards.
void CProPagePolygonProperties::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Layer number", this));
    layerEdit = NamedEdit(this, 1065);
    top->addWidget(layerEdit);
    holeCheck = new QCheckBox("IsHole", this);
    holeCheck->setObjectName("check32966");
    top->addWidget(holeCheck);
    top->addStretch();
    layout->addLayout(top);

    auto* shapeGroup = new QGroupBox("Polygon type", this);
    auto* shapeLayout = new QHBoxLayout(shapeGroup);
    for (int shape = 0; shape < 4; ++shape) {
        auto* button = new QRadioButton(SHAPE_NAMES[shape], shapeGroup);
        button->setObjectName(QString("radio%1").arg(SHAPE_IDS[shape]));
        // The signal is clicked, not toggled, because setChecked does not emit clicked: ToControls
        // can set the radio button without starting a change of shape.
        connect(button, &QRadioButton::clicked, this, [this, shape]() { OnShapeClicked(shape); });
        shapeLayout->addWidget(button);
        shapeButtons[shape] = button;
    }
    layout->addWidget(shapeGroup);

    valueGroup = new QGroupBox("Circle central coordinate", this);
    valueGroup->setObjectName("group1136");
    valueLayout = new QGridLayout(valueGroup);
    const int nameIds[] = {1137, 1138, 1140, 1142};
    const char* const names[] = {"x", "y", "Circle radius", "Vertex number"};
    const int editIds[] = {1130, 1131, 1119, 1143};
    // Names and edits 2 and 3 are made here but get no place in a layout yet; PlaceValueRows puts
    // them where the current shape needs them.
    for (int i = 0; i < 4; ++i) {
        valueNames[i] = NamedLabel(valueGroup, nameIds[i], names[i]);
        valueEdits[i] = NamedEdit(valueGroup, editIds[i]);
    }
    units[0] = NamedLabel(valueGroup, 1144, "um");
    units[1] = NamedLabel(valueGroup, 1145, "um");
    valueLayout->addWidget(valueNames[0], 0, 0);
    valueLayout->addWidget(valueNames[1], 0, 2);
    valueLayout->addWidget(valueEdits[0], 1, 0);
    valueLayout->addWidget(units[0], 1, 1);
    valueLayout->addWidget(valueEdits[1], 1, 2);
    valueLayout->addWidget(units[1], 1, 3);
    layout->addWidget(valueGroup);

    angleGroup = new QGroupBox("Sweep Angle (Counterclockwise)", this);
    angleGroup->setObjectName("group1223");
    angleLayout = new QGridLayout(angleGroup);
    startEdit = NamedEdit(angleGroup, 1121);
    endEdit = NamedEdit(angleGroup, 1150);
    angleLayout->addWidget(NamedLabel(angleGroup, 1152, "Begin"), 0, 0);
    angleLayout->addWidget(NamedLabel(angleGroup, 1153, "End"), 0, 2);
    angleLayout->addWidget(startEdit, 1, 0);
    angleLayout->addWidget(endEdit, 1, 2);
    layout->addWidget(angleGroup);

    vertexGrid = new CGridCtrl(this);
    vertexGrid->setObjectName("grid1058");
    // Row 0 holds the titles and column 0 the point numbers, so vertex index i stands in row i +
    // 1.
    vertexGrid->SetGridSize(CPolygonProperties::VERTEX_ROWS + 1, 3, 1, 1);
    vertexGrid->SetSingleRowSelection();
    vertexGrid->setDragEnabled(false);
    const char* const titles[] = {"Point", "x", "y"};
    for (int column = 0; column < 3; ++column) {
        vertexGrid->SetItemText(0, column, titles[column]);
        vertexGrid->item(0, column)->setTextAlignment(Qt::AlignCenter);
    }
    for (int row = 1; row <= CPolygonProperties::VERTEX_ROWS; ++row)
        vertexGrid->SetItemText(row, 0, std::to_string(row));
    vertexGrid->StretchColumns();
    layout->addWidget(vertexGrid, 1);
    gridUnit = NamedLabel(this, 1146, "unit:um");
    layout->addWidget(gridUnit);

    // The vertex angle for thinning the polygon: hidden, so it stays empty.
    auto* angleText = new QLabel("Polygon vertex angle(unit:degree)", this);
    angleText->hide();
    vertexAngleEdit = NamedEdit(this, 1072);
    // ToControls and FromControls still copy this field, so the properties keep their value
    // although nobody sees it.
    vertexAngleEdit->hide();

    // textChanged is also emitted by setText, so every fill of this field from code must run with
    // `filling` set, as in ToControls.
    connect(layerEdit, &QLineEdit::textChanged, this,
            &CProPagePolygonProperties::OnLayerNumberEdited);
    setMinimumSize(480, 520);
}

// Loading comes first because the other two calls show what it puts into `properties`. ShowShape
// ends with ToControls, so the plain fields need no call of their own here.
void CProPagePolygonProperties::OnInitDialog() {
    properties.LoadFromPolygon();
    FillVertexGrid();
    ShowShape();
}

void CProPagePolygonProperties::PlaceValueRows(QGridLayout* into) {
    // The radius (or rectangle corner) row and the vertex number row: under the first
    // and second values, for an arc under "Begin" and "End".
    QWidget* moved[] = {valueNames[2], valueNames[3], valueEdits[2], valueEdits[3]};
    // A widget is in one of the two layouts or, the first time, in neither. removeWidget does
    // nothing for a widget the layout does not hold, so both can be called without knowing which
    // applies.
    for (QWidget* widget : moved) {
        valueLayout->removeWidget(widget);
        angleLayout->removeWidget(widget);
        // Changing the parent hides a widget, so the caller must set its visibility again
        // afterwards, as ShowShape does.
        widget->setParent(into == valueLayout ? valueGroup : angleGroup);
    }
    into->addWidget(valueNames[2], 2, 0);
    into->addWidget(valueNames[3], 2, 2);
    into->addWidget(valueEdits[2], 3, 0);
    into->addWidget(valueEdits[3], 3, 2);
}

// Arranges the page for properties.shape: a polygon shows the vertex grid, the other shapes show
// the value fields, and an arc adds the angles. Call it after each change of the shape.
void CProPagePolygonProperties::ShowShape() {
    const int shape = properties.shape;
    const bool arc = shape == CPolyline::SHAPE_ARC;
    const bool fields = shape != CPolyline::SHAPE_POLYGON;
    // The same four edits serve several shapes, so their labels must change with the meaning:
    // values[2] is the left side of a rectangle but the radius of a circle or arc.
    if (shape == CPolyline::SHAPE_RECTANGLE) {
        valueGroup->setTitle("Rectangle size");
        const char* const names[] = {"Width", "Height", "Rect left", "Rect bottom"};
        for (int i = 0; i < 4; ++i)
            valueNames[i]->setText(names[i]);
    } else if (fields) {
        valueGroup->setTitle(arc ? "Arc Center" : "Circle central coordinate");
        const char* const names[] = {"x", "y", "Circle radius", "Vertex number"};
        for (int i = 0; i < 4; ++i)
            valueNames[i]->setText(names[i]);
    }
    // Must come before the visibility calls below, since moving these widgets to another parent
    // hides them.
    PlaceValueRows(arc ? angleLayout : valueLayout);
    angleGroup->setVisible(arc);
    valueGroup->setVisible(fields);
    for (QWidget* widget :
         {static_cast<QWidget*>(valueNames[2]), static_cast<QWidget*>(valueNames[3]),
          static_cast<QWidget*>(valueEdits[2]), static_cast<QWidget*>(valueEdits[3])})
        widget->setVisible(fields);
    vertexGrid->setVisible(!fields);
    gridUnit->setVisible(!fields);
    // ChangeShape can still refuse an enabled shape; OnShapeClicked handles that case.
    for (int kind = 0; kind < 4; ++kind)
        shapeButtons[kind]->setEnabled(properties.IsShapeEnabled(kind));
    ToControls();
}

// Writes vertexRows into the grid, which grows when needed but never shrinks. For 300 vertices
// `needed` is 301, as row 0 holds the titles.
void CProPagePolygonProperties::FillVertexGrid() {
    const auto& rows = properties.vertexRows;
    const int needed = int(rows.size()) + 1;
    // Painting is held back while the cells are written one by one, and must be turned on again at
    // the end.
    vertexGrid->setUpdatesEnabled(false);
    if (vertexGrid->rowCount() < needed) {
        const int first = vertexGrid->rowCount();
        vertexGrid->setRowCount(needed);
        // Only the added rows need a number and a locked first column; earlier rows already have
        // their numbers.
        for (int row = first; row < needed; ++row) {
            vertexGrid->SetItemText(row, 0, std::to_string(row));
            vertexGrid->SetItemReadOnly(row, 0);
        }
    }
    // Runs over all grid rows, not just the filled ones, so that rows past the last vertex are
    // blanked and nothing of a longer list remains.
    for (int row = 1; row < vertexGrid->rowCount(); ++row) {
        const std::size_t index = std::size_t(row - 1);
        for (int column : {1, 2})
            vertexGrid->SetItemText(row, column,
                                    index < rows.size() ? rows[index][std::size_t(column - 1)]
                                                        : std::string());
    }
    vertexGrid->setUpdatesEnabled(true);
}

// Takes every row, blank ones included, so vertexRows ends up as long as the grid without its
// title row. Code that uses vertexRows must therefore expect empty texts.
void CProPagePolygonProperties::ReadVertexGrid() {
    auto& rows = properties.vertexRows;
    // Without the lower limit of 0, a grid with no rows would give -1, which becomes a huge size
    // once converted to size_t.
    rows.resize(std::size_t(std::max(vertexGrid->rowCount() - 1, 0)));
    for (int row = 1; row < vertexGrid->rowCount(); ++row)
        rows[std::size_t(row - 1)] = {vertexGrid->GetItemText(row, 1),
                                      vertexGrid->GetItemText(row, 2)};
}

// Shows the plain fields but not the vertices, which FillVertexGrid writes. The flag keeps
// OnLayerNumberEdited from taking the setText below for typing, with its message or signal.
void CProPagePolygonProperties::ToControls() {
    filling = true;
    layerEdit->setText(Text(properties.layerNumber));
    holeCheck->setChecked(properties.hole);
    // The shape is used as an index, so it must be between 0 and 3.
    shapeButtons[properties.shape]->setChecked(true);
    for (int i = 0; i < 4; ++i)
        valueEdits[i]->setText(Text(properties.values[std::size_t(i)]));
    startEdit->setText(Text(properties.startAngle));
    endEdit->setText(Text(properties.endAngle));
    vertexAngleEdit->setText(Text(properties.vertexAngle));
    filling = false;
}

// Copies the texts unchecked and, unlike ToControls, includes the vertex grid. The shape is not
// read from the radio buttons, because it may change only through ChangeShape.
void CProPagePolygonProperties::FromControls() {
    properties.layerNumber = layerEdit->text().toStdString();
    properties.hole = holeCheck->isChecked();
    for (int i = 0; i < 4; ++i)
        properties.values[std::size_t(i)] = valueEdits[i]->text().toStdString();
    properties.startAngle = startEdit->text().toStdString();
    properties.endAngle = endEdit->text().toStdString();
    properties.vertexAngle = vertexAngleEdit->text().toStdString();
    ReadVertexGrid();
}

bool CProPagePolygonProperties::UpdateData(bool save) {
    if (!IsMade())
        return true;
    if (!save) {
        ToControls();
        return true;
    }
    // The texts are stored even when the layer number turns out not to be an integer; only
    // layerNumber keeps its last good value.
    FromControls();
    const auto layer = ReadInteger(layerEdit->text());
    if (!layer) {
        platform::ShowMessage(FieldMessage("Please enter an integer.", "Layer number"));
        layerEdit->setFocus();
        return false;
    }
    // Usually OnLayerNumberEdited has already taken the number over, and the comparison then
    // prevents a second signal.
    if (*layer != layerNumber) {
        layerNumber = *layer;
        emit layerNumberChanged(layerNumber);
    }
    return true;
}

// A page whose controls were never made counts as valid, as nothing on it can have been edited.
// UpdateData must run first: it brings the current texts into `properties`, and when it fails the
// user gets its message alone.
bool CProPagePolygonProperties::Validate() {
    return !IsMade() || (UpdateData(true) && properties.Validate(document));
}

void CProPagePolygonProperties::OnApply() {
    if (!IsMade())
        return;
    // Reads the controls once more, so the latest texts are stored even if Validate was not the
    // last call.
    FromControls();
    properties.ApplyToDocument(document);
}

void CProPagePolygonProperties::OnShapeClicked(int shape) {
    // What was typed for the old shape must reach `properties` before ChangeShape works on them,
    // or the change would start from outdated texts.
    FromControls();
    if (!properties.ChangeShape(&document, shape)) {
        // The click has already moved the mark, so a refused change must put it back on the shape
        // that still holds.
        shapeButtons[properties.shape]->setChecked(true);
        return;
    }
    // The grid is visible only for a polygon, so it is written from vertexRows only when that
    // shape is entered.
    if (shape == CPolyline::SHAPE_POLYGON)
        FillVertexGrid();
    ShowShape();
}

// Runs for each change of the text, not just at the end of typing: with layer 5 current, typing 12
// over it announces 1 and then 12.
void CProPagePolygonProperties::OnLayerNumberEdited() {
    if (filling)
        return;
    properties.layerNumber = layerEdit->text().toStdString();
    const auto layer = ReadInteger(layerEdit->text());
    if (!layer) {
        platform::ShowMessage(FieldMessage("Please enter an integer.", "Layer number"));
        return;
    }
    if (*layer != layerNumber) {
        layerNumber = *layer;
        emit layerNumberChanged(layerNumber);
    }
}

// Works on the grid alone; vertexRows follows when FromControls next reads it.
void CProPagePolygonProperties::OnDeleteRows() {
    DeleteSelectedGridPoints(vertexGrid, 1);
}

bool CProPagePolygonProperties::eventFilter(QObject* watched, QEvent* event) {
    // Keys arrive at the grid and mouse events at its viewport, so both are watched. The null test
    // covers events that come before CreateControls has made the grid.
    if (vertexGrid != nullptr && (watched == vertexGrid || watched == vertexGrid->viewport())) {
        if (event->type() == QEvent::KeyRelease &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            OnDeleteRows();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            QMenu menu(this);
            menu.setObjectName("menu172");
            QAction* deleteRows = menu.addAction("Delete rows");
            deleteRows->setData(DELETE_ROWS);
            // exec returns null when the menu is dismissed, which matches no action and so deletes
            // nothing.
            if (menu.exec(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()) ==
                deleteRows)
                OnDeleteRows();
            return true;
        }
    }
    return CMyPropertyPage::eventFilter(watched, event);
}
