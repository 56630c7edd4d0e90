// Reading the number fields of a dialog and refusing one that does not read.
#pragma once

#include <optional>
#include <string>

class QLineEdit;

// The field's text as a number, blanks around it allowed; nothing when it does not read
// (or, for the reals, is not finite).
std::optional<int> ReadInt(const QLineEdit* edit);
std::optional<double> ReadDouble(const QLineEdit* edit);
std::optional<float> ReadFloat(const QLineEdit* edit);

// A field that does not read: the framework's message, followed by the field's name (its
// accessible name) as FieldMessage gives it; the focus on the field with its text
// selected. Returns false, so a check can end with it.
bool RefuseField(QLineEdit* edit, const std::string& message);
