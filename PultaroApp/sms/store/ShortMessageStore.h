#pragma once
// The message store "sms.db": messages and the PDUs still to be sent, on its
// own SQLite file. Every change is committed before the call returns (several
// calls can be grouped with transaction()); queries bind their values.
//
// Threads: the thread that opened it (the main thread) only.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/sms/codec/DecodedPdu.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

namespace objectstore {
class Database;
class Statement;
}

namespace pn::sms {

// One sender's parts of long messages under one reference and total: the
// parts of one message, or of several when the sender reused the reference.
// A sender that gave a name is another sender than the number it spells, and
// a 16-bit reference another reference than the 8-bit one of its value.
struct FragmentGroup {
    QString phone;
    int reference = 0;
    int total = 0;
    bool alphanumericSender = false;
    bool sixteenBitReference = false;
    friend bool operator==(const FragmentGroup&, const FragmentGroup&) = default;
};

// The group of a part, or of a message joined from parts.
FragmentGroup fragmentGroupOf(const PNShortMessage& message);

class ShortMessageStore : public QObject {
    Q_OBJECT
  public:
    // Errors of open(), in "PNPultaroErrorDomain", with a localised description
    // and recovery suggestion: the store cannot be used (no store answered),
    // or it was damaged, set aside and a new, empty one opened (answered with
    // the new store).
    static constexpr int kUnavailableErrorCode = 72;
    static constexpr int kSetAsideErrorCode = 73;

    // Opens or creates the store (objectstore::kInMemoryPath for a store in
    // memory). PDUs left "in delivery" by an earlier run go back to the queue.
    static std::unique_ptr<ShortMessageStore> open(const QString& path, Error* error = nullptr);
    ~ShortMessageStore() override;

    // The file name in the application-support folder.
    static inline const QString kFileName = QStringLiteral("sms.db");

    // Runs `body` in one transaction: committed when it answers true, rolled
    // back otherwise (or when the commit fails). Calls nest.
    bool transaction(const std::function<bool()>& body);
    QString lastError() const;

    // How long the parts of a long message wait for the others, and how many
    // of one sender's long messages wait at once: past either, what came is
    // shown, marked where parts are missing.
    static constexpr std::chrono::hours kFragmentWaitLimit{24};
    static constexpr int kMaxWaitingMessagesPerSender = 10;
    // A joined message's parts are remembered for this long after the first
    // of them came: a part it lacks (it was shown incomplete) coming within
    // it fills its gap, and an identical copy of one it has (the centre sent
    // it again) is dropped; later, a part is taken for a new message's that
    // reuses the reference. Longer than a centre keeps trying to deliver.
    static constexpr std::chrono::hours kLatePartWindow{24 * 7};

    // The zone's country code (with or without its "+"), with which the
    // senders of replace-type messages are compared (see SamePhone.h).
    void setCountryCode(QString countryCode);

    // ---- Received messages ----
    // A decoded deliver or status report as a new message: a fragment (status
    // 0, with its reference, part and total, dated when it arrived: `arrived`,
    // else now) when it carries a concatenation element, else received
    // (status 2). Unread. The sender gets "+" when international. A received
    // message of a replace type takes the place of the earlier received ones
    // of its type from the same sender: they are deleted with it stored.
    std::optional<PNShortMessage> insertReceived(const DecodedPdu& decoded, const QString& rawPdu,
                                                 const QDateTime& arrived = {});
    // A PDU that could not be decoded, kept with its raw text.
    std::optional<PNShortMessage> insertUnreadable(const QString& rawPdu);
    // Every fragment, by sender, reference, total and part number.
    std::vector<PNShortMessage> incompleteMessages() const;
    // After an arrival: places the waiting parts of each of the `touched`
    // groups in their messages (see PartPlacementRules.h), dropping identical
    // copies (of a waiting part, or of a part of a message joined within
    // kLatePartWindow), and joins each message that is complete; then shows,
    // marked incomplete, the messages waiting too long: those whose first
    // part arrived kFragmentWaitLimit or more before `now`, and a touched
    // sender's oldest beyond kMaxWaitingMessagesPerSender. A joined message
    // keeps its parts for kLatePartWindow after its first arrived; a touched
    // group's part that one shown incomplete lacks, coming within that
    // window, fills its gap instead: its text joined again, the notice gone
    // once it is whole, unread again. Only those groups are read. The filled
    // and the new messages, group by group, then the ones shown incomplete.
    std::vector<PNShortMessage> assembleMultipartMessages(const std::vector<FragmentGroup>& touched,
                                                          const QDateTime& now);

    // PDUs already stored but perhaps not yet deleted from the SIM: a PDU read
    // again after a crash between the commit and the deletion, or after a
    // deletion that failed, is recognised and not stored twice. Forgotten
    // once a listing of the SIM no longer holds them.
    bool wasReceived(const QString& rawPdu) const;
    bool rememberReceived(const QString& rawPdu);
    bool forgetReceivedPdusExcept(const QStringList& stillOnSim);

    // ---- Outgoing messages and drafts ----
    std::optional<PNShortMessage> createOutgoingMessage(const QString& phone, const QString& text,
                                                        bool deliveryNotification);
    std::optional<PNShortMessage> createDraftMessage(const QVariantList& recipients, const QString& text,
                                                     bool deliveryNotification);
    // The earliest message being sent, and the queued ones by date.
    std::optional<PNShortMessage> activeMessage() const;
    std::vector<PNShortMessage> pendingMessages() const;
    // The PDUs of the message, in order (its status is not changed).
    bool createPDUs(MessageId message, const QStringList& pdus);
    // PDUs with fewer than two failed attempts, by date (then creation order).
    std::vector<PNOutgoingPdu> pendingPdus() const;
    int inDeliveryPduCount() const;
    std::optional<PNOutgoingPdu> pdu(PduId id) const;
    bool setPduInDelivery(PduId id, bool inDelivery);
    // The PDU was accepted: deleted; the message becomes sent when it was the
    // last. The number of its message's PDUs left; -1 when there is no such PDU.
    int removePdu(PduId id);
    // The PDU failed: true when it stays queued for another attempt (also
    // when the failure could not be recorded), false when the message has
    // failed (status 6, its PDUs deleted).
    bool increaseErrorCountInPdu(PduId id);
    bool deletePDUs(MessageId message);

    // Replaces a draft's recipients, text and delivery choice and dates it
    // now; false when `id` is not a draft.
    bool updateDraft(MessageId id, const QVariantList& recipients, const QString& text, bool deliveryNotification);

    // ---- Mailboxes and conversations (indexed queries, for the window) ----
    // How many messages have one of the states (received ones: only the unread when asked).
    int countWithStatus(const QList<MessageStatus>& statuses, bool unreadOnly = false) const;
    // The ids of the messages with one of the states, newest first: the rows
    // of a mailbox, whose messages the window reads as it shows them.
    std::vector<MessageId> idsWithStatus(const QList<MessageStatus>& statuses) const;
    // The messages of the ids, in the order given; ids no longer stored are left out.
    std::vector<PNShortMessage> messagesWithIds(const std::vector<MessageId>& ids) const;
    // Who a message was exchanged with: a number, or a sender that gave a
    // name (an alphanumeric address), even one that spells a number.
    enum class Party { Number, Name };
    // Every number (or name) of a message exchanged with someone (received,
    // queued, being sent or sent; not drafts, failed ones or fragments), each once.
    QStringList conversationPhones(Party party = Party::Number) const;
    // The numbers (or names) of the received messages not yet read, each once.
    QStringList unreadPhones(Party party = Party::Number) const;
    // The received, queued, sending and sent messages (only the unread received
    // ones when asked) whose number is one of `phones`, oldest first.
    std::vector<PNShortMessage> conversationMessages(const QStringList& phones, bool unreadOnly) const;

    // ---- Any message ----
    std::optional<PNShortMessage> message(MessageId id) const;
    std::vector<PNShortMessage> allMessages() const;
    std::vector<PNShortMessage> messagesWithStatus(MessageStatus status) const;  // by date
    bool setStatus(MessageId id, MessageStatus status);
    bool setRead(MessageId id, bool read);
    bool deleteMessage(MessageId id);  // with its PDUs
    int unreadCount() const;           // received messages not yet read

  signals:
    // Anything stored changed (after the commit).
    void messagesChanged();

  private:
    explicit ShortMessageStore(std::unique_ptr<objectstore::Database> database);
    // Runs a changing statement and notes that the messages changed.
    bool run(objectstore::Statement& statement);
    std::optional<PNShortMessage> insert(PNShortMessage message);
    std::optional<PNShortMessage> insertInTransaction(const PNShortMessage& message);
    bool updateStatus(MessageId id, MessageStatus status);
    // A message's parts by part number.
    using PartsByNumber = std::map<int, const PNShortMessage*>;
    // The fragments as one received message in place of them; with
    // `missingAllowed`, the parts that came with a notice where parts are
    // missing, the parts kept.
    std::optional<PNShortMessage> joinFragments(const std::vector<PNShortMessage>& fragments, bool missingAllowed);
    // A message joined within kLatePartWindow and the group's waiting parts
    // placed in it: the parts it lacked, and copies of parts it has.
    struct ShownGap {
        PNShortMessage shown;
        std::vector<PNShortMessage> late;
        std::vector<PNShortMessage> copies;
    };
    // A message still waiting: its parts, and identical copies of them.
    struct WaitingMessage {
        std::vector<PNShortMessage> parts;
        std::vector<PNShortMessage> copies;
    };
    // A group's waiting parts, by arrival, in the messages they belong to:
    // the gaps of messages joined (when `shown` lists those), and the
    // messages still waiting.
    struct PlacedParts {
        std::vector<ShownGap> shown;
        std::vector<WaitingMessage> waiting;
    };
    PlacedParts placeWaitingParts(const FragmentGroup& group, std::vector<PNShortMessage> shown) const;
    // The group's messages whose parts are still kept (joined within
    // kLatePartWindow), oldest first: a late part may fill one, a copy match one.
    std::vector<PNShortMessage> recentlyJoined(const FragmentGroup& group) const;
    // Fills the gap with the late parts (the copies only go); none when
    // nothing was filled.
    std::optional<PNShortMessage> fillShownMessage(const ShownGap& gap);
    bool removeFragments(const std::vector<PNShortMessage>& fragments);
    bool keepParts(MessageId message, const PartsByNumber& parts);
    std::vector<PNShortMessage> keptParts(const PNShortMessage& shown) const;
    bool removeKeptParts(MessageId message);
    // Kept parts of messages whose first part came more than kLatePartWindow
    // before `now`: no part can fill those any more.
    bool dropExpiredKeptParts(const QDateTime& now);
    // Deletes the message with its PDUs and kept parts, inside the caller's transaction.
    bool removeMessage(MessageId id);
    // Deletes what a received message of a replace type replaces.
    bool replaceEarlier(const PNShortMessage& newer);
    // The waiting messages to show incomplete, each its parts with their copies.
    std::vector<std::vector<PNShortMessage>> overdueMessages(const std::vector<FragmentGroup>& touched,
                                                             const QDateTime& now) const;
    int pduCount(MessageId message) const;

    std::unique_ptr<objectstore::Database> database_;
    QString countryCode_;
    int transactionDepth_ = 0;
    bool changed_ = false;  // in the outermost transaction running
};

}  // namespace pn::sms
