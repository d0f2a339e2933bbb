/*
 * Trims text and cuts it to a number of words.
 */
#include "PultaroApp/foundation/strings/TextCleanup.h"

#include <QStringList>

namespace pn {

QString trimWhiteSpace(const QString& text) { return text.trimmed(); }

QString ellipsizeAfterNWords(const QString& text, int n) {
    if (n <= 0) return QStringLiteral("");
    // Empty pieces are kept, so two blanks in a row count as an extra word.
    const QStringList words = text.split(u' ');
    return words.size() <= n ? text : words.first(n).join(u' ');
}

bool stringIsEmpty(const QString& text) { return trimWhiteSpace(text).isEmpty(); }

}  // namespace pn
