#pragma once
// The pages of the message views, made from the zone's templates (the
// resources "sms/<name>.html"): "sms_template", the mailbox's selected
// message, in the element with id "Sms"; "chat_template", a conversation, in
// the element with id "Chat", filled with one "in_sms_template" or
// "out_sms_template" a message, whose "%1" is the message's markup and "%2"
// its date line. A template that is missing or unreadable gives an empty
// page; nothing is reported.

#include <QString>
#include <QStringList>

namespace pn::sms {

// A template longer than this is not read: the shipped ones are a few hundred bytes.
inline constexpr qsizetype kLargestSmsTemplate = 64 * 1024;

// The template `name` in the resources folder `resources`; empty when it is
// missing, unreadable or too large.
QString smsTemplate(const QString& resources, const QString& name);

// `page` with the content of the element whose id is `id` replaced by
// `content`; empty when there is no such element.
QString pageWithElementContent(const QString& page, const QString& id, const QString& content);

enum class ChatSide { Received, Sent };

class SmsPages {
  public:
    // Reads the four templates from `resources`.
    explicit SmsPages(const QString& resources);

    // The mailbox's page showing one message's markup (MessageMarkup.h).
    QString messagePage(const QString& messageMarkup) const;

    // One message of a conversation; the date line is plain text.
    QString chatEntry(ChatSide side, const QString& messageMarkup, const QString& dateLine) const;

    // The conversation page of entries made by chatEntry, in order.
    QString chatPage(const QStringList& entries) const;

  private:
    QString messageTemplate_;
    QString chatTemplate_;
    QString receivedTemplate_;
    QString sentTemplate_;
};

}  // namespace pn::sms
