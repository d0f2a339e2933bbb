#pragma once
// The tables of "sms.db" and the conversions between their rows and the
// stored messages and PDUs. Dates are kept as UTC milliseconds since the
// epoch; the draft recipients as JSON text.

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <string>

#include "PultaroApp/sms/store/PNShortMessage.h"
#include "platform/objectstore/Database.h"

namespace pn::sms {

inline constexpr int kShortMessageSchemaVersion = 4;

// Creates the tables of a new store (version 0), or brings an older one up
// to date (version 2 indexes the parts of long messages by their message;
// version 3 keeps whether a sender gave a name, a received message's replace
// type and the parts of a message shown incomplete; version 4 the kind of a
// part's reference, and drops PDUs whose message is gone), inside the
// caller's transaction; false with `error` set otherwise. What the messages
// already stored did not keep, or an earlier version read otherwise (a
// name's sender), is read from their kept PDUs, else from their columns.
bool createShortMessageTables(objectstore::Database& db, int fromVersion, std::string& error);

// The columns every message query selects, in the order messageFromRow reads them.
inline constexpr const char* kMessageColumns =
    "id, date, text, phone, read, status, deliveryNotification, draftRecipients, udhiID, udhiPartNum, "
    "udhiTotal, unreadable, rawPdu, alphanumericSender, replaceType, udhiID16Bit";
inline constexpr const char* kPduColumns = "id, message, rawData, inDelivery, date, retries";

PNShortMessage messageFromRow(const objectstore::Statement& row);
PNOutgoingPdu pduFromRow(const objectstore::Statement& row);

std::int64_t storedDate(const QDateTime& date);
QDateTime dateFromStore(std::int64_t milliseconds);
std::string storedText(const QString& text);
QString textFromColumn(const objectstore::Statement& row, int column);
std::string recipientsAsJson(const QVariantList& recipients);
// Anything but a JSON array (a damaged row) gives no recipients.
QVariantList recipientsFromJson(const QString& json);

}  // namespace pn::sms
