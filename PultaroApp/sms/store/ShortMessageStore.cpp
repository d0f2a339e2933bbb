/*
 * Keeps text messages, the PDUs still to be sent for them and a journal of received PDUs in one
 * SQLite file, which open() creates, upgrades or replaces when damaged. Parts of long messages
 * wait as rows of status Fragment until assembleMultipartMessages() sorts them into messages,
 * joins the complete ones, fills gaps in messages already shown and shows overdue ones incomplete.
 * Outgoing messages go the other way: a queued message gets its PDUs from createPDUs(), and the
 * removal or repeated failure of those PDUs moves the message to Sent or Failed. Once the store is
 * open, changes run inside transaction(), which nests and emits messagesChanged() at most once,
 * after the outermost commit. Helpers such as insert(), removeMessage() and updateStatus() open no
 * transaction and count on their caller's.
 */
#include "PultaroApp/sms/store/ShortMessageStore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/codec/LongMessageJoin.h"
#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/store/PartPlacementRules.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/SamePhone.h"
#include "PultaroApp/sms/store/ShortMessageSchema.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/SetAside.h"
#include "platform/objectstore/Transaction.h"

namespace pn::sms {

namespace {

using objectstore::Statement;

// The first failure takes `retries` from 0 to 1 and puts the PDU back in the queue; at the second,
// 1 + 1 < 2 is false and the whole message fails. pendingPdus() uses the same limit.
constexpr int kAttemptsPerPdu = 2;

QDateTime now() { return QDateTime::currentDateTimeUtc(); }

// The column list is fixed because messageFromRow() reads by position; `rest` is appended as it
// stands and brings its own numbered parameters.
std::string selectMessages(const char* rest) {
    return std::string("SELECT ") + kMessageColumns + " FROM message " + rest;
}
std::string selectPdus(const char* rest) {
    return std::string("SELECT ") + kPduColumns + " FROM pdu " + rest;
}

std::vector<PNShortMessage> readMessages(Statement& st) {
    std::vector<PNShortMessage> messages;
    while (st.step() == Statement::Step::Row) messages.push_back(messageFromRow(st));
    return messages;
}

// "?first, ?first+1, ..." for `count` values bound from `first` on.
std::string placeholders(int first, qsizetype count) {
    // placeholders(2, 3) gives "?2, ?3, ?4". A count of 0 gives an empty text, so callers with an
    // empty list return before building a query.
    std::string list;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) list += ", ";
        list += "?" + std::to_string(first + i);
    }
    return list;
}

// `statuses` bound from `first` on, as placeholders() numbers them.
void bindStatuses(Statement& st, int first, const QList<MessageStatus>& statuses) {
    for (qsizetype i = 0; i < statuses.size(); ++i) st.bind(first + int(i), static_cast<int>(statuses[i]));
}

std::vector<PNOutgoingPdu> readPdus(Statement& st) {
    std::vector<PNOutgoingPdu> pdus;
    while (st.step() == Statement::Step::Row) pdus.push_back(pduFromRow(st));
    return pdus;
}

// `descriptionKey` is looked up here and filled with the path, while `suggestion` must already be
// localized text, since one caller has to fill in a path of its own first.
Error storeError(int code, const QString& descriptionKey, const QString& path, const QString& suggestion) {
    const StringsTables& strings = StringsTables::shared();
    Error error{Error::kPultaroErrorDomain, code, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          fillLocalizedFormat(strings.localizedString(descriptionKey), {path}));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, suggestion);
    return error;
}

// Callers that do not want the error may pass null.
void report(Error* out, const Error& error) {
    if (out) *out = error;
}

// The fragments of one group: "phone = ?first AND ..." for bindGroup() to fill.
std::string groupCondition(int first) {
    // groupCondition(2) uses ?2 to ?6, which leaves ?1 for the status. The order of the five
    // values must stay the same here, in bindGroup() and in the columns groupFromRow() reads.
    const auto at = [&](int offset) { return "?" + std::to_string(first + offset); };
    return "phone = " + at(0) + " AND udhiID = " + at(1) + " AND udhiTotal = " + at(2) +
           " AND alphanumericSender = " + at(3) + " AND udhiID16Bit = " + at(4);
}

void bindGroup(Statement& st, int first, const FragmentGroup& group) {
    st.bind(first, storedText(group.phone))
        .bind(first + 1, group.reference)
        .bind(first + 2, group.total)
        .bind(first + 3, group.alphanumericSender ? 1 : 0)
        .bind(first + 4, group.sixteenBitReference ? 1 : 0);
}

// The columns phone, udhiID, udhiTotal, alphanumericSender, udhiID16Bit from `first` on.
FragmentGroup groupFromRow(const Statement& row, int first) {
    return {textFromColumn(row, first), static_cast<int>(row.integer(first + 1)),
            static_cast<int>(row.integer(first + 2)), row.integer(first + 3) != 0,
            row.integer(first + 4) != 0};
}

// A fragment as its kept PDU reads, for its user data to be joined with the
// others'; one kept without a PDU that reads (stored by an earlier version)
// joins by its text.
DecodedPdu decodedFragment(const PNShortMessage& fragment) {
    // Any kind but Deliver is treated like a PDU that does not read: only the stored text is used,
    // and the other fields keep their defaults.
    if (std::optional<DecodedPdu> decoded = decodePdu(fragment.rawPdu);
        decoded && decoded->kind == DecodedPdu::Kind::Deliver)
        return *decoded;
    DecodedPdu kept;
    kept.text = fragment.text;
    return kept;
}

// What tells the copies of a part apart.
PartContent contentOf(const PNShortMessage& fragment) {
    const DecodedPdu decoded = decodedFragment(fragment);
    // Without a data coding there is no user data to compare, so the stored text takes its place
    // under the alphabet -1. Two such copies are then equal exactly when their texts are.
    if (!decoded.dataCoding) return {-1, {}, fragment.text.toUtf8()};
    return {decoded.dataCoding->msgalphabet, decoded.shiftTables, decoded.userData};
}

struct JoinedParts {
    QString text;
    QDateTime date;  // the first part's that came
};

// The parts of one message: runs of consecutive parts joined on their user
// data, a notice standing where parts are missing.
JoinedParts joinedPartsText(const std::map<int, const PNShortMessage*>& parts, int total) {
    // With parts 1, 2 and 5 of 5, parts 1 and 2 form one run, parts 3 and 4 give a single notice
    // and part 5 a second run: three segments, joined by spaces.
    const StringsTables& strings = StringsTables::shared();
    const QString missing = strings.localizedString(QStringLiteral("sms.message.part.missing"));
    QStringList segments;
    std::vector<DecodedPdu> consecutive;
    std::optional<DecodedPdu> firstCame;
    // A run ends at a gap or after the last part. Only neighbours may be joined as user data,
    // because what follows a gap does not continue what came before it. Clearing the list lets the
    // next run start empty, and an empty run adds no segment.
    auto endRun = [&] {
        if (!consecutive.empty()) segments << receivedText(joinedParts(consecutive), strings);
        consecutive.clear();
    };
    for (int part = 1; part <= total; ++part) {
        const auto found = parts.find(part);
        if (found == parts.end()) {
            endRun();
            // Neighbouring missing parts share one notice: at part 4 of the example the last
            // segment is already the notice, so no second one is added.
            if (segments.isEmpty() || segments.last() != missing) segments << missing;
            continue;
        }
        DecodedPdu decoded = decodedFragment(*found->second);
        decoded.timeStamp = found->second->date;
        if (!firstCame) firstCame = decoded;
        consecutive.push_back(std::move(decoded));
    }
    endRun();
    return {segments.join(u' '), firstCame ? receivedDate(*firstCame, firstCame->timeStamp) : now()};
}

}  // namespace

// Parts belong together only when all five values agree. A sender named "333" is not the number
// 333, and the 8-bit reference 5 is not the 16-bit reference 5.
FragmentGroup fragmentGroupOf(const PNShortMessage& message) {
    return {message.phone, message.udhiID, message.udhiTotal, message.alphanumericSender,
            message.udhiID16Bit};
}

// ---- Opening ----

std::unique_ptr<ShortMessageStore> ShortMessageStore::open(const QString& path, Error* error) {
    // The steps depend on their order: the file is opened (or set aside and begun anew), its
    // version checked, its tables brought up to date, and only then are the PDUs touched, since
    // that table exists only from there on. Each failure reports an error and returns null.
    const StringsTables& strings = StringsTables::shared();
    const std::string file = path.toStdString();
    // A store in memory has no folder to create and no file to set aside.
    const bool inMemory = file == objectstore::kInMemoryPath;
    if (!inMemory) QDir().mkpath(QFileInfo(path).absolutePath());
    auto opened = objectstore::Database::open(file);
    std::optional<Error> setAside;
    if (!opened.database && opened.damaged && !inMemory) {
        // A damaged store would stay unusable at every start: it goes aside
        // with its journals, for whoever can mend it, and a new one begins.
        LC_LOG_ERROR("SMS store %s damaged: %s", file.c_str(), opened.error.c_str());
        // SQLite finds these companions by the file's name. Left behind, they would lie beside the
        // new store, and the damaged file would lack whatever they still hold.
        const auto aside = atomicfile::setAsideWithCompanions(file, "damaged", {"-wal", "-shm", "-journal"});
        // No new store is begun over a damaged one that could not be moved: the file stays where
        // it is.
        if (!aside) {
            LC_LOG_ERROR("SMS store not set aside: %s", aside.message.c_str());
            report(error,
                   storeError(kUnavailableErrorCode, QStringLiteral("sms.store.error.not.a.store"), path,
                              strings.localizedString(QStringLiteral("sms.store.error.not.a.store.msg"))));
            return nullptr;
        }
        const QString asidePath = QString::fromStdString(aside.path);
        // Held back until the new store has opened and is ready; if that fails, the caller gets
        // the "not opened" error instead of this one.
        setAside = storeError(
            kSetAsideErrorCode, QStringLiteral("sms.store.error.set.aside"), path,
            fillLocalizedFormat(strings.localizedString(QStringLiteral("sms.store.error.set.aside.msg")),
                                {asidePath}));
        opened = objectstore::Database::open(file);
    }
    if (!opened.database) {
        LC_LOG_ERROR("SMS store %s not opened: %s", file.c_str(), opened.error.c_str());
        report(error, storeError(kUnavailableErrorCode, QStringLiteral("sms.store.error.not.opened"), path,
                                 strings.localizedString(QStringLiteral("sms.store.error.not.opened.msg"))));
        return nullptr;
    }
    objectstore::Database& db = *opened.database;
    const int version = db.userVersion();
    // Tables of a later version may have columns and rules this code does not know, so such a
    // store is refused before anything is written to it.
    if (version > kShortMessageSchemaVersion) {
        LC_LOG_ERROR("SMS store %s has version %d, newer than %d", file.c_str(), version,
                     kShortMessageSchemaVersion);
        report(error, storeError(kUnavailableErrorCode, QStringLiteral("sms.store.error.newer"), path,
                                 strings.localizedString(QStringLiteral("sms.store.error.newer.msg"))));
        return nullptr;
    }
    // A version below 0 also leaves `ready` false, but skips the upgrade, so open() ends with the
    // "not opened" error without touching the tables.
    bool ready = version == kShortMessageSchemaVersion;
    if (version >= 0 && !ready) {
        objectstore::Transaction tx(db);
        std::string schemaError;
        // The tables and their version number are committed together. An upgrade cut short leaves
        // the old number, and the next start runs it again from there; with the number written
        // separately, a half-upgraded store could pass for a current one.
        ready = tx.active() && createShortMessageTables(db, version, schemaError) &&
                db.setUserVersion(kShortMessageSchemaVersion) && tx.commit();
        if (!ready)
            LC_LOG_ERROR("SMS store %s: no tables: %s", file.c_str(), (schemaError + db.lastError()).c_str());
    }
    // PDUs handed to the modem by a run that ended before the answer came go
    // back to the queue: their attempt never finished.
    if (ready) ready = db.prepare("UPDATE pdu SET inDelivery = 0 WHERE inDelivery != 0").run();
    if (!ready) {
        report(error, storeError(kUnavailableErrorCode, QStringLiteral("sms.store.error.not.opened"), path,
                                 strings.localizedString(QStringLiteral("sms.store.error.not.opened.msg"))));
        return nullptr;
    }
    // Here an error comes along with a usable store, so a caller must look at the returned pointer
    // to learn whether opening failed, not at the error alone.
    if (setAside) report(error, *setAside);
    return std::unique_ptr<ShortMessageStore>(new ShortMessageStore(std::move(opened.database)));
}

ShortMessageStore::ShortMessageStore(std::unique_ptr<objectstore::Database> database)
    : database_(std::move(database)) {}

ShortMessageStore::~ShortMessageStore() = default;

QString ShortMessageStore::lastError() const { return QString::fromStdString(database_->lastError()); }

// ---- Transactions ----

bool ShortMessageStore::transaction(const std::function<bool()>& body) {
    // The outermost call opens the real transaction and nested ones a savepoint, told apart by
    // `transactionDepth_`. Methods can thus call one another, as increaseErrorCountInPdu() calls
    // deletePDUs(), whether or not a transaction is open.
    objectstore::Database& db = *database_;
    if (transactionDepth_ > 0) {
        // A nested body that fails undoes its own changes only.
        if (!db.execute("SAVEPOINT nested")) return false;
        ++transactionDepth_;
        const bool ok = body();
        --transactionDepth_;
        if (!ok) db.execute("ROLLBACK TO nested");
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE is needed after
        // a failure as well as after a success.
        db.execute("RELEASE nested");
        return ok;
    }
    objectstore::Transaction tx(db);
    if (!tx.active()) return false;
    // Starts clean, so that the signal at the end speaks only for changes made by this body.
    changed_ = false;
    ++transactionDepth_;
    const bool ok = body();
    --transactionDepth_;
    const bool committed = ok && tx.commit();
    if (!committed) tx.rollback();
    // The flag is copied and cleared, and the depth already back at its old value, before the
    // signal goes out: a slot called directly may start a transaction of its own, which must count
    // as an outermost one. Rolled-back changes are not announced.
    const bool changed = committed && changed_;
    changed_ = false;
    if (changed) emit messagesChanged();
    return committed;
}

// For statements whose effect listeners should hear of; it counts as a change even when no row
// matched. The journal of received PDUs and the expiry of kept parts call st.run() directly and so
// cause no signal.
bool ShortMessageStore::run(Statement& st) {
    if (!st.run()) return false;
    changed_ = true;
    return true;
}

std::optional<PNShortMessage> ShortMessageStore::insert(PNShortMessage message) {
    auto st = database_->prepare(
        "INSERT INTO message (date, text, phone, read, status, deliveryNotification, draftRecipients, "
        "udhiID, udhiPartNum, udhiTotal, unreadable, rawPdu, alphanumericSender, replaceType, udhiID16Bit) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    // Cleaned in the message itself and not just in the bound value, so that the message returned
    // carries the same phone as its row. Groups of parts are matched by exact phone.
    message.phone = phoneWithoutBlanks(message.phone);
    // Stored as it will be read back: to the millisecond, in UTC.
    message.date = dateFromStore(storedDate(message.date));
    st.bind(1, storedDate(message.date))
        .bind(2, storedText(message.text))
        .bind(3, storedText(message.phone))
        .bind(4, message.read ? 1 : 0)
        .bind(5, static_cast<int>(message.status))
        .bind(6, message.deliveryNotification ? 1 : 0);
    // Only a draft has recipients to keep. NULL tells "no draft" from a draft with an empty list,
    // which is stored as an empty JSON array.
    if (message.status == MessageStatus::Draft)
        st.bind(7, recipientsAsJson(message.draftRecipients));
    else
        st.bindNull(7);
    st.bind(8, message.udhiID).bind(9, message.udhiPartNum).bind(10, message.udhiTotal);
    st.bind(11, message.unreadable ? 1 : 0);
    // NULL and not an empty text, so that queries testing "rawPdu IS NOT NULL" find just the rows
    // that have a PDU.
    if (message.rawPdu.isEmpty())
        st.bindNull(12);
    else
        st.bind(12, storedText(message.rawPdu));
    st.bind(13, message.alphanumericSender ? 1 : 0);
    st.bind(14, message.replaceType);
    st.bind(15, message.udhiID16Bit ? 1 : 0);
    if (!run(st)) return std::nullopt;
    // SQLite reports the latest insert of the connection, so the id has to be read before any
    // other row is inserted.
    message.id = database_->lastInsertRowId();
    return message;
}

std::optional<PNShortMessage> ShortMessageStore::insertInTransaction(const PNShortMessage& message) {
    std::optional<PNShortMessage> stored;
    const bool committed = transaction([&] {
        stored = insert(message);
        return stored.has_value();
    });
    // `stored` is already set when the commit fails, so it may be returned only if the commit
    // succeeded.
    return committed ? stored : std::nullopt;
}

// ---- Received messages ----

std::optional<PNShortMessage> ShortMessageStore::insertReceived(const DecodedPdu& decoded,
                                                                const QString& rawPdu, const QDateTime& arrived) {
    PNShortMessage message = receivedMessage(decoded, rawPdu, now(), StringsTables::shared());
    // A part waits dated by its arrival, which bounds the wait; the whole
    // message takes the first part's own date when it is joined.
    if (message.status == MessageStatus::Fragment) message.date = arrived.isValid() ? arrived : now();
    std::optional<PNShortMessage> stored;
    // Rolled back (the earlier message not replaced), the message is not stored.
    const bool committed = transaction([&] {
        stored = insert(message);
        // The new row goes in first because replaceEarlier() needs its id to spare it from the
        // removal.
        return stored && replaceEarlier(*stored);
    });
    return committed ? stored : std::nullopt;
}

// Used when senders are compared in replaceEarlier(). Phones already stored are not rewritten, so
// a new code applies from the next comparison on.
void ShortMessageStore::setCountryCode(QString countryCode) { countryCode_ = std::move(countryCode); }

// Removes the received messages of the same sender and the same replace type. A waiting part
// passes through untouched, since the replacement happens when joinFragments() stores the whole
// message. True also means there was nothing to replace; false must make the caller roll back, or
// only some of the earlier messages would be gone.
bool ShortMessageStore::replaceEarlier(const PNShortMessage& newer) {
    if (newer.replaceType == 0 || newer.status != MessageStatus::Received) return true;
    // Compared here and not in SQL, because one sender may be stored in several spellings: with
    // country code 52, "+52 1 55 1234 5678" and "5512345678" both come down to 5512345678.
    const QString sender = nationalDigits(newer.phone, countryCode_);
    if (sender.isEmpty()) return true;
    // A sender that gave a name is another sender than the number it spells.
    auto st = database_->prepare("SELECT id, phone FROM message WHERE replaceType = ?1 AND status = ?2 AND id != ?3"
                                 " AND alphanumericSender = ?4");
    st.bind(1, newer.replaceType).bind(2, static_cast<int>(MessageStatus::Received)).bind(3, newer.id);
    st.bind(4, newer.alphanumericSender ? 1 : 0);
    // The ids are collected first and the rows deleted after the loop, so that the query does not
    // walk over a table being changed under it.
    std::vector<MessageId> replaced;
    while (st.step() == Statement::Step::Row) {
        if (nationalDigits(textFromColumn(st, 1), countryCode_) == sender) replaced.push_back(st.integer(0));
    }
    for (MessageId id : replaced) {
        if (!removeMessage(id)) return false;
    }
    if (!replaced.empty())
        LC_LOG_INFO("SMS: a message of replace type 0x%02X took the place of %d earlier one(s)", newer.replaceType,
                    static_cast<int>(replaced.size()));
    return true;
}

std::optional<PNShortMessage> ShortMessageStore::insertUnreadable(const QString& rawPdu) {
    return insertInTransaction(unreadableMessage(rawPdu, now(), StringsTables::shared()));
}

// The order keeps the parts of one group side by side, by part number, with copies of a part in
// the order they were stored.
std::vector<PNShortMessage> ShortMessageStore::incompleteMessages() const {
    auto st =
        database_->prepare(selectMessages("WHERE status = ?1 ORDER BY phone, alphanumericSender, "
                                          "udhiID16Bit, udhiID, udhiTotal, udhiPartNum, id"));
    st.bind(1, static_cast<int>(MessageStatus::Fragment));
    return readMessages(st);
}

// Turns the parts of one message into a single received message. It returns nothing, and leaves
// the parts waiting, when the list is empty, when the parts are of different groups, when two
// copies of a part differ, when parts are missing and `missingAllowed` is false, or when the
// transaction fails.
std::optional<PNShortMessage> ShortMessageStore::joinFragments(const std::vector<PNShortMessage>& fragments,
                                                               bool missingAllowed) {
    if (fragments.empty() || fragments.front().udhiTotal < 1) return std::nullopt;
    const PNShortMessage& first = fragments.front();
    const FragmentGroup group = fragmentGroupOf(first);
    PartsByNumber parts;
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        const PNShortMessage& fragment = fragments[i];
        if (fragmentGroupOf(fragment) != group) {
            LC_LOG_WARN("Invalid Fragment ID (%d!=%d) Count (%d != %d)  Part (%d != %d)", fragment.udhiID,
                        first.udhiID, fragment.udhiTotal, first.udhiTotal, fragment.udhiPartNum,
                        static_cast<int>(i + 1));
            return std::nullopt;
        }
        // A copy of a part counts once; a different part never takes its place.
        const auto [held, added] = parts.try_emplace(fragment.udhiPartNum, &fragment);
        if (!added && contentOf(*held->second) != contentOf(fragment)) {
            LC_LOG_WARN("Part %d of %d came twice with different content: not joined", fragment.udhiPartNum,
                        first.udhiTotal);
            return std::nullopt;
        }
    }
    // The map counts different part numbers, not rows: parts 1, 2 and 2 of 3 are three rows but
    // two parts, so the message still waits.
    if (!missingAllowed && int(parts.size()) < first.udhiTotal) return std::nullopt;  // the fragments stay

    // At least one fragment was given, so the map is not empty here.
    const PNShortMessage& lowest = *parts.begin()->second;
    PNShortMessage joined;
    joined.status = MessageStatus::Received;
    joined.read = false;
    joined.phone = lowest.phone;
    joined.alphanumericSender = lowest.alphanumericSender;
    // The group it was joined from, so that whoever is told of it knows which parts made it.
    joined.udhiID = lowest.udhiID;
    joined.udhiTotal = lowest.udhiTotal;
    joined.udhiID16Bit = lowest.udhiID16Bit;
    joined.replaceType = lowest.replaceType;
    const JoinedParts whole = joinedPartsText(parts, first.udhiTotal);
    joined.text = whole.text;
    joined.date = whole.date;
    const bool incomplete = int(parts.size()) < first.udhiTotal;

    std::optional<PNShortMessage> stored;
    const bool committed = transaction([&] {
        // This deletes rows only. The fragments in memory stay, so keepParts() can still read them
        // through `parts` once the new message has an id.
        if (!removeFragments(fragments)) return false;
        stored = insert(joined);
        // It keeps its parts for a while: a part that comes late fills its
        // gap, and a copy the centre sends again is known for one.
        return stored && keepParts(stored->id, parts) && replaceEarlier(*stored);
    });
    if (!committed) return std::nullopt;
    LC_LOG_INFO("Assembled with phone %s  text of %d characters%s", qUtf8Printable(stored->phone),
                static_cast<int>(stored->text.size()), incomplete ? ", incomplete" : "");
    return stored;
}

// Needs an open transaction: when a later fragment turns out to be gone, the ones already deleted
// come back only through the caller's rollback.
bool ShortMessageStore::removeFragments(const std::vector<PNShortMessage>& fragments) {
    auto remove = database_->prepare("DELETE FROM message WHERE id = ?1 AND status = ?2");
    for (const PNShortMessage& fragment : fragments) {
        remove.reset();
        remove.bind(1, fragment.id).bind(2, static_cast<int>(MessageStatus::Fragment));
        // A fragment no longer stored was joined already: nothing is joined twice.
        if (!run(remove) || database_->changes() != 1) return false;
    }
    return true;
}

// Takes a map, so each part number gives one row and copies are not kept. The stored date is the
// part's arrival, from which placeWaitingParts() and dropExpiredKeptParts() count the window for
// late parts.
bool ShortMessageStore::keepParts(MessageId message, const PartsByNumber& parts) {
    auto keep = database_->prepare(
        "INSERT INTO keptPart (message, part, date, text, rawPdu) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& [number, part] : parts) {
        keep.reset();
        keep.bind(1, message).bind(2, number).bind(3, storedDate(part->date)).bind(4, storedText(part->text));
        if (part->rawPdu.isEmpty())
            keep.bindNull(5);
        else
            keep.bind(5, storedText(part->rawPdu));
        if (!run(keep)) return false;
    }
    return true;
}

// Rebuilds the parts as waiting ones: what the keptPart table does not hold, such as phone and
// reference, is taken from the shown message. Their `id` is not set, as they are no rows of the
// message table, so they must not be given to removeFragments().
std::vector<PNShortMessage> ShortMessageStore::keptParts(const PNShortMessage& shown) const {
    auto st = database_->prepare("SELECT part, date, text, rawPdu FROM keptPart WHERE message = ?1 ORDER BY id");
    st.bind(1, shown.id);
    std::vector<PNShortMessage> parts;
    while (st.step() == Statement::Step::Row) {
        PNShortMessage part;
        part.status = MessageStatus::Fragment;
        part.phone = shown.phone;
        part.alphanumericSender = shown.alphanumericSender;
        part.udhiID = shown.udhiID;
        part.udhiTotal = shown.udhiTotal;
        part.udhiID16Bit = shown.udhiID16Bit;
        part.udhiPartNum = static_cast<int>(st.integer(0));
        part.date = dateFromStore(st.integer(1));
        part.text = textFromColumn(st, 2);
        part.rawPdu = textFromColumn(st, 3);
        parts.push_back(std::move(part));
    }
    return parts;
}

// Only messages that still have kept parts can take a late one; a message that came whole in one
// PDU never had any, and the others drop out when theirs expire. They are listed by the arrival of
// their first part, then by id.
std::vector<PNShortMessage> ShortMessageStore::recentlyJoined(const FragmentGroup& group) const {
    auto st = database_->prepare(
        selectMessages(("WHERE status = ?1 AND " + groupCondition(2) +
                        " AND EXISTS (SELECT 1 FROM keptPart WHERE keptPart.message = message.id)"
                        " ORDER BY (SELECT MIN(date) FROM keptPart WHERE keptPart.message = message.id), id")
                           .c_str()));
    st.bind(1, static_cast<int>(MessageStatus::Received));
    bindGroup(st, 2, group);
    return readMessages(st);
}

ShortMessageStore::PlacedParts ShortMessageStore::placeWaitingParts(const FragmentGroup& group,
                                                                    std::vector<PNShortMessage> shown) const {
    // Only reads and sorts: it decides which message each waiting part belongs to and leaves the
    // changes to fillShownMessage() and joinFragments(). One group can hold several messages,
    // because senders use references again.
    auto st = database_->prepare(
        selectMessages(("WHERE status = ?1 AND " + groupCondition(2) + " ORDER BY id").c_str()));
    st.bind(1, static_cast<int>(MessageStatus::Fragment));
    bindGroup(st, 2, group);
    const std::vector<PNShortMessage> waiting = readMessages(st);
    PlacedParts placed;
    if (waiting.empty()) return placed;

    std::vector<ShownParts> shownParts;
    for (PNShortMessage& message : shown) {
        ShownParts parts;
        // Starts at the largest value so that any real date is smaller; messages from
        // recentlyJoined() have at least one kept part, which replaces it.
        qint64 firstArrival = std::numeric_limits<qint64>::max();
        for (const PNShortMessage& part : keptParts(message)) {
            parts.parts[part.udhiPartNum] = contentOf(part);
            firstArrival = std::min(firstArrival, part.date.toMSecsSinceEpoch());
        }
        // A part coming later than this is a new message's that reuses the reference.
        parts.openUntil = dateFromStore(firstArrival).addSecs(std::chrono::seconds(kLatePartWindow).count());
        shownParts.push_back(std::move(parts));
        // Moved only after its kept parts were read. Both lists grow together, so a placement's
        // index means the same message in `shownParts` and in `placed.shown`.
        placed.shown.push_back({std::move(message), {}, {}});
    }
    std::vector<WaitingPart> parts;
    for (const PNShortMessage& part : waiting)
        parts.push_back({part.udhiPartNum, contentOf(part), part.date});
    // The placements come back in the order of the waiting parts: placements[i] is for waiting[i].
    const std::vector<PartPlacement> placements = placeParts(std::move(shownParts), parts);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const PartPlacement& placement = placements[i];
        // The index counts in one of two lists: the shown messages, or the waiting ones, which are
        // numbered apart from them.
        if (placement.intoShown) {
            ShownGap& gap = placed.shown[placement.message];
            (placement.repeat ? gap.copies : gap.late).push_back(waiting[i]);
            continue;
        }
        // The waiting list grows as indexes appear: index 2 with one entry so far makes it three
        // long. `repeat` then tells a further copy from the part that counts.
        if (placement.message >= int(placed.waiting.size())) placed.waiting.resize(placement.message + 1);
        WaitingMessage& message = placed.waiting[placement.message];
        (placement.repeat ? message.copies : message.parts).push_back(waiting[i]);
    }
    return placed;
}

// Adds late parts to a message already shown and returns it as now stored. Nothing is returned
// when no text changed, so that a mere repeat is not announced as a new message.
std::optional<PNShortMessage> ShortMessageStore::fillShownMessage(const ShownGap& gap) {
    if (gap.late.empty()) {
        // The centre sent again a part the message has: nothing to fill.
        if (!gap.copies.empty()) transaction([&] { return removeFragments(gap.copies); });
        return std::nullopt;
    }
    const PNShortMessage& message = gap.shown;
    // Held in a variable because `parts` points into it until the text is joined.
    const std::vector<PNShortMessage> kept = keptParts(message);
    PartsByNumber parts;
    for (const PNShortMessage& part : kept) parts[part.udhiPartNum] = &part;
    PartsByNumber lateParts;
    for (const PNShortMessage& part : gap.late) lateParts[part.udhiPartNum] = &part;
    // insert() leaves existing keys alone: should a late part bear the number of a kept one, the
    // kept one stays.
    parts.insert(lateParts.begin(), lateParts.end());
    const JoinedParts whole = joinedPartsText(parts, message.udhiTotal);
    const bool filled = transaction([&] {
        // The text has changed, so the message counts as unread again even if it was opened while
        // incomplete.
        auto fill = database_->prepare("UPDATE message SET text = ?1, date = ?2, read = 0 WHERE id = ?3");
        fill.bind(1, storedText(whole.text)).bind(2, storedDate(whole.date)).bind(3, message.id);
        // All four steps hold or none does. Only the late parts are added to the kept ones, since
        // the others are there already.
        return removeFragments(gap.late) && removeFragments(gap.copies) && run(fill) &&
               keepParts(message.id, lateParts);
    });
    if (!filled) return std::nullopt;
    LC_LOG_INFO("A late part filled the message from %s: %d of %d parts", qUtf8Printable(message.phone),
                static_cast<int>(parts.size()), message.udhiTotal);
    // Read again so that text, date and read mark are the stored ones. `this->` is needed because
    // the local `message` hides the method.
    return this->message(message.id);
}

bool ShortMessageStore::removeKeptParts(MessageId message) {
    auto st = database_->prepare("DELETE FROM keptPart WHERE message = ?1");
    st.bind(1, message);
    return run(st);
}

bool ShortMessageStore::dropExpiredKeptParts(const QDateTime& now) {
    // Uses the same window as placeWaitingParts(). The parts of a message expire together, by the
    // oldest one's arrival; dropping them singly would leave a partial set, and a repeat of a
    // dropped part would be taken for a late one.
    const QDateTime cutoff = now.addSecs(-std::chrono::seconds(kLatePartWindow).count());
    return transaction([&] {
        // Kept parts are not shown: their going changes no message.
        auto st = database_->prepare(
            "DELETE FROM keptPart WHERE message IN "
            "(SELECT message FROM keptPart GROUP BY message HAVING MIN(date) < ?1)");
        st.bind(1, storedDate(cutoff));
        return st.run();
    });
}

std::vector<std::vector<PNShortMessage>> ShortMessageStore::overdueMessages(
    const std::vector<FragmentGroup>& touched, const QDateTime& now) const {
    // A message is overdue for one of two reasons: its first part has waited as long as
    // kFragmentWaitLimit, or its sender has more than kMaxWaitingMessagesPerSender messages
    // waiting. The first test covers every group, the second only the senders of the touched
    // groups.
    std::vector<std::vector<PNShortMessage>> overdue;
    // Both tests can find the same message. They build it through the same placement, so its first
    // part's id is enough to know it again.
    auto add = [&](std::vector<PNShortMessage> message) {
        const bool known = std::any_of(overdue.begin(), overdue.end(), [&](const auto& listed) {
            return listed.front().id == message.front().id;
        });
        if (!known) overdue.push_back(std::move(message));
    };
    const auto firstArrival = [](const std::vector<PNShortMessage>& message) {
        return std::min_element(message.begin(), message.end(),
                                [](const auto& a, const auto& b) {
                                    return std::tie(a.date, a.id) < std::tie(b.date, b.id);
                                })
            ->date;
    };
    // Shown incomplete, a message is joined from its parts with their copies, which go with them.
    const auto withCopies = [](WaitingMessage message) {
        message.parts.insert(message.parts.end(), message.copies.begin(), message.copies.end());
        return std::move(message.parts);
    };
    const QDateTime cutoff = now.addSecs(-std::chrono::seconds(kFragmentWaitLimit).count());
    // Finds groups with at least one part old enough. The query cannot tell apart two messages
    // that share a reference, so each is tested by itself in the loop.
    auto old = database_->prepare(
        "SELECT phone, udhiID, udhiTotal, alphanumericSender, udhiID16Bit FROM message WHERE status = ?1 AND "
        "date <= ?2 GROUP BY phone, udhiID, udhiTotal, alphanumericSender, udhiID16Bit ORDER BY MIN(date)");
    old.bind(1, static_cast<int>(MessageStatus::Fragment)).bind(2, storedDate(cutoff));
    while (old.step() == Statement::Step::Row) {
        // Given no shown messages, the placement just splits the group into the messages waiting
        // in it.
        for (WaitingMessage& message : placeWaitingParts(groupFromRow(old, 0), {}).waiting) {
            if (firstArrival(message.parts) <= cutoff) add(withCopies(std::move(message)));
        }
    }

    // A sender: its phone, and whether it gave a name.
    std::vector<std::pair<QString, bool>> senders;
    // Several touched groups may have one sender, whose messages are to be counted once.
    for (const FragmentGroup& group : touched) {
        const std::pair sender{group.phone, group.alphanumericSender};
        if (std::find(senders.begin(), senders.end(), sender) == senders.end()) senders.push_back(sender);
    }
    auto groups = database_->prepare(
        "SELECT DISTINCT phone, udhiID, udhiTotal, alphanumericSender, udhiID16Bit FROM message "
        "WHERE status = ?1 AND phone = ?2 AND alphanumericSender = ?3");
    for (const auto& [phone, gaveAName] : senders) {
        groups.reset();
        groups.bind(1, static_cast<int>(MessageStatus::Fragment))
            .bind(2, storedText(phone))
            .bind(3, gaveAName ? 1 : 0);
        std::vector<std::vector<PNShortMessage>> waiting;
        while (groups.step() == Statement::Step::Row) {
            for (WaitingMessage& message : placeWaitingParts(groupFromRow(groups, 0), {}).waiting)
                waiting.push_back(withCopies(std::move(message)));
        }
        // Oldest first, with the id deciding between equal dates, so that the messages beyond the
        // limit are the ones that have waited longest.
        std::sort(waiting.begin(), waiting.end(), [&](const auto& a, const auto& b) {
            return std::pair(firstArrival(a), a.front().id) < std::pair(firstArrival(b), b.front().id);
        });
        // Takes the oldest ones above the limit: if it were 3, five waiting messages would give i
        // = 0 and 1. The limit is added to `i` and not subtracted from the size, which is unsigned
        // and would wrap around with fewer messages than the limit.
        for (std::size_t i = 0; i + kMaxWaitingMessagesPerSender < waiting.size(); ++i)
            add(std::move(waiting[i]));
    }
    return overdue;
}

std::vector<PNShortMessage> ShortMessageStore::assembleMultipartMessages(const std::vector<FragmentGroup>& touched,
                                                                         const QDateTime& now) {
    // Collects each message that was joined, filled or shown incomplete. Every one is changed in a
    // transaction of its own, so a failure with one does not undo the others.
    std::vector<PNShortMessage> assembled;
    for (const FragmentGroup& group : touched) {
        // Shown messages are looked at before the waiting ones are joined, so that a late part
        // goes into its gap and does not start a message of its own.
        PlacedParts placed = placeWaitingParts(group, recentlyJoined(group));
        for (const ShownGap& gap : placed.shown) {
            if (auto filled = fillShownMessage(gap)) assembled.push_back(*filled);
        }
        for (const WaitingMessage& message : placed.waiting) {
            // The centre sent a part again: it waits once.
            if (!message.copies.empty() && !transaction([&] { return removeFragments(message.copies); }))
                LC_LOG_WARN("SMS: copies of a waiting part not dropped: %s", qUtf8Printable(lastError()));
            if (auto joined = joinFragments(message.parts, false)) assembled.push_back(*joined);
        }
    }
    // Runs after the loop, when the complete messages have left the table, so that only those
    // still lacking parts are shown with gaps.
    for (const std::vector<PNShortMessage>& message : overdueMessages(touched, now)) {
        if (auto shown = joinFragments(message, true)) assembled.push_back(*shown);
    }
    // Comes last, so that parts which arrived in time have met the kept parts of their message. A
    // failure here is only logged; the next call tries again.
    if (!dropExpiredKeptParts(now))
        LC_LOG_WARN("SMS: expired kept parts not dropped: %s", qUtf8Printable(lastError()));
    return assembled;
}

// ---- The journal of received PDUs ----

bool ShortMessageStore::wasReceived(const QString& rawPdu) const {
    auto st = database_->prepare("SELECT 1 FROM receivedPdu WHERE rawPdu = ?1");
    // The journal holds PDUs in upper case. Reading and writing both convert, so the same PDU in
    // lower-case hexadecimal is recognised.
    st.bind(1, storedText(rawPdu.toUpper()));
    return st.step() == Statement::Step::Row;
}

bool ShortMessageStore::rememberReceived(const QString& rawPdu) {
    return transaction([&] {
        // The PDU is the table's primary key; OR IGNORE makes remembering it a second time a
        // success that changes nothing.
        auto st = database_->prepare("INSERT OR IGNORE INTO receivedPdu (rawPdu) VALUES (?1)");
        st.bind(1, storedText(rawPdu.toUpper()));
        return st.run();
    });
}

bool ShortMessageStore::forgetReceivedPdusExcept(const QStringList& stillOnSim) {
    // Leaves in the journal just the PDUs that are still on the SIM; an empty list empties it. The
    // given PDUs are put in upper case to match the stored form.
    std::set<std::string> kept;
    for (const QString& raw : stillOnSim) kept.insert(storedText(raw.toUpper()));
    return transaction([&] {
        // Collected first and deleted after the query has ended, as in replaceEarlier().
        std::vector<std::string> gone;
        auto rows = database_->prepare("SELECT rawPdu FROM receivedPdu");
        while (rows.step() == Statement::Step::Row) {
            std::string raw = rows.text(0).value_or(std::string());
            if (!kept.contains(raw)) gone.push_back(std::move(raw));
        }
        for (const std::string& raw : gone) {
            auto st = database_->prepare("DELETE FROM receivedPdu WHERE rawPdu = ?1");
            st.bind(1, raw);
            if (!st.run()) return false;
        }
        return true;
    });
}

// ---- Outgoing messages and drafts ----

std::optional<PNShortMessage> ShortMessageStore::createOutgoingMessage(const QString& phone,
                                                                       const QString& text,
                                                                       bool deliveryNotification) {
    PNShortMessage message;
    message.date = now();
    message.text = text;
    message.phone = phone;
    message.read = true;
    // Queued before it has any PDUs: createPDUs() adds them later, and pendingMessages() lists the
    // message until its status changes.
    message.status = MessageStatus::Queued;
    message.deliveryNotification = deliveryNotification;
    return insertInTransaction(message);
}

std::optional<PNShortMessage> ShortMessageStore::createDraftMessage(const QVariantList& recipients,
                                                                    const QString& text,
                                                                    bool deliveryNotification) {
    PNShortMessage message;
    message.date = now();
    message.text = text;
    message.read = true;
    message.status = MessageStatus::Draft;
    message.deliveryNotification = deliveryNotification;
    // A draft's addressees are only here: `phone` stays empty, and an empty phone is left out of
    // the conversation queries.
    message.draftRecipients = recipients;
    return insertInTransaction(message);
}

bool ShortMessageStore::updateDraft(MessageId id, const QVariantList& recipients, const QString& text,
                                    bool deliveryNotification) {
    return transaction([&] {
        auto st = database_->prepare(
            "UPDATE message SET draftRecipients = ?1, text = ?2, deliveryNotification = ?3, date = ?4 "
            "WHERE id = ?5 AND status = ?6");
        st.bind(1, recipientsAsJson(recipients))
            .bind(2, storedText(text))
            .bind(3, deliveryNotification ? 1 : 0)
            .bind(4, storedDate(now()))
            .bind(5, id)
            .bind(6, static_cast<int>(MessageStatus::Draft));
        // The status in the condition guards a message that is no longer a draft: no row matches,
        // changes() is 0 and the caller gets false. SQLite counts matched rows, so saving an
        // unchanged draft still succeeds.
        return run(st) && database_->changes() == 1;
    });
}

// Should several messages be marked as being sent, the oldest is given.
std::optional<PNShortMessage> ShortMessageStore::activeMessage() const {
    auto st = database_->prepare(selectMessages("WHERE status = ?1 ORDER BY date, id LIMIT 1"));
    st.bind(1, static_cast<int>(MessageStatus::Sending));
    if (st.step() != Statement::Step::Row) return std::nullopt;
    return messageFromRow(st);
}

std::vector<PNShortMessage> ShortMessageStore::pendingMessages() const {
    return messagesWithStatus(MessageStatus::Queued);
}

bool ShortMessageStore::createPDUs(MessageId message, const QStringList& pdus) {
    if (!this->message(message)) return false;
    // One date for all PDUs of the message. pendingPdus() sorts by date and then id, so they are
    // sent in the order of the list.
    const std::int64_t created = storedDate(now());
    return transaction([&] {
        auto st = database_->prepare(
            "INSERT INTO pdu (message, rawData, inDelivery, date, retries) VALUES (?1, ?2, 0, ?3, 0)");
        for (const QString& pdu : pdus) {
            st.reset();
            st.bind(1, message).bind(2, storedText(pdu)).bind(3, created);
            if (!run(st)) return false;
        }
        return true;
    });
}

std::vector<PNOutgoingPdu> ShortMessageStore::pendingPdus() const {
    // PDUs in delivery are listed too; a caller that wants only idle ones has to look at
    // `inDelivery`.
    auto st = database_->prepare(selectPdus("WHERE retries < ?1 ORDER BY date, id"));
    st.bind(1, kAttemptsPerPdu);
    return readPdus(st);
}

int ShortMessageStore::inDeliveryPduCount() const {
    auto st = database_->prepare("SELECT COUNT(*) FROM pdu WHERE inDelivery != 0");
    return st.step() == Statement::Step::Row ? static_cast<int>(st.integer(0)) : 0;
}

std::optional<PNOutgoingPdu> ShortMessageStore::pdu(PduId id) const {
    auto st = database_->prepare(selectPdus("WHERE id = ?1"));
    st.bind(1, id);
    if (st.step() != Statement::Step::Row) return std::nullopt;
    return pduFromRow(st);
}

bool ShortMessageStore::setPduInDelivery(PduId id, bool inDelivery) {
    return transaction([&] {
        auto st = database_->prepare("UPDATE pdu SET inDelivery = ?1 WHERE id = ?2");
        st.bind(1, inDelivery ? 1 : 0).bind(2, id);
        return run(st) && database_->changes() == 1;
    });
}

int ShortMessageStore::pduCount(MessageId message) const {
    auto st = database_->prepare("SELECT COUNT(*) FROM pdu WHERE message = ?1");
    st.bind(1, message);
    // -1 marks a count that failed. A 0 in its place would make removePdu() take the message for
    // fully sent.
    return st.step() == Statement::Step::Row ? static_cast<int>(st.integer(0)) : -1;
}

// Neither opens a transaction nor checks that the message exists; setStatus() adds both for
// callers from outside.
bool ShortMessageStore::updateStatus(MessageId id, MessageStatus status) {
    auto st = database_->prepare("UPDATE message SET status = ?1 WHERE id = ?2");
    st.bind(1, static_cast<int>(status)).bind(2, id);
    return run(st);
}

int ShortMessageStore::removePdu(PduId id) {
    // Read before the delete, since the message id is known only from this row. For a message of
    // three PDUs the calls return 2, 1 and 0; -1 means the PDU is unknown or nothing was changed.
    const std::optional<PNOutgoingPdu> sent = pdu(id);
    if (!sent) return -1;
    int left = -1;
    const bool removed = transaction([&] {
        auto st = database_->prepare("DELETE FROM pdu WHERE id = ?1");
        st.bind(1, id);
        if (!run(st)) return false;
        left = pduCount(sent->message);
        if (left < 0) return false;
        // With the last PDU gone the message becomes Sent in the same transaction, so it cannot be
        // left queued with nothing more to send.
        return left > 0 || updateStatus(sent->message, MessageStatus::Sent);
    });
    return removed ? left : -1;
}

// True means the PDU is still there for another attempt; false that its message has been given up,
// or that the PDU is not stored.
bool ShortMessageStore::increaseErrorCountInPdu(PduId id) {
    const std::optional<PNOutgoingPdu> failed = pdu(id);
    if (!failed) return false;
    const bool anotherAttempt = failed->retries + 1 < kAttemptsPerPdu;
    const bool recorded = transaction([&] {
        if (anotherAttempt) {
            auto st =
                database_->prepare("UPDATE pdu SET retries = retries + 1, inDelivery = 0 WHERE id = ?1");
            st.bind(1, id);
            return run(st);
        }
        // One PDU out of attempts fails the whole message, and the PDUs of its other parts go too,
        // so that they are not sent for a failed message.
        return updateStatus(failed->message, MessageStatus::Failed) && deletePDUs(failed->message);
    });
    // Unrecorded, the message has not failed: the PDU stays for another attempt.
    return anotherAttempt || !recorded;
}

// A message without PDUs is no failure: the number of deleted rows is not checked.
bool ShortMessageStore::deletePDUs(MessageId message) {
    return transaction([&] {
        auto st = database_->prepare("DELETE FROM pdu WHERE message = ?1");
        st.bind(1, message);
        return run(st);
    });
}

// ---- Any message ----

std::optional<PNShortMessage> ShortMessageStore::message(MessageId id) const {
    auto st = database_->prepare(selectMessages("WHERE id = ?1"));
    st.bind(1, id);
    if (st.step() != Statement::Step::Row) return std::nullopt;
    return messageFromRow(st);
}

std::vector<PNShortMessage> ShortMessageStore::allMessages() const {
    auto st = database_->prepare(selectMessages("ORDER BY date, id"));
    return readMessages(st);
}

std::vector<PNShortMessage> ShortMessageStore::messagesWithStatus(MessageStatus status) const {
    auto st = database_->prepare(selectMessages("WHERE status = ?1 ORDER BY date, id"));
    st.bind(1, static_cast<int>(status));
    return readMessages(st);
}

bool ShortMessageStore::setStatus(MessageId id, MessageStatus status) {
    // changes() speaks of the latest statement only, so it is read right after the update; an
    // unknown id gives false.
    return transaction([&] { return updateStatus(id, status) && database_->changes() == 1; });
}

bool ShortMessageStore::setRead(MessageId id, bool read) {
    return transaction([&] {
        auto st = database_->prepare("UPDATE message SET read = ?1 WHERE id = ?2");
        st.bind(1, read ? 1 : 0).bind(2, id);
        return run(st) && database_->changes() == 1;
    });
}

bool ShortMessageStore::deleteMessage(MessageId id) {
    return transaction([&] { return removeMessage(id); });
}

// Works inside the caller's transaction, that of deleteMessage() or the one around
// replaceEarlier().
bool ShortMessageStore::removeMessage(MessageId id) {
    auto pdus = database_->prepare("DELETE FROM pdu WHERE message = ?1");
    pdus.bind(1, id);
    auto row = database_->prepare("DELETE FROM message WHERE id = ?1");
    row.bind(1, id);
    // The rows that refer to the message go before it. The delete of the message has to be the
    // last statement, since changes() then tells whether the message existed; having no PDUs or
    // kept parts is fine.
    return run(pdus) && removeKeptParts(id) && run(row) && database_->changes() == 1;
}

int ShortMessageStore::unreadCount() const {
    auto st = database_->prepare("SELECT COUNT(*) FROM message WHERE status = ?1 AND read = 0");
    st.bind(1, static_cast<int>(MessageStatus::Received));
    return st.step() == Statement::Step::Row ? static_cast<int>(st.integer(0)) : 0;
}

int ShortMessageStore::countWithStatus(const QList<MessageStatus>& statuses, bool unreadOnly) const {
    if (statuses.isEmpty()) return 0;
    const std::string sql = "SELECT COUNT(*) FROM message WHERE status IN (" + placeholders(1, statuses.size()) +
                            ")" + (unreadOnly ? " AND read = 0" : "");
    auto st = database_->prepare(sql);
    bindStatuses(st, 1, statuses);
    return st.step() == Statement::Step::Row ? static_cast<int>(st.integer(0)) : 0;
}

std::vector<MessageId> ShortMessageStore::idsWithStatus(const QList<MessageStatus>& statuses) const {
    std::vector<MessageId> ids;
    if (statuses.isEmpty()) return ids;
    // Newest first, unlike the queries that return whole messages; the id decides between equal
    // dates.
    auto st = database_->prepare("SELECT id FROM message WHERE status IN (" + placeholders(1, statuses.size()) +
                                 ") ORDER BY date DESC, id DESC");
    bindStatuses(st, 1, statuses);
    while (st.step() == Statement::Step::Row) ids.push_back(st.integer(0));
    return ids;
}

std::vector<PNShortMessage> ShortMessageStore::messagesWithIds(const std::vector<MessageId>& ids) const {
    std::vector<PNShortMessage> messages;
    messages.reserve(ids.size());
    // One statement is reset and used for each id, so the result follows the order of `ids`. An id
    // no longer stored is skipped, which can make the result shorter than the list.
    auto st = database_->prepare(selectMessages("WHERE id = ?1"));
    for (MessageId id : ids) {
        st.reset();
        st.bind(1, id);
        if (st.step() == Statement::Step::Row) messages.push_back(messageFromRow(st));
    }
    return messages;
}

QStringList ShortMessageStore::conversationPhones(Party party) const {
    static const QList<MessageStatus> exchanged{MessageStatus::Received, MessageStatus::Queued,
                                                MessageStatus::Sent, MessageStatus::Sending};
    // The parameter after the statuses: four of them take ?1 to ?4, so this is ?5. Drafts, failed
    // messages and waiting parts are not among the statuses and bring no phone into the list.
    const int kind = int(exchanged.size()) + 1;
    auto st = database_->prepare(
        "SELECT DISTINCT phone FROM message WHERE status IN (" + placeholders(1, exchanged.size()) +
        ") AND trim(phone) <> '' AND alphanumericSender = ?" + std::to_string(kind) + " ORDER BY phone");
    bindStatuses(st, 1, exchanged);
    st.bind(kind, party == Party::Name ? 1 : 0);
    QStringList phones;
    while (st.step() == Statement::Step::Row) phones << QString::fromStdString(st.text(0).value_or(std::string()));
    return phones;
}

QStringList ShortMessageStore::unreadPhones(Party party) const {
    auto st = database_->prepare(
        "SELECT DISTINCT phone FROM message WHERE status = ?1 AND read = 0 AND trim(phone) <> '' AND "
        "alphanumericSender = ?2");
    // Only received messages are asked for, as in unreadCount(), so both speak of the same
    // messages.
    st.bind(1, static_cast<int>(MessageStatus::Received)).bind(2, party == Party::Name ? 1 : 0);
    QStringList phones;
    while (st.step() == Statement::Step::Row) phones << QString::fromStdString(st.text(0).value_or(std::string()));
    return phones;
}

std::vector<PNShortMessage> ShortMessageStore::conversationMessages(const QStringList& phones,
                                                                    bool unreadOnly) const {
    if (phones.isEmpty()) return {};
    const QList<MessageStatus> statuses =
        unreadOnly ? QList<MessageStatus>{MessageStatus::Received}
                   : QList<MessageStatus>{MessageStatus::Sent, MessageStatus::Received, MessageStatus::Queued,
                                          MessageStatus::Sending};
    // The phones are numbered after the statuses: from ?2 with the single status of the unread
    // query, from ?5 with the four of the full one.
    const int firstPhone = int(statuses.size()) + 1;
    const std::string sql = "WHERE status IN (" + placeholders(1, statuses.size()) + ") AND phone IN (" +
                            placeholders(firstPhone, phones.size()) + ")" + (unreadOnly ? " AND read = 0" : "") +
                            " ORDER BY date, id";
    auto st = database_->prepare(selectMessages(sql.c_str()));
    bindStatuses(st, 1, statuses);
    // Phones are matched exactly as stored and not by their national digits, so a caller passes
    // every spelling that belongs to the conversation, as conversationPhones() lists them.
    for (qsizetype i = 0; i < phones.size(); ++i) st.bind(firstPhone + int(i), storedText(phones[i]));
    return readMessages(st);
}

}  // namespace pn::sms
