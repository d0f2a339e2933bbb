#include "PultaroApp/sms/store/ShortMessageSchema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <vector>

#include "PultaroApp/sms/codec/PduDecoder.h"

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

// The received messages and parts stored before the sender's kind was kept:
// the kept PDU tells it. A message without one that reads (a joined one)
// stays a number, as it was taken before.
bool markSendersThatGaveAName(objectstore::Database& db) {
    std::vector<std::int64_t> named;
    auto rows = db.prepare("SELECT id, rawPdu FROM message WHERE status IN (?1, ?2) AND rawPdu IS NOT NULL");
    rows.bind(1, static_cast<int>(MessageStatus::Fragment))
        .bind(2, static_cast<int>(MessageStatus::Received));
    while (rows.step() == objectstore::Statement::Step::Row) {
        const std::optional<DecodedPdu> decoded = decodePdu(textFromColumn(rows, 1));
        if (decoded && decoded->sender.type == kNumberTypeAlphanumeric) named.push_back(rows.integer(0));
    }
    auto mark = db.prepare("UPDATE message SET alphanumericSender = 1 WHERE id = ?1");
    for (const std::int64_t id : named) {
        mark.reset();
        mark.bind(1, id);
        if (!mark.run()) return false;
    }
    return true;
}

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

}  // namespace

bool createShortMessageTables(objectstore::Database& db, int fromVersion, std::string& error) {
    if ((fromVersion == 0 && !db.execute(kSchema)) || (fromVersion < 2 && !db.execute(kFragmentIndex)) ||
        (fromVersion < 3 && (!db.execute(kSenderKindColumn) || !db.execute(kVersion3))) ||
        (fromVersion > 0 && fromVersion < 3 && !markSendersThatGaveAName(db))) {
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
