// Reading a number typed into a dialog field, and naming the field a refusal is about.
#pragma once

#include <optional>
#include <string>

// A finite number filling the whole trimmed text, with an optional leading "+" (C notation
// whatever the locale); nothing for blanks, text, "nan", "inf" or overflow.
std::optional<double> ReadFieldNumber(const std::string& text);

// The one way every dialog names the field it refuses: the message, then a line
// "Field: <field>"; the message alone when the field has no name.
std::string FieldMessage(const std::string& message, const std::string& field);
