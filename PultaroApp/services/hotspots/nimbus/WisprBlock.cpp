/*
 * Cuts the gateway's block out of a reply and turns its elements into named fields.
 * wisprBlockFromReply() tries up to three readings, each more lenient than the one before, and
 * every reading starts a new block, so nothing of a failed one is left. They fill the block
 * through add(), which counts each name, and field() answers just for names counted once.
 */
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
        // The tag constant has no closing ">", so a longer name that begins the same way would
        // match too; it is skipped and the search goes on behind it.
        if (after < reply.size() && (reply[after] == QLatin1Char('>') || reply[after].isSpace())) return at;
        from = after;
    }
}

// "&" that starts no entity or character reference becomes "&amp;".
QString withStrayAmpersandsEscaped(const QString& text) {
    // "a=1&b=2" becomes "a=1&amp;b=2", while "&lt;" and "&#38;" stay. "&copy;" is escaped as well,
    // since XML itself defines just the five names listed.
    static const QRegularExpression stray(
        QStringLiteral("&(?!(?:amp|lt|gt|quot|apos|#[0-9]{1,7}|#x[0-9A-Fa-f]{1,6});)"));
    QString escaped = text;
    return escaped.replace(stray, QStringLiteral("&amp;"));
}

QString decodedEntities(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // Must come last: "&amp;lt;" stands for the text "&lt;", and decoding "&amp;" first would turn
    // it into "<".
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString withoutQuery(const QString& value) {
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return value;
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

}  // namespace

std::optional<QString> WisprBlock::field(const QString& name) const {
    // A missing name counts 0, so this one test refuses both missing and repeated names; of two
    // login addresses neither is picked.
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
    // The hash has no fixed order; sorting keeps the log lines comparable.
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

std::optional<WisprBlock> wisprBlockFromReply(const QString& reply) {
    const qsizetype start = findWisprStart(reply);
    const qsizetype end = reply.indexOf(kWisprEndTag);
    if (start < 0 || end < 0 || end < start) return std::nullopt;
    // From the opening tag through the closing one: with tags at 100 and 400, 300 characters plus
    // the 25 of the closing tag.
    const qsizetype length = end + kWisprEndTag.size() - start;
    // Checked before the text is copied, which bounds the work of all three readings.
    if (length > kMaxWisprBlockChars) return std::nullopt;
    const QString text = reply.mid(start, length);
    if (std::optional<WisprBlock> block = WisprBlock::fromXml(text)) return block;
    // Gateways write raw "&" in their addresses: read again with those escaped.
    if (std::optional<WisprBlock> block = WisprBlock::fromXml(withStrayAmpersandsEscaped(text))) return block;
    return WisprBlock::fromLeafElements(text);
}

std::optional<WisprBlock> WisprBlock::fromXml(const QString& text) {
    WisprBlock block;
    QXmlStreamReader xml(text);
    QString characters;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // Text before a child element is dropped here, so an element that only wraps
                // others ends up as an empty field.
                characters.clear();
                break;
            case QXmlStreamReader::Characters:
                // The reader may hand over one element's text in several pieces.
                characters += xml.text();
                break;
            case QXmlStreamReader::EndElement:
                block.add(xml.name().toString(), characters);
                characters.clear();
                break;
            default:
                break;
        }
    }
    // Fields read before the error are given up with the block, so the next reading can't count
    // them twice.
    if (xml.hasError()) return std::nullopt;
    return block;
}

// The last resort for a block that is not XML at all: each element that
// holds only text, `<Name>text</Name>`, as a field. None when there is none.
std::optional<WisprBlock> WisprBlock::fromLeafElements(const QString& text) {
    // The closing tag must repeat the opening name, and the text may hold no "<", so wrapping
    // elements don't match but their inner ones do.
    static const QRegularExpression leaf(
        QStringLiteral("<([A-Za-z][A-Za-z0-9_.-]{0,63})(?:\\s[^<>]*)?>([^<]*)</\\1\\s*>"));
    WisprBlock block;
    for (QRegularExpressionMatchIterator it = leaf.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // No XML reader has decoded this text, so it is done here.
        block.add(match.captured(1), decodedEntities(match.captured(2)));
    }
    if (block.counts_.isEmpty()) return std::nullopt;
    return block;
}

void WisprBlock::add(const QString& name, const QString& text) {
    ++counts_[name];
    // A repeated name overwrites the earlier text, but its count then keeps field() from giving
    // out either.
    unique_.insert(name, text.trimmed());
}

bool isAnswerInRedirect(const QString& body) {
    const std::optional<WisprBlock> block = wisprBlockFromReply(body);
    return block && block->responseCode().has_value();
}

bool isPartnersPartnerLocation(const QString& accessLocation) {
    // The whole text must match, in lower case: "owfch123" does, "owfch1234" doesn't, and "\z"
    // refuses a trailing line break too.
    static const QRegularExpression partner(QStringLiteral("\\Aowfch[0-9]{3}\\z"));
    return partner.match(accessLocation).hasMatch();
}

}  // namespace pn::hotspots
