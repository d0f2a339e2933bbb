/*
 * Reads the sign-on template from the resources and puts the address, login and password into it,
 * each passed through one escaper. The functions share no state; a failed read answers an empty
 * string, so a caller has to test for that before filling.
 */
#include "PultaroApp/services/signon/SignOnPage.h"

#include <QFile>
#include <QStringDecoder>

namespace pn::signon {

namespace {
constexpr qint64 kLargestSignOnTemplate = 64 * 1024;
}

QString htmlEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&': escaped += QLatin1String("&amp;"); break;
            case u'<': escaped += QLatin1String("&lt;"); break;
            case u'>': escaped += QLatin1String("&gt;"); break;
            case u'"': escaped += QLatin1String("&quot;"); break;
            case u'\'': escaped += QLatin1String("&#39;"); break;
            default: escaped += c;
        }
    }
    return escaped;
}

QString fillSignOnPage(const QString& pageTemplate, const QUrl& target, const QString& login,
                       const QString& password) {
    const QString address = htmlEscaped(target.toString(QUrl::FullyEncoded));
    // The four-argument arg() replaces all markers in one pass; chained calls would search a login
    // such as "a%3" again and put the password there.
    return pageTemplate.arg(address, htmlEscaped(login), htmlEscaped(password), address);
}

QString readSignOnTemplate(const QString& resources) {
    QFile file(resources + QStringLiteral("/signon/form.html"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Asking for one byte past the limit reveals a larger file without loading all of it: 65536
    // bytes pass, 65537 do not.
    const QByteArray bytes = file.read(kLargestSignOnTemplate + 1);
    if (bytes.size() > kLargestSignOnTemplate) return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // The decoder works only when its result is converted to QString above, so the error test has
    // to follow that conversion.
    if (utf8.hasError()) return {};
    return text;
}

bool isSignOnFileName(const QString& name) {
    return name.startsWith(QLatin1String("pnform")) && name.endsWith(QLatin1String(".html"));
}

}  // namespace pn::signon
