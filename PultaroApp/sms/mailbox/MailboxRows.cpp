/*
 * Holds the fixed table of mailboxes and turns a row of it into a count and that count into a
 * label. The table is built once, on the first call, and handed out by reference, so callers may
 * keep references to its rows.
 */
#include "PultaroApp/sms/mailbox/MailboxRows.h"

#include "PultaroApp/sms/store/ShortMessageStore.h"

namespace pn::sms {

const std::vector<MailboxRow>& mailboxRows() {
    using S = MessageStatus;
    const QString from = QStringLiteral("sms.from.label");
    const QString to = QStringLiteral("sms.to.label");
    // Sent alone has no counted statuses, and Incoming alone counts just the unread messages.
    static const std::vector<MailboxRow> rows{
        {Mailbox::Incoming, QStringLiteral("sms.incoming.mailbox.name"), {S::Received}, from, {{S::Received}}, true},
        {Mailbox::Outgoing, QStringLiteral("sms.outgoing.mailbox.name"), {S::Queued, S::Sending}, to,
         {{S::Queued, S::Sending}}, false},
        {Mailbox::Sent, QStringLiteral("sms.sent.mailbox.name"), {S::Sent}, to, std::nullopt, false},
        {Mailbox::Drafts, QStringLiteral("sms.draft.mailbox.name"), {S::Draft}, to, {{S::Draft}}, false},
        {Mailbox::Errors, QStringLiteral("sms.errors.mailbox.name"), {S::Failed}, to, {{S::Failed}}, false},
    };
    return rows;
}

const MailboxRow& mailboxRow(Mailbox mailbox) {
    for (const MailboxRow& row : mailboxRows())
        if (row.mailbox == mailbox) return row;
    // A value with no row falls back to the first, Incoming, so there is a row to refer to
    // whatever is passed.
    return mailboxRows().front();
}

std::optional<int> mailboxCount(const MailboxRow& row, const ShortMessageStore& store) {
    // A row without counted statuses costs no query.
    if (!row.countedStatuses) return std::nullopt;
    return store.countWithStatus(*row.countedStatuses, row.countsUnreadOnly);
}

QString mailboxCountText(std::optional<int> count) {
    if (!count || *count < 1) return {};
    return QStringLiteral("(%1)").arg(*count);
}

}  // namespace pn::sms
