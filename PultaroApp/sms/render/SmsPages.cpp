#include "PultaroApp/sms/render/SmsPages.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "PultaroApp/sms/render/MessageMarkup.h"

namespace pn::sms {

QString smsTemplate(const QString& resources, const QString& name) {
    QFile file(resources + QStringLiteral("/sms/") + name + QStringLiteral(".html"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(kLargestSmsTemplate + 1);
    if (bytes.size() > kLargestSmsTemplate) return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return {};
    return text;
}

QString pageWithElementContent(const QString& page, const QString& id, const QString& content) {
    // The opening tag that carries the id, its name, and the end of the tag.
    const QRegularExpression opening(QStringLiteral(R"(<([A-Za-z][A-Za-z0-9]*)\b[^>]*\bid\s*=\s*"%1"[^>]*>)")
                                         .arg(QRegularExpression::escape(id)));
    const QRegularExpressionMatch start = opening.match(page);
    if (!start.hasMatch()) return {};
    const QString tag = start.captured(1);
    // Its closing tag, past any element of the same name nested inside.
    const QRegularExpression sameTag(QStringLiteral(R"(<(/?)%1\b[^>]*>)").arg(tag),
                                     QRegularExpression::CaseInsensitiveOption);
    int depth = 1;
    for (const QRegularExpressionMatch& next : sameTag.globalMatch(page, start.capturedEnd())) {
        depth += next.captured(1).isEmpty() ? 1 : -1;
        if (depth == 0) {
            QString filled = page;
            return filled.replace(start.capturedEnd(), next.capturedStart() - start.capturedEnd(), content);
        }
    }
    return {};
}

SmsPages::SmsPages(const QString& resources)
    : messageTemplate_(smsTemplate(resources, QStringLiteral("sms_template"))),
      chatTemplate_(smsTemplate(resources, QStringLiteral("chat_template"))),
      receivedTemplate_(smsTemplate(resources, QStringLiteral("in_sms_template"))),
      sentTemplate_(smsTemplate(resources, QStringLiteral("out_sms_template"))) {}

QString SmsPages::messagePage(const QString& messageMarkup) const {
    return pageWithElementContent(messageTemplate_, QStringLiteral("Sms"), messageMarkup);
}

QString SmsPages::chatEntry(ChatSide side, const QString& messageMarkup, const QString& dateLine) const {
    const QString& entryTemplate = side == ChatSide::Received ? receivedTemplate_ : sentTemplate_;
    if (entryTemplate.isEmpty()) return {};
    // One pass, so a "%2" in the message stays as it is.
    return entryTemplate.arg(messageMarkup, escapedMessageText(dateLine));
}

QString SmsPages::chatPage(const QStringList& entries) const {
    return pageWithElementContent(chatTemplate_, QStringLiteral("Chat"), entries.join(QString()));
}

}  // namespace pn::sms
