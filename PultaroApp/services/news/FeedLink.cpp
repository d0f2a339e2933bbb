/*
 * Turns address text from a feed or its settings into a fully encoded web address, or into an
 * empty string when it is none.
 */
#include "PultaroApp/services/news/FeedLink.h"

#include <QUrl>

#include "PultaroApp/foundation/system/WebAddress.h"

namespace pn::news {

namespace {

QString webAddressText(const QUrl& url) { return pn::isWebAddress(url) ? url.toString(QUrl::FullyEncoded) : QString(); }

}  // namespace

QString itemLink(const QString& link, const QString& channelLink) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (link.trimmed().isEmpty() || !url.isValid()) return {};
    if (!url.isRelative()) return webAddressText(url);
    const QUrl base(channelLink.trimmed(), QUrl::StrictMode);
    // A relative link needs a web address to stand on, so the base is checked before anything is
    // resolved.
    if (!pn::isWebAddress(base)) return {};
    return webAddressText(base.resolved(url));
}

QString feedAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty()) url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    return webAddressText(url);
}

}  // namespace pn::news
