/*
 * Drives a message store through its public calls and checks what comes back, both for an
 * in-memory store and for one kept in a file. The in-memory tests get a fresh store from a fixture
 * and follow a message through its states: received, queued, sending with its PDUs, then sent or
 * failed. The file tests work in sessions: a store is opened in an inner scope and closed by
 * leaving it, the file is changed through a direct database connection where needed, and a second
 * open shows what was recovered, migrated or refused. That order matters, since the recovery and
 * migration under test happen while the store opens. The last fixture builds on the first one and
 * covers the list, count and conversation queries.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <chrono>
#include <filesystem>

#include "PultaroApp/sms/codec/PduDecoder.h"
#include "PultaroApp/sms/store/ShortMessageSchema.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "SmsStoreFixtures.h"
#include "platform/objectstore/Database.h"
#include "support/DamagedStores.h"
#include "support/TempFolder.h"

namespace {

using namespace pn::sms;
using sms_store_test::deliver;

// The result owns the store, so a file test ends a session by letting the pointer leave its scope.
// A null result means the store was refused; a filled error alone does not, because a store opened
// in place of a damaged one reports an error too.
std::unique_ptr<ShortMessageStore> openStore(const std::string& path, Error* error = nullptr) {
    return ShortMessageStore::open(QString::fromStdString(path), error);
}

// GoogleTest builds a new fixture object for each test, so this initializer gives every test an
// empty store of its own. A test that loops over cases assigns a new store to the member to start
// again from nothing.
class ShortMessageStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<ShortMessageStore> store = openStore(std::string(objectstore::kInMemoryPath));

    // A queued message being sent with its PDUs.
    MessageId sendingMessage(const QStringList& pdus) {
        // The steps follow the order of a real send: the message is created as queued, marked as
        // sending, and then given its PDUs, which need an existing message to belong to. The
        // checks are EXPECT rather than ASSERT because a fatal assertion cannot be used in a
        // function that returns a value.
        const auto message = store->createOutgoingMessage("5512345678", "texto", false);
        EXPECT_TRUE(message && store->setStatus(message->id, MessageStatus::Sending));
        EXPECT_TRUE(store->createPDUs(message->id, pdus));
        return message->id;
    }
};

TEST_F(ShortMessageStoreTest, ReceivedMessageIsStoredUnreadAndCounted) {
    ASSERT_TRUE(store);
    // The number goes in with spaces and without a plus, its type saying that it is international.
    // The stored phone loses the spaces and gains the plus from the type: "52 155 1234 5678"
    // becomes "+5215512345678".
    const auto stored =
        store->insertReceived(deliver("52 155 1234 5678", "Hola", kNumberTypeInternational), "07RAW");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->id, 0);
    EXPECT_EQ(stored->phone, "+5215512345678");
    EXPECT_EQ(stored->status, MessageStatus::Received);
    // Reads the row again and compares it whole with what the insert returned, so a field that is
    // set on the returned message but not written, or written differently, fails here.
    EXPECT_EQ(store->message(stored->id), stored);
    EXPECT_EQ(store->unreadCount(), 1);

    ASSERT_TRUE(store->setRead(stored->id, true));
    EXPECT_EQ(store->unreadCount(), 0);
    EXPECT_FALSE(store->setRead(stored->id + 100, true)) << "no such message";
}

TEST_F(ShortMessageStoreTest, DatesComeBackInUtcToTheMillisecond) {
    // The PDU carries two different times, the centre's and the current one, and the check below
    // shows that the centre's becomes the message date. Comparing the time specification as well
    // matters, since two QDateTime values are equal when they name the same instant in different
    // zones.
    DecodedPdu pdu = deliver("123", "x");
    pdu.serviceCentreTime = sms_store_test::utc("2026-12-01T08:30:15.000");
    pdu.timeStamp = QDateTime::currentDateTimeUtc();
    const auto stored = store->insertReceived(pdu, "RAW");
    ASSERT_TRUE(stored);
    const QDateTime read = store->message(stored->id)->date;
    EXPECT_EQ(read, pdu.serviceCentreTime);
    EXPECT_EQ(read.timeSpec(), Qt::UTC);

    // The centre time above ends in whole seconds, so it cannot show a lost fraction. An outgoing
    // message is dated when it is created, and its date must come back equal to the one first
    // returned, milliseconds included.
    const auto outgoing = store->createOutgoingMessage("1", "y", false);
    EXPECT_EQ(store->message(outgoing->id)->date, outgoing->date);
}

TEST_F(ShortMessageStoreTest, OutgoingMessageAndDraftKeepWhatTheyWereGiven) {
    // Separators are removed whatever their kind, here both spaces and a tab, while the leading
    // plus stays because it marks the international form.
    const auto outgoing = store->createOutgoingMessage("+52 55 1234\t5678", "Hola", true);
    ASSERT_TRUE(outgoing);
    EXPECT_EQ(outgoing->status, MessageStatus::Queued);
    EXPECT_EQ(outgoing->phone, "+525512345678");
    EXPECT_TRUE(outgoing->deliveryNotification);
    EXPECT_EQ(store->message(outgoing->id), outgoing);

    // The second recipient has no label on purpose. The list must come back equal as a whole, so a
    // missing label may not return as an empty one, and the order of the recipients is kept as
    // well.
    const QVariantList recipients = {QVariantMap{{"phone", "5512345678"}, {"label", "Ana"}},
                                     QVariantMap{{"phone", "+5491123456789"}}};
    const auto draft = store->createDraftMessage(recipients, "Borrador", false);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->status, MessageStatus::Draft);
    EXPECT_EQ(store->message(draft->id)->draftRecipients, recipients);
    EXPECT_EQ(store->unreadCount(), 0) << "only received messages are unread";
}

TEST_F(ShortMessageStoreTest, QueueAndActiveMessageInTheirOrder) {
    const auto first = store->createOutgoingMessage("1", "a", false);
    const auto second = store->createOutgoingMessage("2", "b", false);
    const auto third = store->createOutgoingMessage("3", "c", false);
    // Three messages are queued at this point and still none is active: a message counts as active
    // once it is being sent, not while it waits.
    EXPECT_FALSE(store->activeMessage());
    // The third message starts sending before the second, yet the second is the active one. The
    // choice follows the order of the messages themselves, not the order in which their status
    // changed. The first, still queued, is then all that remains pending.
    ASSERT_TRUE(store->setStatus(third->id, MessageStatus::Sending));
    ASSERT_TRUE(store->setStatus(second->id, MessageStatus::Sending));
    EXPECT_EQ(store->activeMessage()->id, second->id);
    ASSERT_EQ(store->pendingMessages().size(), 1u);
    EXPECT_EQ(store->pendingMessages()[0].id, first->id);
}

TEST_F(ShortMessageStoreTest, EachAcceptedPduGoesAndTheLastMakesTheMessageSent) {
    const MessageId id = sendingMessage({"PDU1", "PDU2", "PDU3"});
    const auto pdus = store->pendingPdus();
    ASSERT_EQ(pdus.size(), 3u);
    EXPECT_EQ(pdus[0].rawData, "PDU1");
    EXPECT_EQ(pdus[2].rawData, "PDU3");
    for (const auto& pdu : pdus) {
        EXPECT_EQ(pdu.message, id);
        EXPECT_FALSE(pdu.inDelivery);
        EXPECT_EQ(pdu.retries, 0);
    }
    // The return value is the number of PDUs the message has left, so three PDUs give 2, 1 and 0.
    // Reaching 0 is what turns the message from sending to sent, in the same call. A PDU that does
    // not exist gives -1, which keeps a repeated removal apart from a message just completed.
    EXPECT_EQ(store->removePdu(pdus[0].id), 2);
    EXPECT_EQ(store->removePdu(pdus[1].id), 1);
    EXPECT_EQ(store->message(id)->status, MessageStatus::Sending);
    EXPECT_EQ(store->removePdu(pdus[2].id), 0);
    EXPECT_EQ(store->message(id)->status, MessageStatus::Sent);
    EXPECT_EQ(store->removePdu(pdus[2].id), -1) << "already gone";
    EXPECT_FALSE(store->createPDUs(id + 100, {"X"})) << "no such message";
}

TEST_F(ShortMessageStoreTest, PduFailingOnceIsTriedAgainAndTwiceFailsTheMessage) {
    const MessageId id = sendingMessage({"PDU1", "PDU2"});
    // Only the first of the two PDUs fails in this test. The second is there to show what happens
    // to the rest of the message when one part of it is given up.
    const PduId first = store->pendingPdus()[0].id;
    ASSERT_TRUE(store->setPduInDelivery(first, true));
    EXPECT_EQ(store->inDeliveryPduCount(), 1);

    // True means the PDU may be tried again. The first error raises the retries to 1 and clears
    // the delivery mark, so the PDU is back among the pending ones and no longer looks as if the
    // modem had it.
    EXPECT_TRUE(store->increaseErrorCountInPdu(first));
    const auto retried = store->pdu(first);
    EXPECT_EQ(retried->retries, 1);
    EXPECT_FALSE(retried->inDelivery);
    EXPECT_EQ(store->pendingPdus().size(), 2u);
    EXPECT_EQ(store->message(id)->status, MessageStatus::Sending);

    // False means the PDU is given up. The message fails as a whole and both its PDUs go,
    // including the one that had no error, so nothing more of a failed message is sent. The
    // message row stays with its text.
    EXPECT_FALSE(store->increaseErrorCountInPdu(first));
    EXPECT_EQ(store->message(id)->status, MessageStatus::Failed);
    EXPECT_EQ(store->message(id)->text, "texto");
    EXPECT_TRUE(store->pendingPdus().empty());
    EXPECT_FALSE(store->pdu(first));
}

TEST_F(ShortMessageStoreTest, DeletingAMessageTakesItsPdus) {
    // Two messages have PDUs so that the deletion can be seen to take those of one message and
    // leave the other's. Deleting the same message again returns false, as there is no row left to
    // delete.
    const MessageId gone = sendingMessage({"A", "B"});
    const MessageId kept = sendingMessage({"C"});
    ASSERT_TRUE(store->deleteMessage(gone));
    EXPECT_FALSE(store->message(gone));
    ASSERT_EQ(store->pendingPdus().size(), 1u);
    EXPECT_EQ(store->pendingPdus()[0].message, kept);
    EXPECT_FALSE(store->deleteMessage(gone));
    ASSERT_TRUE(store->deletePDUs(kept));
    EXPECT_TRUE(store->pendingPdus().empty());
}

TEST_F(ShortMessageStoreTest, ChangesAreSignalledOncePerOutermostCommit) {
    // QSignalSpy records a signal directly as it is emitted, without an event loop, so the count
    // can be checked right after a call and even inside a transaction body.
    QSignalSpy changed(store.get(), &ShortMessageStore::messagesChanged);
    store->createOutgoingMessage("1", "a", false);
    EXPECT_EQ(changed.size(), 1);

    // Grouped calls: one signal after the commit, none before.
    EXPECT_TRUE(store->transaction([&] {
        store->createOutgoingMessage("2", "b", false);
        store->createOutgoingMessage("3", "c", false);
        // Both inserts have been made by now, but the count is still the one from before the
        // transaction. A listener that reads the store on the signal therefore finds committed
        // rows, not half of a group.
        EXPECT_EQ(changed.size(), 1);
        return true;
    }));
    EXPECT_EQ(changed.size(), 2);

    // Rolled back: nothing kept, nothing signalled.
    EXPECT_FALSE(store->transaction([&] {
        store->createOutgoingMessage("4", "d", false);
        return false;
    }));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(store->allMessages().size(), 3u);

    // A nested body that fails undoes only its own changes.
    EXPECT_TRUE(store->transaction([&] {
        store->createOutgoingMessage("5", "e", false);
        // The inner body returns false and loses message 6, while the outer one returns true and
        // keeps message 5. The two levels commit once, so the signal count goes from 2 to 3. A
        // caller that wants the whole group undone must return false from the outer body too.
        EXPECT_FALSE(store->transaction([&] {
            store->createOutgoingMessage("6", "f", false);
            return false;
        }));
        return true;
    }));
    EXPECT_EQ(changed.size(), 3);
    QStringList phones;
    for (const auto& m : store->allMessages()) phones << m.phone;
    EXPECT_EQ(phones, QStringList({"1", "2", "3", "5"}));

    // The journal of received PDUs is no change of the messages.
    store->rememberReceived("07AB");
    EXPECT_EQ(changed.size(), 3);
}

// Operators send balance and voicemail notices with a replace type: the
// newer one from the same sender takes the place of the one before.
TEST_F(ShortMessageStoreTest, AReplaceTypeMessageTakesThePlaceOfTheEarlierOneOfItsTypeFromItsSender) {
    // Builds the three forms a sender can take. A name gets the alphanumeric type; a number with a
    // plus is passed without it and typed as international, so "+5215512345678" travels as
    // "5215512345678"; any other number keeps the helper's default type.
    const auto received = [](const QString& phone, int replaceType, const QString& text, bool name = false) {
        DecodedPdu pdu = name                     ? deliver(phone, text, kNumberTypeAlphanumeric)
                         : phone.startsWith(u'+') ? deliver(phone.mid(1), text, kNumberTypeInternational)
                                                  : deliver(phone, text);
        pdu.protocolId = replaceType;
        return pdu;
    };
    // Each case changes one thing about a pair of messages. Replacement needs the same replace
    // type on both, the same sender and the same kind of sender. The values 0x41 and 0x47 replace;
    // 0x48, just past them, and the ordinary 0x00 do not, even when both messages carry them.
    const struct {
        const char* name;
        const char* earlierPhone;
        int earlierType;
        const char* newerPhone;
        int newerType;
        bool replaced;
        bool newerGaveAName = false;
    } cases[] = {
        {"same type, same sender", "+5215512345678", 0x41, "+5215512345678", 0x41, true},
        {"the sender written the national way", "+5215512345678", 0x47, "5512345678", 0x47, true},
        {"another replace type", "+5215512345678", 0x41, "+5215512345678", 0x42, false},
        {"an ordinary newer message", "+5215512345678", 0x41, "+5215512345678", 0x00, false},
        {"an ordinary earlier message", "+5215512345678", 0x00, "+5215512345678", 0x41, false},
        {"another sender", "+5215512345678", 0x41, "+5215587654321", 0x41, false},
        {"a protocol beside the replace types", "+5215512345678", 0x48, "+5215512345678", 0x48, false},
        {"a sender that gave a name spelling the number", "333", 0x41, "333", 0x41, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store = openStore(std::string(objectstore::kInMemoryPath));
        // Set again for each case because the store is new each time. The second case depends on
        // it: "+5215512345678" and "5512345678" have to be recognised as one sender written in two
        // ways.
        store->setCountryCode("+52");
        const auto earlier = store->insertReceived(received(c.earlierPhone, c.earlierType, "saldo 10"), "RAW1");
        const auto newer =
            store->insertReceived(received(c.newerPhone, c.newerType, "saldo 5", c.newerGaveAName), "RAW2");
        ASSERT_TRUE(earlier && newer);
        EXPECT_EQ(store->message(earlier->id).has_value(), !c.replaced);
        EXPECT_TRUE(store->message(newer->id));
        EXPECT_EQ(store->unreadCount(), c.replaced ? 1 : 2) << "the replaced message's unread count goes with it";
    }

    // Replaced only with the newer one committed.
    store = openStore(std::string(objectstore::kInMemoryPath));
    const auto kept = store->insertReceived(received("+5215512345678", 0x41, "buzon: 1"), "RAW1");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(store->transaction([&] {
        store->insertReceived(received("+5215512345678", 0x41, "buzon: 2"), "RAW2");
        return false;
    }));
    // The rollback has to bring back the older message as well as drop the newer one. Comparing
    // the full list with the row as first stored shows that it returned unchanged and alone.
    EXPECT_EQ(store->allMessages(), std::vector<PNShortMessage>{*kept});

    // A long message of the type replaces once it is joined.
    for (int part : {1, 2}) {
        // The helper's sender is overwritten with an international type and a number without its
        // plus, the way a decoded PDU carries it. The stored phone then reads "+5215512345678",
        // which is the phone in the group key used for joining below.
        DecodedPdu pdu = sms_store_test::fragment("+5215512345678", 8, part, 2, part == 1 ? "buzon: " : "3");
        pdu.sender.type = kNumberTypeInternational;
        pdu.sender.number = "5215512345678";
        pdu.protocolId = 0x41;
        ASSERT_TRUE(store->insertReceived(pdu, "RAW"));
    }
    EXPECT_TRUE(store->message(kept->id)) << "not while its parts wait";
    const auto joined = store->assembleMultipartMessages({{"+5215512345678", 8, 2}}, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "buzon: 3");
    // The joined message takes over the replace type of its parts. Without it the message could
    // not replace the earlier notice, nor be replaced by the next one.
    EXPECT_EQ(joined[0].replaceType, 0x41);
    EXPECT_FALSE(store->message(kept->id));
}

// ---- The store file ----

TEST(ShortMessageStoreFileTest, PduLeftInDeliveryByACrashReturnsToTheQueue) {
    TempFolder folder;
    // The application-support folder is made when missing.
    const std::string path = folder / "Pultaro/sms.db";
    PduId pduId = 0;
    {
        // The inner scope plays the first run of the program. The delivery mark has been stored
        // when the scope closes, so the second open finds a PDU that seems to be with the modem
        // although nobody is waiting for its answer.
        auto store = openStore(path);
        ASSERT_TRUE(store);
        const auto message = store->createOutgoingMessage("1", "a", false);
        ASSERT_TRUE(store->setStatus(message->id, MessageStatus::Sending));
        ASSERT_TRUE(store->createPDUs(message->id, {"PDU"}));
        pduId = store->pendingPdus()[0].id;
        ASSERT_TRUE(store->setPduInDelivery(pduId, true));
    }  // the program ends with the PDU handed to the modem
    auto reopened = openStore(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->inDeliveryPduCount(), 0);
    EXPECT_FALSE(reopened->pdu(pduId)->inDelivery);
    // An interrupted delivery does not count as an error. The PDU returns with 0 retries and so
    // still has its second attempt; had the open counted one, the next error would fail the whole
    // message.
    EXPECT_EQ(reopened->pdu(pduId)->retries, 0);
    ASSERT_EQ(reopened->pendingPdus().size(), 1u);
}

TEST(ShortMessageStoreFileTest, JournalRecognisesAStoredPduAfterAReopen) {
    TempFolder folder;
    {
        auto store = openStore(folder / "sms.db");
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->wasReceived("0791ABCD"));
        // The message and its journal entry are written in one transaction, so after an
        // interruption either both exist or neither does. With only the message stored, the PDU
        // still on the SIM would be taken for a new one. If the insert fails, the journal call is
        // skipped and the false result rolls everything back.
        ASSERT_TRUE(store->transaction([&] {
            return store->insertReceived(deliver("1", "a"), "0791ABCD") &&
                   store->rememberReceived("0791ABCD");
        }));
    }  // ended before the SIM deleted the PDU
    auto reopened = openStore(folder / "sms.db");
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->wasReceived("0791ABCD"));
    // The journal compares PDUs without regard to the case of their hex digits, since both cases
    // spell the same bytes. The next check differs in its last digit and must not match.
    EXPECT_TRUE(reopened->wasReceived("0791abcd"));
    EXPECT_FALSE(reopened->wasReceived("0791ABCE"));
    EXPECT_EQ(reopened->allMessages().size(), 1u);
    // Still listed by the SIM: kept; gone from its listing: forgotten.
    ASSERT_TRUE(reopened->forgetReceivedPdusExcept({"0791abcd", "0791ABCE"}));
    EXPECT_TRUE(reopened->wasReceived("0791ABCD"));
    ASSERT_TRUE(reopened->forgetReceivedPdusExcept({"0791ABCE"}));
    EXPECT_FALSE(reopened->wasReceived("0791ABCD"));
}

TEST(ShortMessageStoreFileTest, DamagedStoreIsSetAsideAndANewOneOpens) {
    for (auto damage :
         {testing_support::StoreDamage::RandomBytes, testing_support::StoreDamage::TruncatedHeader}) {
        TempFolder folder;
        const std::string path = folder / "sms.db";
        {
            auto store = openStore(path);
            ASSERT_TRUE(store);
            store->createOutgoingMessage("1", "a", false);
        }
        testing_support::damageStore(path, damage);
        // The bytes are read after the damage and before the next open, as that open moves the
        // file away. They are what the file set aside is compared with below.
        const std::string damaged = testing_support::readFile(path);
        Error error;
        auto store = openStore(path, &error);
        // The open succeeds and fills the error at the same time. The caller gets a working, empty
        // store and learns from the code that the old one was set aside, so the error must be
        // looked at even when a store is returned.
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->allMessages().empty());
        EXPECT_EQ(error.code, ShortMessageStore::kSetAsideErrorCode);
        EXPECT_EQ(error.domain, Error::kPultaroErrorDomain);
        EXPECT_FALSE(error.localizedDescription().startsWith("sms.")) << "a raw key";
        // The damaged file is kept, under the name the error gives.
        bool kept = false;
        for (const auto& name : folder.entries()) {
            // SQLite's companion files carry the same prefix after the move but hold other
            // contents than the main file, so they are left out of the comparison.
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with("sms.db.damaged-") && !companion) {
                kept = true;
                EXPECT_TRUE(testing_support::readFile(folder / name) == damaged) << name;
                EXPECT_TRUE(error.localizedRecoverySuggestion().contains(QString::fromStdString(name)));
            }
        }
        // The checks in the loop run only for a matching name. Without this flag, a damaged file
        // that had been deleted instead of kept would go unnoticed.
        EXPECT_TRUE(kept);
    }
}

// A deliver from the alphanumeric sender "333" and one from the number 333,
// both reading "Hola".
const QString kFromTheName333 = "000406D0B3D90C00005210709100000004C8373B0C";
const QString kFromTheNumber333 = "0004038133F300005210709100000004C8373B0C";

// The store as an earlier version left it: without the columns it did not
// have, at its version; one of version 3 as that version brought it from
// version 2, with no replace type known.
void asEarlierVersion(const std::string& path, int version) {
    // The store must be closed before this runs, and the next open then migrates the file. Both
    // versions lose the 16-bit mark and have their replace types cleared while that column still
    // exists.
    auto old = objectstore::Database::open(path);
    ASSERT_TRUE(old.database);
    ASSERT_TRUE(old.database->execute(
        "ALTER TABLE message DROP COLUMN udhiID16Bit; UPDATE message SET replaceType = 0;"));
    if (version < 3) {
        // Version 2 also lacks the sender's kind, the replace type and the table of kept parts.
        // The index is dropped before the replace type column because SQLite refuses to drop a
        // column that an index uses.
        ASSERT_TRUE(old.database->execute(
            "ALTER TABLE message DROP COLUMN alphanumericSender; DROP INDEX message_replace; "
            "ALTER TABLE message DROP COLUMN replaceType; DROP TABLE keptPart;"));
    }
    ASSERT_TRUE(old.database->setUserVersion(version));
}

// A received PDU stored as the pipeline stores it.
std::optional<PNShortMessage> storePdu(ShortMessageStore& store, const QString& raw,
                                       const QDateTime& arrived = {}) {
    // A PDU that does not decode is reported with its text and gives an empty result. Callers
    // either assert on the result or call value(), which throws when it is empty, so a test does
    // not go on with a message that was not stored.
    const std::optional<DecodedPdu> decoded = decodePdu(raw);
    EXPECT_TRUE(decoded) << raw.toStdString();
    return decoded ? store.insertReceived(*decoded, raw, arrived) : std::nullopt;
}

// A store written before the sender's kind was kept opens with its messages
// and learns, from the PDUs it kept, which senders gave a name; a message
// without its PDU (a joined one) gave a name when its sender has letters.
TEST(ShortMessageStoreFileTest, AStoreOfVersion2LearnsWhichSendersGaveAName) {
    TempFolder folder;
    const std::string path = folder / "sms.db";
    MessageId named = 0, numbered = 0, joined = 0, sent = 0;
    {
        auto store = openStore(path);
        ASSERT_TRUE(store);
        // The first two messages are stored from equal decoded senders and differ only in the raw
        // PDU kept beside them. After the reopen they must differ in kind, which shows that the
        // migration reads the PDU and not the stored phone.
        named = store->insertReceived(deliver("333", "Hola"), kFromTheName333).value().id;
        numbered = store->insertReceived(deliver("333", "Hola"), kFromTheNumber333).value().id;
        // With no raw PDU there is nothing to decode, so the letters in "Promo" decide that the
        // sender is a name. The outgoing message to 333 has no received PDU either, and its digits
        // leave it a number.
        joined = store->insertReceived(deliver("Promo", "Hola"), QString()).value().id;
        sent = store->createOutgoingMessage("333", "Hola", false).value().id;
    }
    asEarlierVersion(path, 2);
    auto store = openStore(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->allMessages().size(), 4u);
    EXPECT_TRUE(store->message(named)->alphanumericSender);
    EXPECT_FALSE(store->message(numbered)->alphanumericSender);
    EXPECT_TRUE(store->message(joined)->alphanumericSender);
    EXPECT_FALSE(store->message(sent)->alphanumericSender);
    EXPECT_EQ(store->conversationPhones(ShortMessageStore::Party::Name), (QStringList{"333", "Promo"}));
    EXPECT_EQ(store->conversationPhones(), QStringList{"333"});
}

// A store of version 2 or 3 learns from the PDUs it kept what it did not
// keep: a balance notice's replace type (version 3 took none for what it
// brought from version 2), so that the next notice replaces it; the kind of
// each waiting part's reference, so that two messages under the 8-bit and the
// 16-bit reference 18 are told apart; and (version 3) the kind of a message
// shown incomplete, so that its late part fills its gap; the sender of a
// message it could not read, whose address reads. PDUs whose message is gone
// are dropped, never sent.
TEST(ShortMessageStoreFileTest, AStoreOfAnEarlierVersionLearnsWhatItDidNotKeepAndDropsPdusWithoutAMessage) {
    const auto notice = [](const char16_t* text) {
        smsdeliver::Deliver deliver;
        deliver.sender = "+5215500000020";
        deliver.protocolId = 0x41;
        deliver.userData = smsdeliver::septets(text);
        return smsdeliver::pduHex(deliver);
    };
    const auto part = [](int reference, bool sixteenBit, int number, const char* text) {
        return smsdeliver::pduHex(sms_store_test::longMessagePart(reference, sixteenBit, number, 2, text));
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const int version : {2, 3}) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const std::string path = folder / "sms.db";
        MessageId balance = 0, shownIncomplete = 0, sending = 0, unreadable = 0;
        {
            auto store = openStore(path);
            ASSERT_TRUE(store);
            balance = storePdu(*store, notice(u"Saldo: 10")).value().id;
            // User data longer than a part holds, from a sender that reads.
            unreadable = store->insertUnreadable(QStringLiteral("00040D91255115325476F8000042213101000000A5") +
                                                 QString(290, u'1'))
                             .value()
                             .id;
            // Two first parts with the same sender, reference value, total and part number, which
            // differ in the width of the reference and in their text. Both are still waiting when
            // the store is closed, so the migration has to recover that width from their PDUs.
            ASSERT_TRUE(storePdu(*store, part(18, false, 1, "Hola ")));
            ASSERT_TRUE(storePdu(*store, part(18, true, 1, "Chao ")));
            // Dated 25 hours back, this part is past the day a message may wait. The call below
            // names no groups and shows just this message, incomplete, while the two parts above
            // stay waiting.
            ASSERT_TRUE(storePdu(*store, part(7, true, 1, "Buen"), now.addSecs(-25 * 3600)));
            const auto shown = store->assembleMultipartMessages({}, now);
            ASSERT_EQ(shown.size(), 1u);
            shownIncomplete = shown[0].id;
            sending = store->createOutgoingMessage("5511", "texto", false).value().id;
            ASSERT_TRUE(store->setStatus(sending, MessageStatus::Sending) &&
                        store->createPDUs(sending, {"PDU"}));
        }
        {
            // Left by a version that deleted messages without their PDUs,
            // and stored an unreadable message without its sender.
            auto old = objectstore::Database::open(path);
            // Foreign keys are switched off for this connection, since the PDU row points to
            // message 9999, which does not exist, and would be refused otherwise. Clearing the
            // phone of the unreadable message leaves its raw PDU as the one source for the sender.
            ASSERT_TRUE(old.database &&
                        old.database->execute(
                            "PRAGMA foreign_keys=OFF; "
                            "INSERT INTO pdu (message, rawData, date) VALUES (9999, 'ORPHAN', 0); "
                            "UPDATE message SET phone = '' WHERE unreadable = 1;"));
        }
        asEarlierVersion(path, version);

        auto store = openStore(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->message(balance)->replaceType, 0x41);
        EXPECT_EQ(store->message(unreadable)->phone, "+5215512345678");
        // The message being sent keeps its PDU, so the migration is seen to drop the orphan alone
        // and not to empty the queue.
        const std::vector<PNOutgoingPdu> pdus = store->pendingPdus();
        ASSERT_EQ(pdus.size(), 1u) << "the PDU without a message is gone";
        EXPECT_EQ(pdus[0].message, sending);

        // The second part with the 16-bit reference comes first on purpose. If the two widths were
        // mixed up, "amigo" would go to the older waiting message and give "Hola amigo" instead of
        // "Chao amigo".
        std::vector<FragmentGroup> touched;
        for (const QString& raw :
             {part(18, true, 2, "amigo"), part(18, false, 2, "mundo"), part(7, true, 2, " dia")})
            touched.push_back(fragmentGroupOf(storePdu(*store, raw, now).value()));
        QStringList texts;
        for (const PNShortMessage& message : store->assembleMultipartMessages(touched, now))
            texts << message.text;
        texts.sort();
        // Version 3 kept the parts of a message shown incomplete, so " dia" completes "Buen" in
        // the message already shown. A version 2 store has no such table: the late part joins
        // nothing, and the shown message keeps its text.
        if (version == 3)
            EXPECT_EQ(texts, (QStringList{"Buen dia", "Chao amigo", "Hola mundo"}));
        else
            EXPECT_EQ(texts, (QStringList{"Chao amigo", "Hola mundo"})) << "version 2 kept no parts";
        EXPECT_EQ(store->message(shownIncomplete)->text == "Buen dia", version == 3);

        // The notice stored before the migration is replaced only if its type and sender were
        // recovered correctly, so this checks the recovered values in use and not just as fields.
        ASSERT_TRUE(storePdu(*store, notice(u"Saldo: 5")));
        EXPECT_FALSE(store->message(balance)) << "replaced by the newer notice";
    }
}

// A store of version 2 or 3 reads its messages' senders and references as
// new messages are read: a seven-letter name whose length counted whole
// octets, which an earlier version read with a final "@" from its fill bits,
// loses it, from the PDU when one was kept and from the stored name when
// none reads; a row without a PDU that reads is a name's when its sender has
// letters, and of a 16-bit reference when its reference is above 255. Their
// waiting parts then join the parts that come, and their conversation is the
// new messages'.
TEST(ShortMessageStoreFileTest, AStoreOfAnEarlierVersionReadsSendersAndReferencesAsNewMessagesAre) {
    // The last argument makes the name's length count whole octets. Seven letters of 7 bits take
    // 49 bits, while seven octets hold 56, so the 7 fill bits left over can be read as an eighth
    // character. In the GSM alphabet a zero septet is "@", which gives "MiBanco@".
    const auto fromMiBanco = [](smsdeliver::Deliver deliver) {
        return sms_store_test::pduFromAName("MiBanco", std::move(deliver), true);
    };
    const auto part = [](int reference, bool sixteenBit, int number, const char* text) {
        return sms_store_test::longMessagePart(reference, sixteenBit, number, 2, text);
    };
    smsdeliver::Deliver whole;
    whole.userData = smsdeliver::septets(u"Saldo");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const int version : {2, 3}) {
        SCOPED_TRACE(version);
        TempFolder folder;
        const std::string path = folder / "sms.db";
        MessageId received = 0, joined = 0;
        {
            auto store = openStore(path);
            ASSERT_TRUE(store);
            received = storePdu(*store, fromMiBanco(whole)).value().id;
            ASSERT_TRUE(storePdu(*store, fromMiBanco(part(9, false, 1, "Hola ")), now));
            // "RAW" does not decode, so the migration must work from the row itself: the letters
            // in "Promo" make it a name, and 300 is above 255, more than an 8-bit reference can
            // hold, so it is a 16-bit one.
            ASSERT_TRUE(
                store->insertReceived(sms_store_test::fragment("Promo", 300, 1, 2, "Gane "), "RAW", now));
            joined = store->insertReceived(deliver("MiBanco", "Ya"), QString()).value().id;
        }
        {
            // As the earlier versions read the name, and kept a part's kinds.
            auto old = objectstore::Database::open(path);
            // Changes the phone of all three MiBanco rows and leaves their raw PDUs alone. Two of
            // them can be read again from the PDU; the one stored without a PDU has to be
            // corrected from its name.
            ASSERT_TRUE(
                old.database &&
                old.database->execute("UPDATE message SET phone = 'MiBanco@' WHERE phone = 'MiBanco';"));
        }
        asEarlierVersion(path, version);

        auto store = openStore(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->message(received)->phone, "MiBanco");
        EXPECT_EQ(store->message(joined)->phone, "MiBanco");
        EXPECT_TRUE(store->message(joined)->alphanumericSender);
        std::vector<FragmentGroup> touched;
        // The missing second parts arrive as new messages do. They join only if the migrated rows
        // give the same sender, kind of sender and reference width as the decoder gives now, since
        // these all decide which group a part belongs to.
        for (const QString& raw : {fromMiBanco(part(9, false, 2, "mundo")),
                                   sms_store_test::pduFromAName("Promo", part(300, true, 2, "ya"))})
            touched.push_back(fragmentGroupOf(storePdu(*store, raw, now).value()));
        QStringList shown;
        for (const PNShortMessage& message : store->assembleMultipartMessages(touched, now))
            shown << message.phone + (message.alphanumericSender ? " (name): " : ": ") + message.text;
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"MiBanco (name): Hola mundo", "Promo (name): Gane ya"}));
        EXPECT_TRUE(store->incompleteMessages().empty());
        // A row still called "MiBanco@" would appear here as a third name, splitting one
        // conversation in two.
        EXPECT_EQ(store->conversationPhones(ShortMessageStore::Party::Name),
                  (QStringList{"MiBanco", "Promo"}));
    }
}

// Kept for a late part, the parts of a message shown incomplete go once no
// part can fill it any more: a week after its first part came.
TEST(ShortMessageStoreFileTest, KeptPartsOfAMessageThatNeverCompletesGoAfterTheWindow) {
    TempFolder folder;
    const std::string path = folder / "sms.db";
    auto store = openStore(path);
    ASSERT_TRUE(store);
    const QDateTime arrival = sms_store_test::utc("2026-12-13T08:00:00.000");
    ASSERT_TRUE(store->insertReceived(sms_store_test::fragment("5511", 4, 1, 2, "uno"), "RAW", arrival));
    const auto shown = store->assembleMultipartMessages({}, arrival.addSecs(24 * 3600));
    ASSERT_EQ(shown.size(), 1u);
    // Counts through a connection of its own while the store is open, so it sees what has been
    // committed to the file. A query that gives no row returns -1, which cannot be taken for an
    // empty table.
    const auto keptRows = [&] {
        auto db = objectstore::Database::open(path);
        auto count = db.database->prepare("SELECT COUNT(*) FROM keptPart");
        return count.step() == objectstore::Statement::Step::Row ? count.integer(0) : -1;
    };
    EXPECT_EQ(keptRows(), 1);
    const QDateTime windowEnd =
        arrival.addSecs(std::chrono::seconds(ShortMessageStore::kLatePartWindow).count());
    // Old parts are removed by the assemble call itself, even when it is given no groups and joins
    // nothing. The window includes its last moment: at its end exactly the part is still kept, and
    // one second later it is gone.
    EXPECT_TRUE(store->assembleMultipartMessages({}, windowEnd).empty());
    EXPECT_EQ(keptRows(), 1) << "its part may still come";
    EXPECT_TRUE(store->assembleMultipartMessages({}, windowEnd.addSecs(1)).empty());
    EXPECT_EQ(keptRows(), 0);
    EXPECT_EQ(store->message(shown[0].id), shown[0]) << "still shown, marked incomplete";
}

// A store the earlier version wrote (schema 2) opens with what it held: a
// message, and a part still waiting, which joins with its other part.
TEST(ShortMessageStoreFileTest, AStoreOfTheEarlierVersionKeepsItsMessages) {
    TempFolder folder;
    const std::string path = folder / "sms.db";
    {
        auto db = objectstore::Database::open(path);
        ASSERT_TRUE(db.database);
        // The schema is written out in full instead of being cut down from the current one, so
        // this test does not change when the current schema does. The first row has status 2 and
        // is read back below as received; the second has status 0 and is part 1 of 2, still
        // waiting.
        ASSERT_TRUE(db.database->execute(R"(
CREATE TABLE message (
  id INTEGER PRIMARY KEY AUTOINCREMENT, date INTEGER NOT NULL, text TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '', read INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL,
  deliveryNotification INTEGER NOT NULL DEFAULT 0, draftRecipients TEXT, udhiID INTEGER NOT NULL DEFAULT 0,
  udhiPartNum INTEGER NOT NULL DEFAULT 0, udhiTotal INTEGER NOT NULL DEFAULT 0,
  unreadable INTEGER NOT NULL DEFAULT 0, rawPdu TEXT);
CREATE INDEX message_status ON message(status, date);
CREATE TABLE pdu (
  id INTEGER PRIMARY KEY AUTOINCREMENT, message INTEGER NOT NULL REFERENCES message(id),
  rawData TEXT NOT NULL, inDelivery INTEGER NOT NULL DEFAULT 0, date INTEGER NOT NULL,
  retries INTEGER NOT NULL DEFAULT 0);
CREATE INDEX pdu_message ON pdu(message);
CREATE TABLE receivedPdu (rawPdu TEXT PRIMARY KEY);
CREATE INDEX message_fragment ON message(status, phone, udhiID, udhiTotal);
INSERT INTO message (date, text, phone, read, status, rawPdu)
  VALUES (1796000000000, 'saldo 10', '+5215512345678', 0, 2, 'RAW1');
INSERT INTO message (date, text, phone, status, udhiID, udhiPartNum, udhiTotal, rawPdu)
  VALUES (1796000000000, 'Hola ', '5511', 0, 7, 1, 2, 'RAW2');
)"));
        ASSERT_TRUE(db.database->setUserVersion(2));
    }
    auto store = openStore(path);
    ASSERT_TRUE(store);
    const std::vector<PNShortMessage> kept = store->messagesWithStatus(MessageStatus::Received);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text, "saldo 10");
    // The raw text of this row does not decode, so no replace type can be learnt and it stays 0,
    // although the text looks like a balance notice. The message also keeps its unread state.
    EXPECT_EQ(kept[0].replaceType, 0);
    EXPECT_EQ(store->unreadCount(), 1);

    // The part inserted now must fall into the same group as the migrated row: phone "5511",
    // reference 7, total 2. The values the migration fills in for the new columns therefore have
    // to equal those of a newly stored part.
    ASSERT_TRUE(store->insertReceived(sms_store_test::fragment("5511", 7, 2, 2, "mundo"), "RAW3"));
    const auto joined = store->assembleMultipartMessages({{"5511", 7, 2}}, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].text, "Hola mundo");
}

TEST(ShortMessageStoreFileTest, UnusableStoreIsRefusedWithAClearError) {
    TempFolder folder;
    const std::string newer = folder / "newer.db";
    {
        // A file whose only content is a version one above the current one. The scope closes this
        // connection before the store tries to open the file.
        auto db = objectstore::Database::open(newer);
        ASSERT_TRUE(db.database && db.database->setUserVersion(kShortMessageSchemaVersion + 1));
    }
    // A plain file stands where the folder would have to be, so making the folder fails for every
    // user. Taking away permissions would not stop a test run as root.
    TempFolder::write(folder / "afile", "not a folder");
    const struct {
        std::string path;
        const char* name;
    } cases[] = {
        {newer, "written by a newer version"},
        {folder / "afile/sms.db", "folder that cannot be made"},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(openStore(c.path, &error)) << c.name;
        // The code differs from the one for a store set aside: here no store is returned, and a
        // file from a newer version is not treated as damaged. Its data stays where it is for the
        // program that can read it.
        EXPECT_EQ(error.code, ShortMessageStore::kUnavailableErrorCode) << c.name;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.name;
        EXPECT_FALSE(error.localizedDescription().startsWith("sms.")) << c.name;
        EXPECT_FALSE(error.localizedRecoverySuggestion().isEmpty()) << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(newer)) << "a newer store is left alone";
}

}  // namespace

// The window's queries: the mailboxes' counts and rows, drafts edited in place
// and the messages of a conversation, with every value bound.
class ShortMessageStoreWindowQueriesTest : public ShortMessageStoreTest {
  protected:
    // Stores a received message dated by the given centre time, with a raw text made of the number
    // and that time, so that messages in one test keep different raw texts. Returns 0 when the
    // insert failed.
    MessageId received(const QString& number, const char* when, bool read = false) {
        DecodedPdu pdu = deliver(number, "hola");
        pdu.serviceCentreTime = sms_store_test::utc(when);
        const auto stored = store->insertReceived(pdu, QStringLiteral("RAW") + number + when);
        EXPECT_TRUE(stored);
        if (read) {
            EXPECT_TRUE(store->setRead(stored->id, true));
        }
        return stored ? stored->id : 0;
    }
    // The message is created as queued and then moved to the wanted status. A draft or failed
    // message made this way still carries its phone, which lets the conversation test check that
    // such messages are left out by status and not for want of a number.
    MessageId outgoing(const QString& number, MessageStatus status) {
        const auto message = store->createOutgoingMessage(number, "texto", false);
        EXPECT_TRUE(message && store->setStatus(message->id, status));
        return message ? message->id : 0;
    }
};

TEST_F(ShortMessageStoreWindowQueriesTest, CountsAndRowsOfTheMailboxes) {
    const MessageId older = received("5511110000", "2026-12-01T08:00:00.000");
    const MessageId newer = received("5522220000", "2026-12-02T08:00:00.000", true);
    outgoing("5533330000", MessageStatus::Queued);
    outgoing("5544440000", MessageStatus::Sending);
    outgoing("5555550000", MessageStatus::Failed);

    // Both received messages count, and with the second argument just the unread one does. Several
    // statuses add up, here one queued and one sending. An empty list of statuses gives 0 and does
    // not mean all of them.
    EXPECT_EQ(store->countWithStatus({MessageStatus::Received}), 2);
    EXPECT_EQ(store->countWithStatus({MessageStatus::Received}, true), 1);
    EXPECT_EQ(store->countWithStatus({MessageStatus::Queued, MessageStatus::Sending}), 2);
    EXPECT_EQ(store->countWithStatus({}), 0);
    EXPECT_EQ(store->idsWithStatus({MessageStatus::Received}), (std::vector<MessageId>{newer, older}))
        << "newest first";

    ASSERT_TRUE(store->deleteMessage(older));
    // Rows follow the order of the ids asked for, and an id asked for twice gives two rows. Since
    // a deleted id leaves no gap, three ids give two rows here, and a caller must match rows by
    // their id and not by position.
    const auto rows = store->messagesWithIds({newer, older, newer});
    ASSERT_EQ(rows.size(), 2u) << "a deleted id is left out";
    EXPECT_EQ(rows[0].id, newer);
    EXPECT_EQ(rows[1].id, newer);
}

TEST_F(ShortMessageStoreWindowQueriesTest, DraftIsEditedInPlaceAndNothingElseIs) {
    const auto draft = store->createDraftMessage({QVariantMap{{"phone", "1"}}}, "uno", false);
    ASSERT_TRUE(draft);
    const QVariantList recipients{QVariantMap{{"phone", "2"}, {"label", "Ana"}}};
    // The edit replaces the recipients, the text and the notification flag together under the same
    // id. A message that is no draft is refused with false and keeps its text, so an edit arriving
    // after a message was sent cannot alter it.
    ASSERT_TRUE(store->updateDraft(draft->id, recipients, "dos", true));
    const auto changed = store->message(draft->id);
    EXPECT_EQ(changed->text, "dos");
    EXPECT_EQ(changed->draftRecipients, recipients);
    EXPECT_TRUE(changed->deliveryNotification);

    const MessageId sent = outgoing("3", MessageStatus::Sent);
    EXPECT_FALSE(store->updateDraft(sent, recipients, "no", false)) << "only a draft is edited";
    EXPECT_EQ(store->message(sent)->text, "texto");
}

// A sender that gave a name ("333" in letters of the alphabet) is listed
// apart from the number it spells, however the message came (whole or in parts).
TEST_F(ShortMessageStoreWindowQueriesTest, ASenderThatGaveANameIsListedApartFromTheNumberItSpells) {
    ASSERT_TRUE(store->insertReceived(deliver("333", "saldo"), "01"));
    ASSERT_TRUE(store->insertReceived(deliver("333", "promoción", kNumberTypeAlphanumeric), "02"));
    DecodedPdu first = sms_store_test::fragment("333", 4, 1, 2, "pro");
    // Both parts need the alphanumeric type, because the kind of sender is part of the group. The
    // fourth value of the group key below says the same; left out, the key would stand for the
    // number 333.
    first.sender.type = kNumberTypeAlphanumeric;
    DecodedPdu second = sms_store_test::fragment("333", 4, 2, 2, "mo");
    second.sender.type = kNumberTypeAlphanumeric;
    ASSERT_TRUE(store->insertReceived(first, "03") && store->insertReceived(second, "04"));
    const std::vector<PNShortMessage> joined =
        store->assembleMultipartMessages({{"333", 4, 2, true}}, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(joined[0].alphanumericSender);
    outgoing("333", MessageStatus::Sent);

    EXPECT_EQ(store->conversationPhones(), QStringList{"333"});
    EXPECT_EQ(store->conversationPhones(ShortMessageStore::Party::Name), QStringList{"333"});
    EXPECT_EQ(store->unreadPhones(), QStringList{"333"});
    EXPECT_EQ(store->unreadPhones(ShortMessageStore::Party::Name), QStringList{"333"});
    int named = 0;
    // Four messages remain: one from the number, one whole from the name, one joined from the name
    // and one sent. The two parts no longer count on their own once joined, so exactly two rows
    // carry a name.
    for (const PNShortMessage& message : store->allMessages()) named += message.alphanumericSender ? 1 : 0;
    EXPECT_EQ(named, 2) << "the one whole message and the one joined";
}

TEST_F(ShortMessageStoreWindowQueriesTest, ConversationFindsItsNumbersExactlyWithBoundValues) {
    const MessageId plain = received("600111222", "2026-12-01T08:00:00.000");
    const MessageId international = received("+34600111222", "2026-12-01T09:00:00.000", true);
    const MessageId reply = outgoing("0034600111222", MessageStatus::Sent);
    outgoing("600111222", MessageStatus::Draft);
    outgoing("600111222", MessageStatus::Failed);
    received("O'Brien", "2026-12-01T10:00:00.000");
    // An underscore and a percent sign are wildcards in an SQL LIKE pattern, and the quote in the
    // sender above would end an SQL string. Both must be treated as ordinary characters of a
    // number.
    received("61_%1", "2026-12-01T10:00:00.000");

    // Each spelling is listed as it was stored, once, even though 600111222 also has a draft and a
    // failed message. The order is by character: "+" before "0" before "6", and "600" before "61".
    EXPECT_EQ(store->conversationPhones(),
              (QStringList{"+34600111222", "0034600111222", "600111222", "61_%1", "O'Brien"}));

    const MessageId sending = outgoing("+34600111222", MessageStatus::Sending);
    // The three spellings of one number are matched only because the caller passes all of them;
    // the query itself does not relate them. The draft and the failed message share the first
    // spelling and are still left out.
    const auto all = store->conversationMessages({"600111222", "+34600111222", "0034600111222"}, false);
    std::vector<MessageId> ids;
    for (const auto& message : all) ids.push_back(message.id);
    EXPECT_EQ(ids, (std::vector<MessageId>{plain, international, reply, sending}))
        << "oldest first, no draft or failure";

    // The message from the international spelling was marked read when it was stored, so the
    // unread filter leaves the plain one.
    const auto unread = store->conversationMessages({"600111222", "+34600111222"}, true);
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].id, plain);

    EXPECT_TRUE(store->conversationPhones(ShortMessageStore::Party::Name).isEmpty());
    EXPECT_EQ(store->conversationMessages({"O'Brien"}, false).size(), 1u) << "a quote is only a character";
    // As a pattern, "61_%" would match the stored "61_%1"; compared exactly, it matches nothing.
    // An empty list of numbers likewise finds no messages instead of all of them.
    EXPECT_TRUE(store->conversationMessages({"61_%"}, false).empty()) << "no wildcard in a number";
    EXPECT_TRUE(store->conversationMessages({}, false).empty());
}
