/*
 * Builds texts with link ranges and writes them as rich text. The builders leave the visible text
 * unchanged and keep a fully encoded target beside each range. toHtml() then walks the ranges from
 * front to back and escapes plain and linked stretches separately.
 */
#include "PultaroApp/widgets/links/Hyperlink.h"

#include "PultaroApp/foundation/strings/WebAddressFinder.h"

namespace pn {

namespace {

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
        // Ranges have to ascend. One that starts before the end of the last written link, or runs
        // past the text, is skipped and its characters come out as plain text.
        if (link.start < at || link.start + link.length > text.size()) continue;
        plain(at, link.start);
        const QString shown = text.mid(link.start, link.length).toHtmlEscaped();
        const QString style = QStringLiteral("color:#0000ff; text-decoration:underline;");
        if (link.target.isEmpty()) {
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, shown);
        } else {
            // The three-argument arg() replaces in one pass, so a "%1" inside the target or text
            // is left alone.
            html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(link.target.toHtmlEscaped(), style, shown);
        }
        at = link.start + link.length;
    }
    plain(at, text.size());
    // Done after the escaping, which would otherwise turn the tag into visible text.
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
    LinkedText linked{text, {}, std::nullopt};
    for (const FoundWebAddress& found : findWebAddresses(text)) {
        QString address = found.text;
        if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
            !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
            // Without a scheme QUrl would read "example.org" as a path, and the host check below
            // would drop it.
            address.prepend(QStringLiteral("http://"));
        }
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) continue;
        linked.links.append(LinkRun{found.start, found.end - found.start, linkTarget(url)});
    }
    return linked;
}

}  // namespace pn
