#pragma once
// Lines of text and "key = value" lines.

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pn {

// The text cut at every line feed, carriage return, CR LF pair, line
// separator (U+2028) and paragraph separator (U+2029), without them. No lines
// for "", and a last "" when the text ends with a terminator.
QStringList componentsSeparatedByLineSeparators(const QString& text);

// Every line of the text through insertIntoDictionary.
QVariantMap dictionayFromINI(const QString& text);

// A line "key = value" stored as key -> value, both trimmed; the value may
// itself contain "=". Lines without "=" or without a key are ignored; a later
// line replaces an earlier one with the same key.
void insertIntoDictionary(const QString& line, QVariantMap& dictionary);

}  // namespace pn
