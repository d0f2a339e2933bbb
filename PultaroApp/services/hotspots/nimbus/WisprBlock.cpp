#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"

#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

namespace pn::hotspots {

namespace {

// The opening tag, which may carry attributes (name spaces, schema).
qsizetype findWisprStart(const QString& reply) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = reply.indexOf(kWisprStartTag, from);
        if (at < 0) return -1;
        const qsizetype after = at + kWisprStartTag.size();
        if (after < reply.size() && (reply[after] == QLatin1Char('>') || reply[after].isSpace())) return at;
        from = after;
    }
}

QString withoutQuery(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return value;
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

}  // namespace

std::optional<QString> WisprBlock::field(const QString& name) const {
    if (counts_.value(name) != 1) return std::nullopt;
    return unique_.value(name);
}

std::optional<int> WisprBlock::responseCode() const {
    const std::optional<QString> text = field(kWisprResponseCodeField);
    if (!text) return std::nullopt;
    bool ok = false;
    const int code = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

QString WisprBlock::textForLog() const {
    QStringList lines;
    for (auto it = unique_.cbegin(); it != unique_.cend(); ++it)
        if (counts_.value(it.key()) == 1) lines << it.key() + QStringLiteral(": ") + withoutQuery(it.value());
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

std::optional<WisprBlock> wisprBlockFromReply(const QString& reply) {
    const qsizetype start = findWisprStart(reply);
    const qsizetype end = reply.indexOf(kWisprEndTag);
    if (start < 0 || end < 0 || end < start) return std::nullopt;
    const qsizetype length = end + kWisprEndTag.size() - start;
    if (length > kMaxWisprBlockChars) return std::nullopt;

    WisprBlock block;
    QXmlStreamReader xml(reply.mid(start, length));
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                text.clear();
                break;
            case QXmlStreamReader::Characters:
                text += xml.text();
                break;
            case QXmlStreamReader::EndElement: {
                const QString name = xml.name().toString();
                ++block.counts_[name];
                block.unique_.insert(name, text.trimmed());
                text.clear();
                break;
            }
            default:
                break;
        }
    }
    if (xml.hasError()) return std::nullopt;
    return block;
}

bool isPartnersPartnerLocation(const QString& accessLocation) {
    static const QRegularExpression partner(QStringLiteral("\\Aowfch[0-9]{3}\\z"));
    return partner.match(accessLocation).hasMatch();
}

}  // namespace pn::hotspots
