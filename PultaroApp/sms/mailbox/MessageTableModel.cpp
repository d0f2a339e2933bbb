/*
 * Feeds a message table from the store without loading whole mailboxes: the model keeps the ids of
 * the messages shown, one for each row, and reads the messages a page at a time as they are asked
 * for. showStatuses picks the list, reload refreshes it, and data and messageAt both read through
 * cachedMessage. Pages are keyed by row position, so a change of the ids must empty them too. They
 * are filled from const methods, so reading a cell may query the store.
 */
#include "PultaroApp/sms/mailbox/MessageTableModel.h"

#include <QFont>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

#include "PultaroApp/foundation/strings/PlainHtml.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"

namespace pn::sms {

MessageTableModel::MessageTableModel(const ShortMessageStore& store, const PhoneDisplayNames* names,
                                     Localize localize, QObject* parent)
    : QAbstractTableModel(parent), store_(store), names_(names), localize_(std::move(localize)) {}

void MessageTableModel::showStatuses(const QList<MessageStatus>& statuses, const QString& phoneColumnKey) {
    beginResetModel();
    statuses_ = statuses;
    phoneColumnKey_ = phoneColumnKey;
    // An empty list of statuses gives an empty table without asking the store.
    ids_ = statuses.isEmpty() ? std::vector<MessageId>{} : store_.idsWithStatus(statuses);
    pages_.clear();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, PhoneColumn, PhoneColumn);
}

bool MessageTableModel::reload() {
    std::vector<MessageId> ids = statuses_.isEmpty() ? std::vector<MessageId>{} : store_.idsWithStatus(statuses_);
    // The same ids in the same order keep the rows, and with them a view's selection, which a
    // reset would drop. The pages are emptied all the same, since a message may have changed in
    // place, and dataChanged makes views fetch it again.
    if (ids == ids_) {
        pages_.clear();
        // With no rows the last index would be at row -1, hence the check.
        if (!ids_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
        return false;
    }
    beginResetModel();
    ids_ = std::move(ids);
    pages_.clear();
    endResetModel();
    return true;
}

MessageId MessageTableModel::idAt(int row) const {
    // 0 stands for no message, as it does in cachedMessage.
    return row >= 0 && std::size_t(row) < ids_.size() ? ids_[std::size_t(row)] : 0;
}

std::optional<int> MessageTableModel::rowOf(MessageId id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    if (found == ids_.end()) return std::nullopt;
    return int(found - ids_.begin());
}

std::optional<PNShortMessage> MessageTableModel::messageAt(int row) const {
    const PNShortMessage* message = cachedMessage(row);
    if (message == nullptr) return std::nullopt;
    // A copy is returned because a pointer from cachedMessage lasts only until the pages are next
    // emptied, which reading another row can cause.
    return *message;
}

const PNShortMessage* MessageTableModel::cachedMessage(int row) const {
    if (row < 0 || std::size_t(row) >= ids_.size()) return nullptr;
    // If a page held 100 rows, row 250 would be on page 2 at place 50, and that page would cover
    // rows 200 to 299, or fewer at the end of the list.
    const int page = row / kPageSize;
    auto found = pages_.find(page);
    if (found == pages_.end()) {
        // A full cache is dropped whole, which bounds the memory used without tracking which page
        // was used last.
        if (pages_.size() >= kCachedPages) pages_.clear();
        const auto first = ids_.begin() + std::ptrdiff_t(page) * kPageSize;
        const auto last = ids_.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(ids_.size()),
                                                                  std::ptrdiff_t(page + 1) * kPageSize);
        const std::vector<MessageId> wanted(first, last);
        std::vector<PNShortMessage> read = store_.messagesWithIds(wanted);
        // Put each message on its row: one deleted in the meantime leaves a gap, not a shift.
        std::vector<PNShortMessage> byRow(wanted.size());
        // The two lists are walked in step, which relies on the store returning messages in the
        // order of the ids asked for. With 7, 8 and 9 wanted and 8 deleted, 7 and 9 land on places
        // 0 and 2, and place 1 stays empty, to be reported as null below.
        std::size_t next = 0;
        for (std::size_t i = 0; i < wanted.size() && next < read.size(); ++i) {
            if (read[next].id == wanted[i]) byRow[i] = std::move(read[next++]);
        }
        found = pages_.emplace(page, std::move(byRow)).first;
    }
    const PNShortMessage& message = found->second[std::size_t(row % kPageSize)];
    return message.id == 0 ? nullptr : &message;
}

int MessageTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ids_.size());
}

int MessageTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString MessageTableModel::phoneText(const PNShortMessage& message) const {
    return shownParty(message, displayName(message), localize_);
}

QString MessageTableModel::displayName(const PNShortMessage& message) const {
    if (names_ != nullptr) return names_->prettyPhone(message);
    // Without a names object the stored number is shown as it is; a draft shows its recipients'
    // numbers instead, blanks and repeats left out.
    if (message.status != MessageStatus::Draft) return message.phone;
    QStringList phones;
    for (const QVariant& recipient : message.draftRecipients) {
        const QString phone = recipient.toMap().value(QStringLiteral("phone")).toString();
        if (!phone.isEmpty() && !phones.contains(phone)) phones << phone;
    }
    return phones.join(u',');
}

QString MessageTableModel::shownText(const PNShortMessage& message) const {
    if (message.unreadable) return localize_(QStringLiteral("sms.unreadable.message.text"));
    // The cut comes before the search for a line break, so a very long message is not scanned
    // whole. "Hola\r\nAna" shows as "Hola".
    QString line = message.text.left(kLongestShownText);
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0) line.truncate(end);
    return line;
}

QVariant MessageTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    const PNShortMessage* message = cachedMessage(index.row());
    if (message == nullptr) return {};
    if (role == Qt::FontRole) {
        // No value leaves the view's own font in place; bold marks a received message not yet
        // read.
        if (message->status != MessageStatus::Received || message->read) return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The message's own text has no tooltip: the reading pane shows it.
    if (role == Qt::ToolTipRole)
        return pn::plainHtml(index.column() == TextColumn ? QString()
                                                          : data(index, Qt::DisplayRole).toString());
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case PhoneColumn:
            return phoneText(*message);
        case TextColumn:
            return shownText(*message);
        case DateColumn:
            return QLocale().toString(message->date.toLocalTime(), QLocale::ShortFormat);
        default:
            return {};
    }
}

QVariant MessageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case PhoneColumn:
            // Until showStatuses has given a key the title is blank, and nothing is looked up.
            return phoneColumnKey_.isEmpty() ? QString() : localize_(phoneColumnKey_);
        case TextColumn:
            return localize_(QStringLiteral("sms.text.label"));
        case DateColumn:
            return localize_(QStringLiteral("sms.date.label"));
        default:
            return {};
    }
}

}  // namespace pn::sms
