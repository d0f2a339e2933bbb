#include "PultaroApp/services/ServiceAddress.h"

#include <QRegularExpression>

namespace pn::services {

namespace {

bool isAllowedScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

bool isWebAddress(const QString& text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isFileAddress(const QString& text) { return text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive); }

// "name:" followed by anything but a port number names a scheme
// ("mailto:x", "javascript:x", "file:/x"); "example.com:8080" does not.
bool namesScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    return scheme.match(text).hasMatch();
}

}  // namespace

std::variant<QUrl, AddressRefusal> serviceAddress(const QString& typed) {
    QString text = typed;
    // Folder and file names hold blanks of their own: a file address is kept as written.
    if (isFileAddress(text.trimmed())) {
        text = text.trimmed();
    } else if (!isWebAddress(text)) {
        // Typed or pasted addresses carry stray blanks; without a scheme they are dropped.
        QString joined;
        for (const QChar c : text)
            if (!c.isSpace()) joined += c;
        text = joined;
        if (text.isEmpty()) return AddressRefusal{QStringLiteral("service.url.error.empty")};
        if (!namesScheme(text)) text.prepend(QLatin1String("http://"));
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative()) return AddressRefusal{QStringLiteral("service.url.error.invalid")};
    if (!isAllowedScheme(url.scheme().toLower())) return AddressRefusal{QStringLiteral("service.url.error.scheme")};
    const bool file = url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
    if (file ? !url.path().startsWith(QLatin1Char('/')) : url.host().isEmpty())
        return AddressRefusal{QStringLiteral("service.url.error.invalid")};
    return url;
}

}  // namespace pn::services
