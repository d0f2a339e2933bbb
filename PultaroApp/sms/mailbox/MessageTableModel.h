#pragma once
// The messages of one mailbox as the rows of the SMS window's table, newest
// first. Only the ids are read when the mailbox is chosen; the messages
// themselves are read a page at a time as rows are shown, and kept, so that
// a mailbox of tens of thousands of messages opens at once.
//
// Columns: the other party (the number's name; a draft's recipients; a
// sender's own name marked as one), the first line of the text and the
// date. Unread received messages are bold.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "PultaroApp/sms/store/PNShortMessage.h"

namespace pn::sms {

class PhoneDisplayNames;
class ShortMessageStore;

class MessageTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { PhoneColumn, TextColumn, DateColumn, ColumnCount };
    static constexpr int kPageSize = 100;
    // Pages kept at most; the cache starts again beyond it.
    static constexpr std::size_t kCachedPages = 64;
    // The text column never holds more than this (the view elides what it shows).
    static constexpr qsizetype kLongestShownText = 200;

    using Localize = std::function<QString(const QString&)>;

    // `names` may be null: numbers show as they are.
    MessageTableModel(const ShortMessageStore& store, const PhoneDisplayNames* names, Localize localize,
                      QObject* parent = nullptr);

    // Shows the messages with these states; `phoneColumnKey` names the first column.
    void showStatuses(const QList<MessageStatus>& statuses, const QString& phoneColumnKey);
    // Reads the rows again after the store changed. True when they are other
    // rows (the model was reset: a selection must be found again by id);
    // false when only what they show may have changed.
    bool reload();

    MessageId idAt(int row) const;
    std::optional<int> rowOf(MessageId id) const;
    std::optional<PNShortMessage> messageAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    const PNShortMessage* cachedMessage(int row) const;
    QString phoneText(const PNShortMessage& message) const;
    QString displayName(const PNShortMessage& message) const;
    QString shownText(const PNShortMessage& message) const;

    const ShortMessageStore& store_;
    const PhoneDisplayNames* names_;
    Localize localize_;
    QList<MessageStatus> statuses_;
    QString phoneColumnKey_;
    std::vector<MessageId> ids_;
    // Page number -> its messages, by row (an id no longer stored leaves an empty message).
    mutable std::unordered_map<int, std::vector<PNShortMessage>> pages_;
};

}  // namespace pn::sms
