#include "PultaroApp/sms/store/ShortMessageSchema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <map>
#include <vector>

#include "PultaroApp/foundation/strings/PhoneNumbers.h"
#include "PultaroApp/sms/codec/PduAddress.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"

namespace pn::sms {

namespace {

// "receivedPdu" is the journal of PDUs stored but perhaps still on the SIM.
constexpr const char* kSchema = R"(
CREATE TABLE message (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date INTEGER NOT NULL,
  text TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  read INTEGER NOT NULL DEFAULT 0,
  status INTEGER NOT NULL,
  deliveryNotification INTEGER NOT NULL DEFAULT 0,
  draftRecipients TEXT,
  udhiID INTEGER NOT NULL DEFAULT 0,
  udhiPartNum INTEGER NOT NULL DEFAULT 0,
  udhiTotal INTEGER NOT NULL DEFAULT 0,
  unreadable INTEGER NOT NULL DEFAULT 0,
  rawPdu TEXT
);
CREATE INDEX message_status ON message(status, date);
CREATE TABLE pdu (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  message INTEGER NOT NULL REFERENCES message(id),
  rawData TEXT NOT NULL,
  inDelivery INTEGER NOT NULL DEFAULT 0,
  date INTEGER NOT NULL,
  retries INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX pdu_message ON pdu(message);
CREATE TABLE receivedPdu (
  rawPdu TEXT PRIMARY KEY
);
)";

// The parts of one long message: one sender's, of one reference and total.
constexpr const char* kFragmentIndex =
    "CREATE INDEX IF NOT EXISTS message_fragment ON message(status, phone, udhiID, udhiTotal);";

// A sender that gave a name ("333" spelt in letters of the alphabet) is told
// apart from the number it may spell.
constexpr const char* kSenderKindColumn =
    "ALTER TABLE message ADD COLUMN alphanumericSender INTEGER NOT NULL DEFAULT 0;";

// A received message's replace type, to find the one a newer message of its
// type replaces; the parts of a message shown before they all came, kept so
// that a part coming late fills its gap.
constexpr const char* kVersion3 = R"(
ALTER TABLE message ADD COLUMN replaceType INTEGER NOT NULL DEFAULT 0;
CREATE INDEX message_replace ON message(replaceType, status);
CREATE TABLE keptPart (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  message INTEGER NOT NULL REFERENCES message(id),
  part INTEGER NOT NULL,
  date INTEGER NOT NULL,
  text TEXT NOT NULL DEFAULT '',
  rawPdu TEXT
);
CREATE INDEX keptPart_message ON keptPart(message);
)";

// The kind of a part's reference, so that a 16-bit reference is not taken
// for the 8-bit one of its value. PDUs whose message is gone (an earlier
// version left some behind) would be sent at the next start for no message.
constexpr const char* kVersion4 = R"(
ALTER TABLE message ADD COLUMN udhiID16Bit INTEGER NOT NULL DEFAULT 0;
DELETE FROM pdu WHERE message NOT IN (SELECT id FROM message);
)";

// What a received message or part is known by.
struct KnownFacts {
    QString phone;
    bool alphanumericSender = false;
    int replaceType = 0;
    bool udhiID16Bit = false;
    friend bool operator==(const KnownFacts&, const KnownFacts&) = default;
};

// Read from its kept PDU; a name read again as names are read now (an
// earlier version took a seven-letter name's fill bits for a final "@").
KnownFacts factsOf(const DecodedPdu& decoded, bool fragment, const QString& storedPhone) {
    const bool named = decoded.sender.type == kNumberTypeAlphanumeric;
    return {named ? senderPhone(decoded.sender) : storedPhone, named, replaceTypeOf(decoded),
            fragment && decoded.multipart && decoded.multipart->sixteenBitReference};
}

// Without a PDU that reads (a joined message, a part kept by a version that
// kept none), from what was stored, as its PDU would have given it: a sender
// with letters gave a name, read again as names are now, and only the 16-bit
// element carries a reference above 255.
KnownFacts inferredFacts(const KnownFacts& stored, int reference) {
    constexpr int kMax8BitReference = 0xFF;
    const bool named = stored.alphanumericSender || !isAnswerableNumber(stored.phone);
    return {named ? alphanumericNameReadAgain(stored.phone) : stored.phone, named, stored.replaceType,
            stored.udhiID16Bit || reference > kMax8BitReference};
}

// The received messages and parts stored by an earlier version learn what it
// did not keep, or read otherwise: whether the sender gave a name, and the
// name as it is read now; the replace type (version 3 took 0 for every
// message it found); the kind of a part's reference. From the PDU each kept
// when it reads, else from its stored columns; a message shown incomplete
// also learns its kind from its kept parts. One pass; only rows that change
// are written.
bool learnFromKeptPdus(objectstore::Database& db) {
    std::map<std::int64_t, KnownFacts> learned;
    auto rows = db.prepare(
        "SELECT id, status, rawPdu, phone, alphanumericSender, replaceType, udhiID16Bit, udhiID FROM message "
        "WHERE status IN (?1, ?2)");
    rows.bind(1, static_cast<int>(MessageStatus::Fragment))
        .bind(2, static_cast<int>(MessageStatus::Received));
    while (rows.step() == objectstore::Statement::Step::Row) {
        const KnownFacts stored{textFromColumn(rows, 3), rows.integer(4) != 0,
                                static_cast<int>(rows.integer(5)), rows.integer(6) != 0};
        const std::optional<DecodedPdu> decoded = decodePdu(textFromColumn(rows, 2));
        const KnownFacts facts =
            decoded ? factsOf(*decoded, rows.integer(1) == static_cast<int>(MessageStatus::Fragment),
                              stored.phone)
                    : inferredFacts(stored, static_cast<int>(rows.integer(7)));
        if (facts != stored) learned[rows.integer(0)] = facts;
    }
    auto update = db.prepare(
        "UPDATE message SET phone = ?2, alphanumericSender = ?3, replaceType = ?4, udhiID16Bit = ?5 "
        "WHERE id = ?1");
    for (const auto& [id, facts] : learned) {
        update.reset();
        update.bind(1, id)
            .bind(2, storedText(facts.phone))
            .bind(3, facts.alphanumericSender ? 1 : 0)
            .bind(4, facts.replaceType)
            .bind(5, facts.udhiID16Bit ? 1 : 0);
        if (!update.run()) return false;
    }
    std::vector<std::int64_t> shownWith16Bit;
    auto kept = db.prepare("SELECT DISTINCT message, rawPdu FROM keptPart WHERE rawPdu IS NOT NULL");
    while (kept.step() == objectstore::Statement::Step::Row) {
        const std::optional<DecodedPdu> decoded = decodePdu(textFromColumn(kept, 1));
        if (decoded && factsOf(*decoded, true, {}).udhiID16Bit) shownWith16Bit.push_back(kept.integer(0));
    }
    auto mark = db.prepare("UPDATE message SET udhiID16Bit = 1 WHERE id = ?1");
    for (const std::int64_t id : shownWith16Bit) {
        mark.reset();
        mark.bind(1, id);
        if (!mark.run()) return false;
    }
    return true;
}

// A message that could not be read whole was stored without its sender by
// the earlier versions; the address its PDU begins with names it whenever it
// reads.
bool learnSendersOfUnreadableMessages(objectstore::Database& db) {
    std::map<std::int64_t, AddressInfo> learned;
    auto rows = db.prepare("SELECT id, rawPdu FROM message WHERE unreadable = 1 AND phone = '' AND rawPdu IS NOT NULL");
    while (rows.step() == objectstore::Statement::Step::Row)
        if (const std::optional<AddressInfo> sender = decodePduSender(textFromColumn(rows, 1)))
            learned.emplace(rows.integer(0), *sender);
    auto update = db.prepare("UPDATE message SET phone = ?2, alphanumericSender = ?3 WHERE id = ?1");
    for (const auto& [id, sender] : learned) {
        update.reset();
        update.bind(1, id)
            .bind(2, storedText(senderPhone(sender)))
            .bind(3, sender.type == kNumberTypeAlphanumeric ? 1 : 0);
        if (!update.run()) return false;
    }
    return true;
}

}  // namespace

bool createShortMessageTables(objectstore::Database& db, int fromVersion, std::string& error) {
    if ((fromVersion == 0 && !db.execute(kSchema)) || (fromVersion < 2 && !db.execute(kFragmentIndex)) ||
        (fromVersion < 3 && (!db.execute(kSenderKindColumn) || !db.execute(kVersion3))) ||
        (fromVersion < 4 && !db.execute(kVersion4)) ||
        (fromVersion > 0 && fromVersion < 4 &&
         (!learnFromKeptPdus(db) || !learnSendersOfUnreadableMessages(db)))) {
        error = db.lastError();
        return false;
    }
    return true;
}

std::int64_t storedDate(const QDateTime& date) {
    return date.isValid() ? date.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

QDateTime dateFromStore(std::int64_t milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

std::string storedText(const QString& text) { return text.toStdString(); }

QString textFromColumn(const objectstore::Statement& row, int column) {
    return QString::fromStdString(row.text(column).value_or(std::string()));
}

std::string recipientsAsJson(const QVariantList& recipients) {
    return QJsonDocument(QJsonArray::fromVariantList(recipients))
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

QVariantList recipientsFromJson(const QString& json) {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isArray() ? document.array().toVariantList() : QVariantList();
}

PNShortMessage messageFromRow(const objectstore::Statement& row) {
    PNShortMessage message;
    message.id = row.integer(0);
    message.date = dateFromStore(row.integer(1));
    message.text = textFromColumn(row, 2);
    message.phone = textFromColumn(row, 3);
    message.read = row.integer(4) != 0;
    message.status = static_cast<MessageStatus>(row.integer(5));
    message.deliveryNotification = row.integer(6) != 0;
    if (!row.isNull(7)) message.draftRecipients = recipientsFromJson(textFromColumn(row, 7));
    message.udhiID = static_cast<int>(row.integer(8));
    message.udhiPartNum = static_cast<int>(row.integer(9));
    message.udhiTotal = static_cast<int>(row.integer(10));
    message.unreadable = row.integer(11) != 0;
    message.rawPdu = textFromColumn(row, 12);
    message.alphanumericSender = row.integer(13) != 0;
    message.replaceType = static_cast<int>(row.integer(14));
    message.udhiID16Bit = row.integer(15) != 0;
    return message;
}

PNOutgoingPdu pduFromRow(const objectstore::Statement& row) {
    PNOutgoingPdu pdu;
    pdu.id = row.integer(0);
    pdu.message = row.integer(1);
    pdu.rawData = textFromColumn(row, 2);
    pdu.inDelivery = row.integer(3) != 0;
    pdu.date = dateFromStore(row.integer(4));
    pdu.retries = static_cast<int>(row.integer(5));
    return pdu;
}

}  // namespace pn::sms
