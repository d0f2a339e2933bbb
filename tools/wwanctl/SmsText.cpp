/*
 * Turns stored messages and modem answers into single lines of console text. A message's line is
 * put together from its box, state, date and escaped fields; a PDU's line strips the echo from the
 * modem's answer, then collapses, escapes and shortens what is left. Both share the same escaping,
 * and no state passes from one call to the next.
 */
#include "SmsText.h"

#include <QRegularExpression>
#include <QStringList>

using pn::sms::MessageStatus;
using pn::sms::PNShortMessage;

namespace {

// The longest modem answer a PDU's line shows.
constexpr qsizetype kMaxAnswerLength = 120;

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The modem's own words: without the echo of what was typed (the command
// line, the PDU in hexadecimal with its Ctrl-Z) and the prompt, each line trimmed.
QString modemWords(const QString& response) {
    // Every part of the pattern is optional, so it also drops empty lines and a bare ">" prompt.
    // "> 0011FF" with its Ctrl-Z goes, while "+CMGS: 7" and "OK" stay and become "+CMGS: 7 OK".
    static const QRegularExpression echo(QStringLiteral("^>?\\s*[0-9A-Fa-f]*\\x{1A}?$"));
    QStringList kept;
    for (const QString& line : response.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        const QString trimmed = line.trimmed();
        if (echo.match(trimmed).hasMatch() || trimmed.startsWith(QStringLiteral("at"), Qt::CaseInsensitive))
            continue;
        kept << trimmed;
    }
    return kept.join(QLatin1Char(' '));
}

}  // namespace

QString smsBoxName(MessageStatus status) {
    switch (status) {
        case MessageStatus::Fragment:
        case MessageStatus::Received:
            return QStringLiteral("inbox");
        case MessageStatus::Queued:
        case MessageStatus::Sending:
            return QStringLiteral("outbox");
        case MessageStatus::Sent:
            return QStringLiteral("sent");
        case MessageStatus::Draft:
            return QStringLiteral("drafts");
        case MessageStatus::Failed:
            return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // when a new status has no case.
    return QStringLiteral("unknown");
}

QString smsStateName(const PNShortMessage& message) {
    switch (message.status) {
        case MessageStatus::Fragment:
            return QStringLiteral("part %1 of %2").arg(message.udhiPartNum).arg(message.udhiTotal);
        case MessageStatus::Received:
            // Tested before the read flag, so an unreadable message never shows as read or unread.
            if (message.unreadable) return QStringLiteral("unreadable");
            return message.read ? QStringLiteral("read") : QStringLiteral("unread");
        case MessageStatus::Queued:
            return QStringLiteral("queued");
        case MessageStatus::Sending:
            return QStringLiteral("sending");
        case MessageStatus::Sent:
            return QStringLiteral("sent");
        case MessageStatus::Draft:
            return QStringLiteral("draft");
        case MessageStatus::Failed:
            return QStringLiteral("failed");
    }
    return QStringLiteral("unknown");
}

QString escapedSmsText(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // The backslash must be doubled, or a typed backslash followed by "n" would look the same
        // as a line break.
        if (code == u'\\') {
            escaped += QStringLiteral("\\\\");
        } else if (code == u'\n') {
            escaped += QStringLiteral("\\n");
        } else if (code == u'\r') {
            escaped += QStringLiteral("\\r");
        } else if (code == u'\t') {
            escaped += QStringLiteral("\\t");
        } else if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
            escaped += QStringLiteral("\\x%1").arg(static_cast<int>(code), 2, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString smsListLine(const PNShortMessage& message) {
    const QString date = message.date.isValid() ? message.date.toUTC().toString(Qt::ISODate) : QString();
    const QString text = message.unreadable ? message.rawPdu : message.text;
    // Escaping turns tabs inside the phone and text into \t, so the line always splits into five
    // columns.
    return QStringList{smsBoxName(message.status), orDash(escapedSmsText(message.phone)), orDash(date),
                       smsStateName(message), escapedSmsText(text)}
        .join(QLatin1Char('\t'));
}

QString pduResultLine(int part, int total, bool accepted, const QString& response) {
    QString answer = escapedSmsText(modemWords(response).simplified());
    // The limit counts characters after escaping, as printed; the dots come on top.
    if (answer.size() > kMaxAnswerLength) answer = answer.left(kMaxAnswerLength) + QStringLiteral("...");
    // Both strings go into one arg call, so a "%1" in the modem's answer is not taken for a
    // placeholder.
    return QStringLiteral("PDU %1 of %2: %3 (%4)")
        .arg(part)
        .arg(total)
        .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused"),
             answer.isEmpty() ? QStringLiteral("no answer") : answer);
}
