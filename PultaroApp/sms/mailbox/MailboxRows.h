#pragma once
// The five mailboxes of the SMS window, in the order the outline lists them:
// which messages each shows, the header of its phone column and what the
// count beside its name counts.

#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "PultaroApp/sms/store/PNShortMessage.h"

namespace pn::sms {

class ShortMessageStore;

enum class Mailbox { Incoming, Outgoing, Sent, Drafts, Errors };

struct MailboxRow {
    Mailbox mailbox = Mailbox::Incoming;
    QString nameKey;
    QList<MessageStatus> statuses;  // the messages it shows
    QString phoneColumnKey;
    // The messages counted beside the name; none: the row shows no count.
    std::optional<QList<MessageStatus>> countedStatuses;
    bool countsUnreadOnly = false;  // received ones count only while unread
};

const std::vector<MailboxRow>& mailboxRows();
const MailboxRow& mailboxRow(Mailbox mailbox);

// The number beside the row's name (indexed counts); none for a row without one.
std::optional<int> mailboxCount(const MailboxRow& row, const ShortMessageStore& store);
// "(n)" for a count of at least one, else "".
QString mailboxCountText(std::optional<int> count);

}  // namespace pn::sms
