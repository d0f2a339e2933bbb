/*
 * Escapes the text first and only then turns line feeds into break tags, which escaping would
 * otherwise spoil.
 */
#include "PultaroApp/foundation/strings/PlainHtml.h"

namespace pn {

QString plainHtml(const QString& text) {
    if (text.isEmpty()) return {};
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

}  // namespace pn
