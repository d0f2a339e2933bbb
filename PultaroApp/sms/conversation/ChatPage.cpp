#include "PultaroApp/sms/conversation/ChatPage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/render/SmsPages.h"

namespace pn::sms {
namespace {

// The entry templates hold the date line in an element of their own; where a
// message has none, that element goes, or it would leave an empty line.
QString withoutEmptyDateLine(const QString& entry) {
    static const QRegularExpression emptyDateLine(
        QStringLiteral(R"(<(div|p|span)\b[^>]*\bclass\s*=\s*"msg-date"[^>]*>\s*</\1>\s*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString trimmed = entry;
    return trimmed.remove(emptyDateLine);
}

}  // namespace

std::vector<QString> chatDateLines(const std::vector<PNShortMessage>& messages) {
    std::vector<QString> lines;
    lines.reserve(messages.size());
    std::optional<QDateTime> lastStamped;
    for (const PNShortMessage& message : messages) {
        if (lastStamped && lastStamped->secsTo(message.date) < kSecondsBetweenDateLines) {
            lines.emplace_back();
            continue;
        }
        lastStamped = message.date;
        lines.push_back(message.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm")));
    }
    return lines;
}

QString chatPage(const std::vector<PNShortMessage>& messages, const SmsPages& pages, const QString& zone,
                 const std::function<QString(const QString&)>& localize) {
    std::vector<PNShortMessage> shown;
    for (const PNShortMessage& message : messages) {
        if (message.status == MessageStatus::Received || message.status == MessageStatus::Sent ||
            message.status == MessageStatus::Queued || message.status == MessageStatus::Sending)
            shown.push_back(message);
    }
    const std::vector<QString> dateLines = chatDateLines(shown);
    QStringList entries;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const PNShortMessage& message = shown[i];
        QString markup = shownMessageMarkup(message.text, zone, localize);
        // A message being sent is still pending: it must not vanish from the
        // conversation until its last part is accepted.
        if (message.status == MessageStatus::Queued || message.status == MessageStatus::Sending) {
            markup += QStringLiteral("<br>(") + escapedMessageText(localize(QStringLiteral("sms.chat.pending"))) +
                      u')';
        }
        const ChatSide side = message.status == MessageStatus::Received ? ChatSide::Received : ChatSide::Sent;
        const QString entry = pages.chatEntry(side, markup, dateLines[i]);
        entries << (dateLines[i].isEmpty() ? withoutEmptyDateLine(entry) : entry);
    }
    return pages.chatPage(entries);
}

}  // namespace pn::sms
