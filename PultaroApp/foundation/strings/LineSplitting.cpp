/*
 * Cuts text into lines and gathers "key = value" lines into a map, dictionayFromINI passing each
 * line from the splitter to insertIntoDictionary.
 */
#include "PultaroApp/foundation/strings/LineSplitting.h"

#include "PultaroApp/foundation/strings/Collections.h"

namespace pn {

QStringList componentsSeparatedByLineSeparators(const QString& text) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r' && c != u'\u2028' && c != u'\u2029') continue;
        lines.append(text.mid(start, i - start));
        // Steps over the line feed of a CR LF pair so that the pair ends one line: "a\r\nb" gives
        // "a" and "b" with no empty line between.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

QVariantMap dictionayFromINI(const QString& text) {
    QVariantMap dictionary;
    for (const QString& line : componentsSeparatedByLineSeparators(text))
        insertIntoDictionary(line, dictionary);
    return dictionary;
}

void insertIntoDictionary(const QString& line, QVariantMap& dictionary) {
    // The first "=" separates, so "a = b = c" has the key "a" and the value "b = c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return;
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty()) return;
    setObjectForKey(dictionary, line.mid(equals + 1).trimmed(), key, QString());
}

}  // namespace pn
