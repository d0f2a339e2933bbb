#pragma once
// Texts with web links in the application's one link look: blue, underlined,
// the pointing-hand cursor, the target kept with the linked range.

#include <QFont>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace pn {

struct LinkRun {
    qsizetype start = 0;
    qsizetype length = 0;
    QString target;  // empty: the look without a link
    friend bool operator==(const LinkRun&, const LinkRun&) = default;
};

struct LinkedText {
    QString text;
    QList<LinkRun> links;
    std::optional<QFont> font;

    // Rich text for labels and text views; the text itself is escaped.
    QString toHtml() const;
};

// The whole text as one link (an invalid or empty URL gives the look only).
LinkedText hyperlinkFromString(const QString& text, const QUrl& url);
LinkedText hyperlinkFromStringWithFont(const QString& text, const QUrl& url, const QFont& font);
// Every web address in the text (as WebAddressFinder.h finds them) becomes a
// link; one without a scheme gets "http://" in its target while the text reads
// the same.
LinkedText hiperlinkedString(const QString& text);

}  // namespace pn
