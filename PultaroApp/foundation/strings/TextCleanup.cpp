#include "PultaroApp/foundation/strings/TextCleanup.h"

#include <QStringList>

namespace pn {

QString trimWhiteSpace(const QString& text) { return text.trimmed(); }

QString ellipsizeAfterNWords(const QString& text, int n) {
    if (n <= 0) return QStringLiteral("");
    const QStringList words = text.split(u' ');
    return words.size() <= n ? text : words.first(n).join(u' ');
}

QString stripHTML(const QString& text) {
    QString out;
    out.reserve(text.size());
    int depth = 0;
    for (QChar c : text) {
        if (c == u'<') {
            ++depth;
        } else if (c == u'>' && depth > 0) {
            if (--depth == 0) out.append(u' ');
        } else if (depth == 0) {
            out.append(c);
        }
    }
    return out;
}

bool stringIsEmpty(const QString& text) { return trimWhiteSpace(text).isEmpty(); }

}  // namespace pn
