#include "PultaroApp/widgets/links/Hyperlink.h"

#include <QRegularExpression>

#include "PultaroApp/sms/UrlDetector.h"

namespace pn {

namespace {

// Link targets never grow beyond this; longer matches stay plain text.
constexpr qsizetype kLongestAddress = 2048;

QString linkTarget(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace

QString LinkedText::toHtml() const {
    QString html;
    qsizetype at = 0;
    const auto plain = [&](qsizetype from, qsizetype to) { html += text.mid(from, to - from).toHtmlEscaped(); };
    for (const LinkRun& link : links) {
        if (link.start < at || link.start + link.length > text.size()) continue;
        plain(at, link.start);
        const QString shown = text.mid(link.start, link.length).toHtmlEscaped();
        const QString style = QStringLiteral("color:#0000ff; text-decoration:underline;");
        if (link.target.isEmpty()) {
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, shown);
        } else {
            html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(link.target.toHtmlEscaped(), style, shown);
        }
        at = link.start + link.length;
    }
    plain(at, text.size());
    html.replace(u'\n', QStringLiteral("<br>"));
    return html;
}

LinkedText hyperlinkFromString(const QString& text, const QUrl& url) {
    return {text, {LinkRun{0, text.size(), linkTarget(url)}}, std::nullopt};
}

LinkedText hyperlinkFromStringWithFont(const QString& text, const QUrl& url, const QFont& font) {
    LinkedText linked = hyperlinkFromString(text, url);
    linked.font = font;
    return linked;
}

LinkedText hiperlinkedString(const QString& text) {
    static const QRegularExpression detector(QString::fromUtf8(KVUrlDetectorRegexp),
                                             QRegularExpression::CaseInsensitiveOption |
                                                 QRegularExpression::MultilineOption);
    LinkedText linked{text, {}, std::nullopt};
    auto matches = detector.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        QString address = match.captured(0);
        if (address.isEmpty() || address.size() > kLongestAddress) continue;
        if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
            !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            address.prepend(QStringLiteral("http://"));
        }
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) continue;
        linked.links.append(LinkRun{match.capturedStart(0), match.capturedLength(0), linkTarget(url)});
    }
    return linked;
}

}  // namespace pn
