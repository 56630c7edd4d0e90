/*
 * Turns the text of line edits into numbers and handles a text that gives none.
 */
#include "app/dialogs/line_edit_fields.h"

#include "app/model/field_number.h"
#include "platform/message_box.h"

#include <QLineEdit>

#include <cmath>

std::optional<int> ReadInt(const QLineEdit* edit) {
    bool ok = false;
    // Decimal digits only: "12.0", an empty text and 3000000000, which is beyond int, all fail.
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> ReadDouble(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<float> ReadFloat(const QLineEdit* edit) {
    bool ok = false;
    const float value = edit->text().trimmed().toFloat(&ok);
    return ok && std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

bool RefuseField(QLineEdit* edit, const std::string& message) {
    platform::ShowMessage(FieldMessage(message, edit->accessibleName().toStdString()));
    edit->setFocus();
    edit->selectAll();
    return false;
}
