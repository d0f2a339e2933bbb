#pragma once
// Taking a modem's whole answer apart: its lines, the value after a line's
// "+NAME:" prefix, the comma-separated fields of a value and bounded numbers.
// The answer is outside input: everything here is linear in its length and
// refuses what does not fit rather than guessing.

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace pn::answers {

// The answer's lines, blanks trimmed; empty lines are left out. "\r", "\n"
// and "\r\n" all end a line.
QList<QStringView> answerLines(QStringView response);

// What follows "<name>:" when the line begins with the name (case ignored,
// blanks allowed before the colon), blanks trimmed; none for any other line.
std::optional<QStringView> valueAfterPrefix(QStringView line, QStringView name);

// The value's fields, split at commas outside double quotes and trimmed. An
// unterminated quote runs to the end of the value.
QList<QStringView> splitFields(QStringView value);

// The decimal number (ASCII digits only, no sign) when it lies in [min, max].
std::optional<int> boundedNumber(QStringView text, int min, int max);

// The text inside a field's double quotes; a bare field as it is; none for a
// field with an opening quote but no closing one.
std::optional<QStringView> unquoted(QStringView field);

// A final result that ends an answer: "OK", "ERROR", "+CME ERROR: ...",
// "+CMS ERROR: ...", "NO CARRIER", "COMMAND NOT SUPPORT" and the like.
bool isFinalResult(QStringView line);

// The command line as the modem echoes it back ("AT+CGMI", "at^sysinfo").
bool isEchoedCommand(QStringView line);

// The value of every "+CME ERROR:" line of the answer.
QList<QStringView> mobileEquipmentErrors(QStringView response);

}  // namespace pn::answers
