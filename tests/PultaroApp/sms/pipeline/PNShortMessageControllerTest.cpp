// The message pipeline's cycle on virtual time: reading the SIM (on the
// worker) and committing before the SIM deletes, sending one PDU at a time,
// the modem's verdicts, queuing, registration and the question at quit.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "logcore/LCLog.h"
#include "support/SmsDeliverPdus.h"
#include "support/TempFolder.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using pipelinetest::alphanumericAddress;
using pipelinetest::deliverPdu;
using pipelinetest::deliverPduFrom;
using pipelinetest::PartOf;
using pipelinetest::PipelineBench;
using pn::sms::MessageStatus;
using pn::sms::PNShortMessageController;
using pn::sms::SmsNotices;

// Runs PNShortMessageController on a bench with a fake modem and SIM, a real store, and recorders
// for notices and posted notifications. A test puts PDUs on the SIM or queues messages, lets
// cycles pass, then compares what is left on the SIM with the stored rows, the notices and the
// notifications. For arrivals the SIM may let go of a PDU only after the store has committed it,
// so the failure cases look at both sides. For sending, a PDU stays out until modem->answer
// delivers its verdict or the deadline passes, and the tests step through that wait by hand.
const QString kSender = QStringLiteral("+5215512345678");
const QString kRecipient = QStringLiteral("+5215587654321");

// Adds whole blocks of ten letters until the length is reached, then cuts the excess: 25 would
// build 30 and keep 25, while 200 takes exactly 20 blocks.
QString longText(int length) {
    QString text;
    while (text.size() < length) text += QStringLiteral("abcdefghij");
    return text.left(length);
}

// ---- Receiving ----

TEST(SmsPipelineReceiving, ServiceNotInstalledOnlyLogs) {
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    PNShortMessageController::Settings settings = PipelineBench::installed();
    // Switched off only in the settings: the modem is attached and the SIM holds a message, so
    // nothing else can explain why the cycles do nothing.
    settings.serviceInstalled = false;
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    bench.modem->putOnSim(deliverPdu(kSender, "Hola"));
    // Queuing does not depend on the service: the message is accepted and waits in the store,
    // still queued after both cycles.
    ASSERT_TRUE(bench.controller().sendMessage("Hola", kRecipient, false));

    bench.tick();
    bench.tick();
    LCLog::flushLog();

    // One line for each of the two cycles, counted after the flush so that entries still on their
    // way are included.
    EXPECT_EQ(recorder->countContaining("SMS Service is not isntalled.. skiping"), 2u);
    EXPECT_TRUE(bench.modem->readThreads().empty());
    EXPECT_EQ(bench.modem->sim().size(), 1);
    EXPECT_TRUE(bench.modem->sent.isEmpty());
    EXPECT_EQ(bench.withStatus(MessageStatus::Queued).size(), 1u);
    // Loggers are registered for the whole process, so the recorder would otherwise go on
    // listening in later tests.
    logtest::resetLogging();
}

// A bench over a store file, with a second connection to that file that can
// refuse changes (a trigger), as a full disk would.
struct FileBench {
    // Runs schema statements on the second connection (CREATE/DROP TRIGGER).
    bool sabotage(const std::string& sql) { return saboteur && saboteur->execute(sql); }

    // The order is needed: the folder must exist before the path is formed, and the bench opens
    // the store before the second connection does. Destruction runs backwards, so both connections
    // are closed before the folder goes.
    TempFolder folder;
    std::string path = folder.file("sms.db");
    PipelineBench bench{QString::fromStdString(path)};
    std::unique_ptr<objectstore::Database> saboteur = objectstore::Database::open(path).database;
};

// RAISE(ABORT) makes every insert into the message table fail with an error, while other
// statements still work. The tests that lift it drop the trigger by its name, "refuse", so the two
// must stay in step.
const std::string kRefuseNewMessages =
    "CREATE TRIGGER refuse BEFORE INSERT ON message BEGIN SELECT RAISE(ABORT, 'refused'); END;";

TEST(SmsPipelineReceiving, StoresOnTheMainThreadThenTheSimDeletes) {
    PipelineBench bench;
    const QString pdu = deliverPdu(kSender, "Hola mundo");
    bench.modem->putOnSim(pdu);

    bench.tick();

    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "Hola mundo");
    EXPECT_EQ(received[0].phone, kSender);
    EXPECT_FALSE(received[0].read);
    EXPECT_TRUE(bench.modem->sim().isEmpty());
    ASSERT_EQ(bench.modem->readThreads().size(), 1u);
    // The test's own thread plays the main thread. Reading a SIM can block, so it must happen on
    // another one.
    EXPECT_NE(bench.modem->readThreads()[0], std::this_thread::get_id());
    EXPECT_EQ(bench.notices.shown, QStringList{"new: " + kSender});
    EXPECT_EQ(bench.posted, QStringList{kPNSMSRecivedNotification});
    EXPECT_EQ(bench.controller().unreadCount(), 1);
}

TEST(SmsPipelineReceiving, AMessageWhoseDeletionFailedIsNotStoredTwice) {
    PipelineBench bench;
    const QString pdu = deliverPdu(kSender, "una vez");
    bench.modem->putOnSim(pdu);
    // The SIM keeps the PDU although the store has it, so the second cycle reads the same PDU
    // again. Only the journal of received PDUs prevents a second row.
    bench.modem->deletes = false;

    bench.tick();
    bench.tick();

    EXPECT_EQ(bench.modem->sim(), QStringList{pdu});
    EXPECT_EQ(bench.store().allMessages().size(), 1u);

    // Once the SIM has let it go, the journal forgets it too.
    bench.modem->deletes = true;
    // The next read finds the old PDU and this one. The old one is already journalled, so it is
    // only deleted, and the store grows from one row to two.
    const QString next = deliverPdu(kSender, "otra");
    bench.modem->putOnSim(next);
    bench.tick();
    EXPECT_TRUE(bench.modem->sim().isEmpty());
    EXPECT_EQ(bench.store().allMessages().size(), 2u);
    bench.modem->putOnSim(deliverPdu(kSender, "tercera"));
    bench.tick();
    // Looked at after a further read in which the SIM no longer held this PDU, so the journal had
    // no more reason to remember it.
    EXPECT_FALSE(bench.store().wasReceived(pdu));
    EXPECT_EQ(bench.store().allMessages().size(), 3u);
}

TEST(SmsPipelineReceiving, AFailedCommitLeavesTheMessagesOnTheSim) {
    FileBench file;
    PipelineBench& bench = file.bench;
    ASSERT_TRUE(file.sabotage(kRefuseNewMessages));
    const QString first = deliverPdu(kSender, "uno");
    const QString second = deliverPdu(kSender, "dos");
    bench.modem->putOnSim(first);
    bench.modem->putOnSim(second);

    bench.tick();

    EXPECT_EQ(bench.modem->sim(), (QStringList{first, second}));
    EXPECT_TRUE(bench.store().allMessages().empty());
    // The journal entry has to be rolled back with the messages. Had it survived, the next read
    // would take the PDU for a stored one and delete it from the SIM, and the message would be
    // lost.
    EXPECT_FALSE(bench.store().wasReceived(first));
    EXPECT_TRUE(bench.notices.shown.isEmpty());

    ASSERT_TRUE(file.sabotage("DROP TRIGGER refuse;"));
    // The PDUs are still on the SIM, so this cycle needs no new arrival to store both.
    bench.tick();

    EXPECT_TRUE(bench.modem->sim().isEmpty());
    EXPECT_EQ(bench.withStatus(MessageStatus::Received).size(), 2u);
}

// Balance notices carry a replace type: the newer takes the place of the one
// before, in the commit after which the SIM deletes it.
TEST(SmsPipelineReceiving, AReplaceTypeMessageTakesTheEarlierOnesPlaceOnceItsReadIsCommitted) {
    FileBench file;
    PipelineBench& bench = file.bench;
    // The PDUs share the protocol identifier, and whatever else is not set here keeps its default,
    // so they differ only in their text and each can replace the one before.
    const auto notice = [](const char16_t* text) {
        smsdeliver::Deliver deliver;
        deliver.protocolId = 0x41;
        deliver.userData = smsdeliver::septets(text);
        return smsdeliver::pduHex(deliver);
    };
    // Asks the store anew at each call, so the same helper shows the state after each read.
    const auto texts = [&] {
        QStringList stored;
        for (const auto& message : bench.withStatus(MessageStatus::Received)) stored << message.text;
        return stored;
    };
    bench.modem->putOnSim(notice(u"Saldo: 10"));
    bench.tick();
    ASSERT_EQ(texts(), QStringList{"Saldo: 10"});

    ASSERT_TRUE(file.sabotage(kRefuseNewMessages));
    const QString five = notice(u"Saldo: 5");
    bench.modem->putOnSim(five);
    bench.tick();
    // Removing the earlier notice and inserting the newer one belong to one transaction. Done
    // separately, the refused insert would leave the user with neither.
    EXPECT_EQ(texts(), QStringList{"Saldo: 10"}) << "the earlier one stays while the newer cannot be stored";
    EXPECT_EQ(bench.modem->sim(), QStringList{five});

    ASSERT_TRUE(file.sabotage("DROP TRIGGER refuse;"));
    // "Saldo: 5" is still on the SIM from the refused read, so this cycle finds 5 and then 4. Both
    // replace what came before, and of the three notices only "Saldo: 4" is left.
    bench.modem->putOnSim(notice(u"Saldo: 4"));
    bench.tick();
    EXPECT_EQ(texts(), QStringList{"Saldo: 4"}) << "two in one read: the last stands";
    EXPECT_TRUE(bench.modem->sim().isEmpty());
    // The replaced notices must leave the unread count too: three arrived and one counts.
    EXPECT_EQ(bench.controller().unreadCount(), 1);
}

TEST(SmsPipelineReceiving, AFlashPartOfARolledBackReadIsGatheredOnce) {
    FileBench file;
    PipelineBench& bench = file.bench;
    ASSERT_TRUE(file.sabotage(kRefuseNewMessages));
    // As a data coding byte, 0x10 says that the message class bits are in force and sets them to
    // class 0, the class shown at once and not stored by the phone.
    constexpr char kFlash = 0x10;
    // Part 1 of 2 under reference 9. It shares its read with an ordinary message so that the
    // failure of the one has to undo the gathering of the other.
    bench.modem->putOnSim(deliverPdu(kSender, "Su saldo ", PartOf{9, 1, 2}, kFlash));
    bench.modem->putOnSim(deliverPdu(kSender, "hola"));

    bench.tick();  // the ordinary message cannot be stored: the whole read rolls back
    EXPECT_EQ(bench.modem->sim().size(), 2);
    // Gathered flash parts are kept in the defaults, outside the store's transaction. The rollback
    // does not cover them, so they may be written only once the commit has succeeded.
    EXPECT_FALSE(bench.defaults.hasStoredValue(pn::sms::kFlashMultipartDefaultsKey));

    ASSERT_TRUE(file.sabotage("DROP TRIGGER refuse;"));
    bench.modem->putOnSim(deliverPdu(kSender, "es 10", PartOf{9, 2, 2}, kFlash));
    // This read holds all three PDUs: the first part again, the ordinary message and the second
    // part. Were the first part already gathered from the failed read, it would be counted twice.
    bench.tick();

    EXPECT_TRUE(bench.modem->sim().isEmpty());
    // Searched for among the notices, since the ordinary message stored in the same read brings
    // one of its own.
    EXPECT_TRUE(bench.notices.shown.contains("flash: " + kSender + " | Su saldo es 10"))
        << qPrintable(bench.notices.shown.join('\n'));
    EXPECT_TRUE(pn::sms::readFlashGathering(bench.defaults).empty());
}

// Voicemail waiting, in the coding group that discards the message and in
// the one that stores it: both notices reach the user, only the second is kept.
TEST(SmsPipelineReceiving, AVoicemailIndicationToDiscardIsShownWithoutBeingKept) {
    PipelineBench bench;
    // In the coding byte the upper four bits choose the group: 0xC8 starts with 1100, message
    // waiting with the text discarded, and 0xD8 on the next line with 1101, where it is stored.
    // The lower half, 1000, is the same in both: indication active, for voicemail.
    bench.modem->putOnSim(deliverPdu(kSender, "Tiene 1 mensaje de voz", std::nullopt, char(0xC8)));
    bench.modem->putOnSim(deliverPdu(kSender, "Tiene 2 mensajes de voz", std::nullopt, char(0xD8)));

    bench.tick();

    EXPECT_TRUE(bench.modem->sim().isEmpty());
    const auto kept = bench.store().allMessages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text, "Tiene 2 mensajes de voz");
    // The discarded one takes the path of a flash message, text and all, because the notice is the
    // only place where the user can read it. The stored one is announced like any arrival.
    EXPECT_EQ(bench.notices.shown,
              (QStringList{"flash: " + kSender + " | Tiene 1 mensaje de voz", "new: " + kSender}));
}

TEST(SmsPipelineReceiving, AnUndecodablePduIsKeptAsUnreadable) {
    PipelineBench bench;
    bench.modem->putOnSim(pipelinetest::kUndecodablePdu);
    bench.modem->putOnSim(deliverPdu(kSender, "legible"));

    bench.tick();

    // The PDU that cannot be decoded leaves the SIM as well; left there, it would be read again in
    // each cycle and take up a place.
    EXPECT_TRUE(bench.modem->sim().isEmpty());
    const auto all = bench.store().allMessages();
    ASSERT_EQ(all.size(), 2u);
    // Found by its flag, so the test does not depend on the order in which the store returns the
    // two rows.
    const auto unreadable = std::find_if(all.begin(), all.end(), [](const auto& m) { return m.unreadable; });
    ASSERT_NE(unreadable, all.end());
    // The raw PDU is kept word for word, since it is all there is to show what arrived.
    EXPECT_EQ(unreadable->rawPdu, pipelinetest::kUndecodablePdu);
}

TEST(SmsPipelineReceiving, AnUnreadableMessageWhoseAddressReadsIsFromItsSender) {
    PipelineBench bench;
    // 165 septets: more than a part may hold, so the text is refused.
    const QString overLong = deliverPdu(kSender, QString(165, u'a'));
    // Makes sure of the premise: if the decoder accepted this PDU, the checks below would be about
    // an ordinary message.
    ASSERT_FALSE(bench.codec.decodeMessage(overLong));
    bench.modem->putOnSim(overLong);

    bench.tick();

    const auto all = bench.store().allMessages();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].unreadable);
    // The address comes before the text in the PDU and can be read by itself, so the refusal of
    // the text does not cost the sender.
    EXPECT_EQ(all[0].phone, kSender);
    EXPECT_EQ(bench.notices.shown, QStringList{"new: " + kSender});
}

TEST(SmsPipelineReceiving, APduStoredBeforeACrashIsNotStoredTwice) {
    PipelineBench bench;
    const QString pdu = deliverPdu(kSender, "una vez");
    // The earlier run committed it and died before the SIM deleted it.
    auto decoded = bench.codec.decodeMessage(pdu);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(bench.store().insertReceived(*decoded, pdu));
    // The row alone would not be enough: a PDU is recognised by its journal entry, and without it
    // the next read would store the message again.
    ASSERT_TRUE(bench.store().rememberReceived(pdu));
    bench.modem->putOnSim(pdu);

    bench.tick();

    EXPECT_TRUE(bench.modem->sim().isEmpty());
    EXPECT_EQ(bench.store().allMessages().size(), 1u);
    // A PDU already in the journal is deleted without a notice, so the restart does not announce
    // an old message as new.
    EXPECT_TRUE(bench.notices.shown.isEmpty());
}

TEST(SmsPipelineReceiving, PartsInReverseOrderBecomeOneMessageAnnouncedOnce) {
    PipelineBench bench;
    // Reference 7, part 2 of 2, arriving first. It is kept as a fragment, which neither counts as
    // received nor is announced.
    bench.modem->putOnSim(deliverPdu(kSender, " mundo", PartOf{7, 2, 2}));
    bench.tick();
    EXPECT_TRUE(bench.withStatus(MessageStatus::Received).empty());
    EXPECT_TRUE(bench.notices.shown.isEmpty());

    bench.modem->putOnSim(deliverPdu(kSender, "Hola", PartOf{7, 1, 2}));
    bench.tick();

    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    // Joined by part number and not by arrival, or the text would read " mundoHola".
    EXPECT_EQ(received[0].text, "Hola mundo");
    // The fragment rows disappear when the message is joined, so no part can be used again.
    EXPECT_TRUE(bench.withStatus(MessageStatus::Fragment).empty());
    EXPECT_EQ(bench.notices.shown, QStringList{"new: " + kSender});
    EXPECT_EQ(bench.posted, QStringList{kPNSMSRecivedNotification});
}

TEST(SmsPipelineReceiving, RoutedPdusLeaveTheSimWithoutBeingStored) {
    PNShortMessageController::Settings settings = PipelineBench::installed();
    settings.receivingRules.ownNumberSenders = {QStringLiteral("+5215500000001")};
    // Written without the plus sign, unlike the sender's address below; the two must still match.
    settings.receivingRules.specialNumbers = {QStringLiteral("5215500000002")};
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    // Only while a query is pending is a message from an own-number sender taken as the answer.
    bench.defaults.set("KOVAIsQueryingNumber", true);
    // The spaces round the number are part of the test: the stored value must come without them.
    bench.modem->putOnSim(deliverPdu("+5215500000001", " 5215599999999 "));
    bench.modem->putOnSim(deliverPdu("+5215500000002", "Su saldo es 10"));

    bench.tick();

    EXPECT_TRUE(bench.modem->sim().isEmpty());
    EXPECT_EQ(bench.defaults.string("billing_mobile_broadband_number"), "5215599999999");
    EXPECT_EQ(bench.defaults.boolean("KOVAIsQueryingNumber"), false);
    // The special sender's message is stored and also shown in the operator's panel.
    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].phone, "+5215500000002");
    // The operator's panel comes before the ordinary arrival notice, and the own-number answer
    // brings no notice at all.
    EXPECT_EQ(bench.notices.shown, (QStringList{"special: Su saldo es 10", "new: +5215500000002"}));
    EXPECT_EQ(bench.posted, (QStringList{kKOVAEndQueryingNumber, kPNSMSRecivedNotification}));
}

// The operator's pop-up belongs to its numbers: a name that spells one (any
// sender can choose it through an SMS gateway) gets an ordinary arrival, as a
// single message or as the part that completes a long one.
TEST(SmsPipelineReceiving, ANameSpellingTheOperatorsNumberGetsNoOperatorPopUp) {
    PNShortMessageController::Settings settings = PipelineBench::installed();
    settings.receivingRules.specialNumbers = {QStringLiteral("333")};
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    // The address is of the alphanumeric kind, so its text reads "333" but it is not the number
    // 333. The rule has to look at the kind of address as well as the characters.
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), "Gane http://x.example"));
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), "Premio", PartOf{9, 1, 2}));
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), " ya", PartOf{9, 2, 2}));
    bench.tick();

    // Three PDUs but two messages: the single one, and the two parts under reference 9 joined.
    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].phone, "333");
    // The toast marks it as a name, apart from the number's.
    const QString named = "new: " + pn::sms::namedSenderText("333", [](const QString& key) {
                              return pn::StringsTables::shared().localizedString(key);
                          });
    // Guards the comparison below: if the marked name came out as plain "333", matching it would
    // say nothing about the marking.
    EXPECT_NE(named, "new: 333");
    EXPECT_EQ(bench.notices.shown, (QStringList{named, named}));

    // The operator's own number, numeric, still gets it for both.
    bench.notices.shown.clear();
    bench.modem->putOnSim(deliverPdu("333", "Saldo 10"));
    bench.modem->putOnSim(deliverPdu("333", "Saldo", PartOf{4, 1, 2}));
    bench.modem->putOnSim(deliverPdu("333", " 20", PartOf{4, 2, 2}));
    bench.tick();
    EXPECT_EQ(bench.notices.shown,
              (QStringList{"special: Saldo 10", "new: 333", "special: Saldo 20", "new: 333"}));

    // The name's long message and the number's first part under one
    // reference, in one read: the name's message stays its own, without the
    // pop-up; the number's part waits for its own second part.
    bench.notices.shown.clear();
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), "Gane", PartOf{5, 1, 2}));
    bench.modem->putOnSim(deliverPdu("333", "Saldo", PartOf{5, 1, 2}));
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), " ya", PartOf{5, 2, 2}));
    bench.tick();
    // All three parts carry reference 5, so they are told apart by the kind of sender. The name's
    // parts 1 and 2 complete "Gane ya"; the number's part 1 stays behind as the single fragment
    // counted below.
    EXPECT_EQ(bench.notices.shown, QStringList{named});
    const auto all = bench.withStatus(MessageStatus::Received);
    const auto namedMessage =
        std::find_if(all.begin(), all.end(), [](const auto& m) { return m.text == "Gane ya"; });
    ASSERT_NE(namedMessage, all.end());
    EXPECT_TRUE(namedMessage->alphanumericSender);
    EXPECT_EQ(bench.withStatus(MessageStatus::Fragment).size(), 1u);

    // Flash parts likewise, over two reads: the number's part never completes
    // the name's message, whose text never gets the operator's title.
    constexpr char kFlash = 0x10;
    bench.notices.shown.clear();
    // Part 1 from the name and part 2 from the number, under the same reference 6: to a gathering
    // that ignored the kind of address they would look complete and be shown as "Gane 30".
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), "Gane", PartOf{6, 1, 2}, kFlash));
    bench.modem->putOnSim(deliverPdu("333", " 30", PartOf{6, 2, 2}, kFlash));
    bench.tick();
    EXPECT_TRUE(bench.notices.shown.isEmpty()) << qPrintable(bench.notices.shown.join('\n'));
    bench.modem->putOnSim(deliverPdu("333", "Saldo", PartOf{6, 1, 2}, kFlash));
    bench.modem->putOnSim(deliverPduFrom(alphanumericAddress("333"), " ya", PartOf{6, 2, 2}, kFlash));
    bench.tick();
    // The second read completes both messages. The number's comes first, as its part was put on
    // the SIM first, with the operator's title key; the name's has only its own text as the title.
    EXPECT_EQ(bench.notices.shown,
              (QStringList{"flash: carrier.info.title.latam | Saldo 30 (operator)", "flash: 333 | Gane ya"}));
}

TEST(SmsPipelineReceiving, AnOwnNumberAnswerIsStoredOnlyWhenItIsANumberOfTheZone) {
    struct Case {
        const char* answer;
        bool accepted;
    };
    const Case cases[] = {{"612345678", true}, {"61234567", false}, {"6123456789", false},
                          {"+34612345", false}, {"Servicio no disponible", false}};
    for (const Case& c : cases) {
        PNShortMessageController::Settings settings = PipelineBench::installed();
        settings.subzone = QStringLiteral("es");
        settings.receivingRules.ownNumberSenders = {QStringLiteral("657702"), QStringLiteral("0223523")};
        PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
        // A number is stored beforehand so that a refused answer can be seen to leave it alone;
        // with nothing stored, a wrongly cleared value would look the same.
        bench.defaults.set("billing_mobile_broadband_number", "699999999");
        bench.defaults.set("KOVAIsQueryingNumber", true);
        QVariantMap info;
        // The bench keeps only the names of the notifications, so this observer catches the user
        // info that says whether the answer was accepted.
        bench.center.addObserver(nullptr, kKOVAEndQueryingNumber, {},
                                 [&](const platform::Notification& n) { info = n.userInfo; });
        bench.modem->putOnSim(deliverPdu("657702", QString::fromUtf8(c.answer)));

        bench.tick();

        EXPECT_EQ(bench.defaults.string("billing_mobile_broadband_number"), c.accepted ? c.answer : "699999999")
            << c.answer;
        // The query ends whatever the answer was. Were it to stay pending after a refusal, the
        // operator's next message would be taken as an answer too.
        EXPECT_EQ(bench.defaults.boolean("KOVAIsQueryingNumber"), false) << c.answer;
        EXPECT_EQ(info.value(kOwnNumberAcceptedKey), QVariant(c.accepted)) << c.answer;
        // A refused answer is still an answer: it is used up and does not appear among the user's
        // messages.
        EXPECT_TRUE(bench.withStatus(MessageStatus::Received).empty()) << c.answer;
    }
}

TEST(SmsPipelineReceiving, WithNoQueryPendingTheOwnNumberSenderWritesAnOrdinaryMessage) {
    PNShortMessageController::Settings settings = PipelineBench::installed();
    settings.subzone = QStringLiteral("es");
    settings.receivingRules.ownNumberSenders = {QStringLiteral("657702")};
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    bench.defaults.set("billing_mobile_broadband_number", "699999999");
    // A late answer after the query gave up, or the operator writing on its own.
    bench.defaults.set("KOVAIsQueryingNumber", false);
    bench.modem->putOnSim(deliverPdu("657702", "612345678"));

    bench.tick();

    EXPECT_EQ(bench.defaults.string("billing_mobile_broadband_number"), "699999999");
    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "612345678");
    // No end of a query is announced, since none was pending; the message is treated like any
    // other arrival.
    EXPECT_EQ(bench.posted, QStringList{kPNSMSRecivedNotification});
}

// A query left pending by a quit or a crash: at the next launch nobody waits
// for an answer, so the operator's message is neither deleted nor taken as
// the number.
TEST(SmsPipelineReceiving, AQueryPendingFromTheLastRunEndsAtLaunch) {
    for (const char* text : {"612345678", "Servicio no disponible"}) {
        PNShortMessageController::Settings settings = PipelineBench::installed();
        settings.subzone = QStringLiteral("es");
        settings.receivingRules.ownNumberSenders = {QStringLiteral("657702")};
        PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings, false);
        bench.defaults.set("billing_mobile_broadband_number", "699999999");
        bench.defaults.set("KOVAIsQueryingNumber", true);
        // Launch is run by hand here, after the flag is stored, so that it meets the defaults as
        // the earlier run left them. It must clear the flag before the first read.
        bench.controller().applicationDidFinishLaunching();
        EXPECT_EQ(bench.defaults.boolean("KOVAIsQueryingNumber"), false) << text;
        bench.modem->putOnSim(deliverPdu("657702", QString::fromUtf8(text)));

        bench.tick();

        EXPECT_EQ(bench.defaults.string("billing_mobile_broadband_number"), "699999999") << text;
        const auto received = bench.withStatus(MessageStatus::Received);
        ASSERT_EQ(received.size(), 1u) << text;
        EXPECT_EQ(received[0].text, QString::fromUtf8(text));
        EXPECT_EQ(bench.posted, QStringList{kPNSMSRecivedNotification}) << text;
    }
}

// Only the first message of a read answers the query; the operator's others
// in the same read are the user's.
TEST(SmsPipelineReceiving, OneReadAnswersTheQueryOnce) {
    struct Case {
        const char* first;
        const char* second;
        std::string stored;
    };
    // The first message settles the query even when it is no number. In the second case "Le quedan
    // 5 euros" is refused and 699999999 stays, and the valid 612345678 behind it is stored as an
    // ordinary message. In the third, two valid numbers arrive and only the first is taken.
    const Case cases[] = {{"612345678", "Le quedan 5 euros", "612345678"},
                          {"Le quedan 5 euros", "612345678", "699999999"},
                          {"612345678", "622222222", "612345678"}};
    for (const Case& c : cases) {
        PNShortMessageController::Settings settings = PipelineBench::installed();
        settings.subzone = QStringLiteral("es");
        settings.receivingRules.ownNumberSenders = {QStringLiteral("657702"), QStringLiteral("0223523")};
        PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
        bench.defaults.set("billing_mobile_broadband_number", "699999999");
        bench.defaults.set("KOVAIsQueryingNumber", true);
        bench.modem->putOnSim(deliverPdu("657702", QString::fromUtf8(c.first)));
        // Sent from the other configured own-number sender, so the rule is one answer for the
        // whole read and not one for each sender.
        bench.modem->putOnSim(deliverPdu("0223523", QString::fromUtf8(c.second)));

        bench.tick();

        EXPECT_TRUE(bench.modem->sim().isEmpty()) << c.first;
        EXPECT_EQ(bench.defaults.string("billing_mobile_broadband_number"), c.stored) << c.first;
        EXPECT_EQ(bench.defaults.boolean("KOVAIsQueryingNumber"), false) << c.first;
        const auto received = bench.withStatus(MessageStatus::Received);
        ASSERT_EQ(received.size(), 1u) << c.first;
        EXPECT_EQ(received[0].text, QString::fromUtf8(c.second)) << c.first;
        EXPECT_EQ(bench.posted, (QStringList{kKOVAEndQueryingNumber, kPNSMSRecivedNotification})) << c.first;
    }
}

TEST(SmsPipelineReceiving, InjectedPdusJoinTheNextRead) {
    PipelineBench bench;
    bench.controller().injectPDU(deliverPdu(kSender, "de prueba"));
    // Without an attached modem there is no read to join, so the injected PDU has to wait and not
    // be dropped.
    bench.modem->attached = false;
    bench.tick();
    EXPECT_TRUE(bench.store().allMessages().empty());

    bench.modem->attached = true;
    bench.tick();
    const auto received = bench.withStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "de prueba");
}

TEST(SmsPipelineReceiving, NoModemOrNoRegistrationMeansNoReadAndNoSend) {
    PipelineBench bench;
    bench.modem->putOnSim(deliverPdu(kSender, "espera"));
    ASSERT_TRUE(bench.controller().sendMessage("espera", kRecipient, false));
    // Two ways of being offline, one after the other: first a modem that is present but not
    // attached, then no modem at all.
    bench.modem->attached = false;
    bench.tick();
    // Only the controller's view of the modem is cleared; bench.modem still holds the fake, so its
    // counters can be checked below.
    bench.currentModem = nullptr;
    bench.tick();

    EXPECT_TRUE(bench.modem->readThreads().empty());
    EXPECT_TRUE(bench.modem->sent.isEmpty());
    EXPECT_EQ(bench.modem->sim().size(), 1);
}

TEST(SmsPipelineReceiving, AControllerGoingAwayMidReadLeavesTheSimAsItWas) {
    auto bench = std::make_unique<PipelineBench>();
    const QString pdu = deliverPdu(kSender, "a medias");
    bench->modem->putOnSim(pdu);
    // A second owner, so that the fake and its SIM can be examined after the bench is destroyed.
    auto modem = bench->modem;

    // The worker reads and waits for the main thread, which never takes the hand-over.
    bench->scheduler.advance(PNShortMessageController::kCycleInterval);
    // Measured in real time, because the worker is a real thread that the virtual clock does not
    // drive. The limit keeps the loop from running for ever if the hand-over never comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bench->scheduler.pendingCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(bench->scheduler.pendingCount(), 2u) << "the timer and the hand-over";
    // Destroys the controller while the hand-over is posted but not run. Nothing was committed, so
    // nothing may be deleted from the SIM.
    bench.reset();

    EXPECT_EQ(modem->sim(), QStringList{pdu});
}

TEST(SmsPipelineReceiving, GoingAwayDoesNotWaitForAReadBlockedOnTheModem) {
    auto bench = std::make_unique<PipelineBench>();
    const QString pdu = deliverPdu(kSender, "tarde");
    bench->modem->putOnSim(pdu);
    auto modem = bench->modem;
    // Set before the cycle starts, as the worker could otherwise get through the read before being
    // held.
    modem->holdReads();
    bench->scheduler.advance(PNShortMessageController::kCycleInterval);
    ASSERT_TRUE(modem->waitUntilReadHeld());

    const auto started = std::chrono::steady_clock::now();
    bench.reset();
    // The read is still held at this point, so a destructor that waited for it would not return at
    // all. Five seconds of real time only leave room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // The modem answers after all: nobody takes the PDUs, so the SIM keeps them.
    modem->release();
    ASSERT_TRUE(modem->waitUntilReadsEnded(1));
    // The read ended with its PDUs offered and refused. That false is what tells the modem side to
    // delete nothing.
    EXPECT_EQ(modem->handOvers(), std::vector<bool>{false});
    EXPECT_EQ(modem->sim(), QStringList{pdu});
}

TEST(SmsPipelineReceiving, AtTheEndAReadBlockedOnTheModemIsWaitedForWithoutStoringIt) {
    PipelineBench bench;
    const QString pdu = deliverPdu(kSender, "tarde");
    bench.modem->putOnSim(pdu);
    bench.modem->holdReads();
    bench.scheduler.advance(PNShortMessageController::kCycleInterval);
    ASSERT_TRUE(bench.modem->waitUntilReadHeld());

    // The read is held, so this short wait has to run out. It also closes the worker, and from
    // then on no hand-over is accepted.
    EXPECT_FALSE(bench.controller().waitForWorker(std::chrono::milliseconds(50)));
    // The modem answers while the main thread waits; the hand-over it then
    // asks of the main thread is refused at once, the worker being closed.
    std::thread modemAnswers([modem = bench.modem] { modem->release(); });
    EXPECT_TRUE(bench.controller().waitForWorker(std::chrono::seconds(10)));
    modemAnswers.join();
    EXPECT_EQ(bench.modem->handOvers(), std::vector<bool>{false});
    EXPECT_EQ(bench.modem->sim(), QStringList{pdu});
    EXPECT_TRUE(bench.store().allMessages().empty());
}

// ---- Sending ----

TEST(SmsPipelineSending, QueuedMessagesGoOneAtATimeInOrder) {
    PipelineBench bench;
    for (const char* text : {"uno", "dos", "tres"}) {
        ASSERT_TRUE(bench.controller().sendMessage(text, kRecipient, false));
        bench.scheduler.advance(std::chrono::milliseconds(10));  // queued at distinct moments
    }

    bench.tick();
    ASSERT_EQ(bench.withStatus(MessageStatus::Sending).size(), 1u);
    EXPECT_EQ(bench.withStatus(MessageStatus::Sending)[0].text, "uno");
    EXPECT_EQ(bench.withStatus(MessageStatus::Queued).size(), 2u);
    EXPECT_EQ(bench.modem->sent.size(), 1);

    bench.tick();  // no verdict yet: nothing else moves
    EXPECT_EQ(bench.modem->sent.size(), 1);
    EXPECT_EQ(bench.withStatus(MessageStatus::Queued).size(), 2u);

    // The verdict marks the message as sent; the next one moves only in the cycle that follows.
    bench.modem->answer(true);
    bench.tick();
    ASSERT_EQ(bench.withStatus(MessageStatus::Sending).size(), 1u);
    EXPECT_EQ(bench.withStatus(MessageStatus::Sending)[0].text, "dos");
    EXPECT_EQ(bench.withStatus(MessageStatus::Sent).size(), 1u);
    EXPECT_EQ(bench.modem->sent.size(), 2);
}

TEST(SmsPipelineSending, TwoPdusGoOneAfterTheOtherAndTheSimWaits) {
    PipelineBench bench;
    // 200 letters do not fit the 160 of a single message. Split, each part gives up room to its
    // header and carries at most 153, so this becomes 153 and 47: two PDUs.
    ASSERT_TRUE(bench.controller().sendMessage(longText(200), kRecipient, false));

    bench.tick();
    ASSERT_EQ(bench.modem->sent.size(), 1);
    bench.modem->putOnSim(deliverPdu(kSender, "mientras tanto"));
    bench.tick();
    EXPECT_EQ(bench.modem->sent.size(), 1);
    // The one read is from the first cycle, before anything was out. The second cycle found a PDU
    // in delivery and left the SIM alone.
    EXPECT_EQ(bench.modem->readThreads().size(), 1u) << "the SIM is not read while a PDU is out";
    EXPECT_TRUE(bench.withStatus(MessageStatus::Received).empty());

    bench.modem->answer(true);
    EXPECT_EQ(bench.posted, QStringList{SMSPDUSentNotification});
    bench.tick();
    ASSERT_EQ(bench.modem->sent.size(), 2);
    EXPECT_NE(bench.modem->sent[0], bench.modem->sent[1]);
    EXPECT_EQ(bench.withStatus(MessageStatus::Received).size(), 1u) << "received after the verdict";

    bench.modem->answer(true);
    // Each accepted PDU is announced, but the message only once, after its last PDU. The arrival
    // falls between them because the SIM was read again in the cycle after the first verdict.
    EXPECT_EQ(bench.posted, (QStringList{SMSPDUSentNotification, kPNSMSRecivedNotification,
                                         SMSPDUSentNotification, kPNSMSSentNotification}));
    const auto sent = bench.withStatus(MessageStatus::Sent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text, longText(200));
}

// Whatever the modem answered (a refusal, a time-out, a modem gone mid-send),
// the message fails after its second attempt with its text kept, the user is
// told once and the next message goes out.
TEST(SmsPipelineSending, AVerdictThatNeverComesCountsAsARefusalAtItsDeadline) {
    PipelineBench bench;
    ASSERT_TRUE(bench.controller().sendMessage("uno", kRecipient, false));
    bench.tick();
    ASSERT_EQ(bench.modem->sent.size(), 1);

    // No cycle in between, so that the deadline alone acts.
    bench.controller().setServiceInstalled(false);
    bench.scheduler.advance(PNShortMessageController::kVerdictDeadline);
    bench.finishCycle();

    ASSERT_EQ(bench.store().pendingPdus().size(), 1u);
    // The PDU is back in the queue with one attempt counted, just as after a refusal, and a later
    // cycle may take it.
    EXPECT_FALSE(bench.store().pendingPdus()[0].inDelivery);
    EXPECT_EQ(bench.store().pendingPdus()[0].retries, 1);
    // The lost verdict turning up late changes nothing.
    bench.modem->answer(true);
    EXPECT_TRUE(bench.withStatus(MessageStatus::Sent).empty());
    bench.controller().setServiceInstalled(true);
    bench.tick();
    EXPECT_EQ(bench.modem->sent.size(), 2) << "tried again";
}

TEST(SmsPipelineSending, AVerdictTheStoreCannotRecordReleasesThePdu) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        FileBench file;
        PipelineBench& bench = file.bench;
        ASSERT_TRUE(bench.controller().sendMessage("uno", kRecipient, false));
        bench.tick();
        ASSERT_EQ(bench.modem->sent.size(), 1);
        // Every change to the PDU's count or row is refused.
        ASSERT_TRUE(file.sabotage(
            "CREATE TRIGGER refuseDelete BEFORE DELETE ON pdu BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER refuseRetry BEFORE UPDATE OF retries ON pdu "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));

        // An accepted PDU has its row deleted and a refused one has its retry count raised. The
        // triggers block both, so neither outcome can be recorded.
        bench.modem->answer(accepted);

        ASSERT_EQ(bench.store().pendingPdus().size(), 1u);
        // Taking the PDU out of delivery must not depend on the changes that were refused. While
        // it counted as in delivery, no other message could go out.
        EXPECT_FALSE(bench.store().pendingPdus()[0].inDelivery) << "the queue is not blocked";
        EXPECT_TRUE(bench.notices.shown.filter("failed").isEmpty());
        ASSERT_TRUE(file.sabotage("DROP TRIGGER refuseDelete; DROP TRIGGER refuseRetry;"));
        bench.tick();
        // For an accepted PDU this means a second transmission: with the verdict unrecorded, the
        // store still lists it as unsent.
        EXPECT_EQ(bench.modem->sent.size(), 2) << "taken again by a later cycle";
    }
}

TEST(SmsPipelineSending, RefusedTwiceFailsOnceAndTheNextGoesOut) {
    // An error with a code, no text at all and a bare error: the wording of the answer must make
    // no difference to what follows.
    for (const QString& answer : {QStringLiteral("+CMS ERROR: 500"), QString(), QStringLiteral("ERROR")}) {
        SCOPED_TRACE(answer.toStdString());
        PipelineBench bench;
        ASSERT_TRUE(bench.controller().sendMessage("primero", kRecipient, false));
        bench.scheduler.advance(std::chrono::milliseconds(10));
        ASSERT_TRUE(bench.controller().sendMessage("segundo", kRecipient, false));
        bench.notices.shown.clear();

        bench.tick();
        bench.modem->answer(false, answer);
        // The first refusal is not told to the user, as one attempt is left.
        EXPECT_TRUE(bench.notices.shown.isEmpty());
        bench.tick();
        ASSERT_EQ(bench.modem->sent.size(), 2);
        EXPECT_EQ(bench.modem->sent[0], bench.modem->sent[1]) << "the same PDU once more";
        bench.modem->answer(false, answer);
        // Runs whatever the second verdict left posted before the notices are looked at.
        bench.scheduler.runPending();

        const auto failed = bench.withStatus(MessageStatus::Failed);
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].text, "primero");
        EXPECT_EQ(bench.notices.shown, QStringList{"failed: prepaid 0"});
        EXPECT_FALSE(bench.posted.contains(SMSPDUSentNotification));

        bench.tick();
        ASSERT_EQ(bench.modem->sent.size(), 3);
        ASSERT_EQ(bench.withStatus(MessageStatus::Sending).size(), 1u);
        EXPECT_EQ(bench.withStatus(MessageStatus::Sending)[0].text, "segundo");
        // The failure was announced once; going on to the next message must not repeat it.
        EXPECT_EQ(bench.notices.shown.size(), 1);
    }
}

TEST(SmsPipelineSending, AMessageNoPduCanCarryFailsAtOnceAndDoesNotHoldTheQueue) {
    PipelineBench bench;
    bench.modem->prepaid = true;
    // Queued by another way in (the compose window) before recipients were checked.
    ASSERT_TRUE(bench.store().createOutgoingMessage("55-ABC", "perdido", false));
    bench.scheduler.advance(std::chrono::milliseconds(10));
    ASSERT_TRUE(bench.controller().sendMessage("sigue", kRecipient, false));
    bench.notices.shown.clear();

    bench.tick();

    ASSERT_EQ(bench.withStatus(MessageStatus::Failed).size(), 1u);
    EXPECT_EQ(bench.withStatus(MessageStatus::Failed)[0].text, "perdido");
    EXPECT_EQ(bench.notices.shown, QStringList{"failed: prepaid 1"});
    // The same cycle that fails the first message goes on to the second. No PDU was sent for the
    // first, so there is no verdict to wait for and no second attempt to make.
    ASSERT_EQ(bench.withStatus(MessageStatus::Sending).size(), 1u);
    EXPECT_EQ(bench.modem->sent.size(), 1);
}

TEST(SmsPipelineSending, AVerdictForADeletedPduOnlyLogs) {
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    PipelineBench bench;
    // Deletion at quit includes the message whose PDU is already out, which is how a verdict can
    // arrive for a row that is gone.
    bench.notices.pendingChoice = SmsNotices::PendingChoice::Delete;
    ASSERT_TRUE(bench.controller().sendMessage("borrado", kRecipient, false));
    bench.tick();
    bench.controller().applicationWillTerminate();
    ASSERT_TRUE(bench.store().allMessages().empty());

    bench.modem->answer(true);
    LCLog::flushLog();

    EXPECT_EQ(recorder->countContaining("------Fail in pdu"), 1u);
    // The missing row must not count as a success, so neither the PDU nor the message is announced
    // as sent.
    EXPECT_TRUE(bench.posted.isEmpty());
    logtest::resetLogging();
}

TEST(SmsPipelineSending, SendMessageChecksTheRecipientFirst) {
    PipelineBench bench;
    Error error;
    // Refused for its letters before anything is stored, so there is no row, no notice, and the
    // reason comes back in the error.
    EXPECT_FALSE(bench.controller().sendMessage("hola", "55 12ab", false, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(bench.store().allMessages().empty());
    EXPECT_TRUE(bench.notices.shown.isEmpty());

    // Being offline is no reason to refuse: the message is queued like any other and waits for the
    // modem.
    bench.modem->attached = false;
    const auto queued = bench.controller().sendMessage("hola", kRecipient, true);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->status, MessageStatus::Queued);
    EXPECT_TRUE(queued->deliveryNotification);
    EXPECT_TRUE(bench.notices.shown.isEmpty()) << "the sender warns once, after all its recipients";
    bench.controller().showOfflineMessageWarnning();
    EXPECT_EQ(bench.notices.shown, QStringList{"offline: ready 0"});
}

TEST(SmsPipelineSending, AMessageTheStoreCannotKeepIsNotQueued) {
    FileBench file;
    PipelineBench& bench = file.bench;
    ASSERT_TRUE(file.sabotage(kRefuseNewMessages));

    Error error;
    EXPECT_FALSE(bench.controller().sendMessage("hola", kRecipient, false, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // "refused" is the text raised by the trigger. It must not reach the error, which is meant for
    // the user.
    EXPECT_FALSE(error.localizedDescription().contains("refused")) << "no store text on screen";
    EXPECT_TRUE(bench.notices.shown.isEmpty());
}

TEST(SmsPipelineSending, DeliveryReportsOnlyWhereTheOperatorOffersThem) {
    PNShortMessageController::Settings settings = PipelineBench::installed();
    settings.deliveryNotificationAvailable = false;
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    // A report is asked for but not offered. The request is dropped and the message is queued all
    // the same.
    const auto queued = bench.controller().sendMessage("hola", kRecipient, true);
    ASSERT_TRUE(queued);
    EXPECT_FALSE(queued->deliveryNotification);
}

// ---- Settings, registration and quitting ----

TEST(SmsPipelineSettings, ACycleEndingAfterTheQuestionAtQuitSendsNothing) {
    PipelineBench bench;
    ASSERT_TRUE(bench.controller().sendMessage("uno", kRecipient, false));
    // The cycle is under way on the worker when the application quits.
    bench.scheduler.advance(PNShortMessageController::kCycleInterval);
    bench.controller().applicationWillTerminate();
    // The worker finishes only after the question was answered. Sending now would put a message
    // out that the user was just told is being kept.
    bench.finishCycle();

    EXPECT_TRUE(bench.modem->sent.isEmpty());
    EXPECT_EQ(bench.withStatus(MessageStatus::Queued).size(), 1u) << "kept for the next start";
}

TEST(SmsPipelineSettings, TheMessageCentreReadsTheUsersOwn) {
    PNShortMessageController::Settings settings = PipelineBench::installed();
    // No "any" entry, so the modem's prepaid state decides: the postpaid centre at first, the
    // prepaid one once the flag changes.
    settings.smscByType = {{"prepay", "+5210000001"}, {"postpay", "+5210000002"}};
    PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
    EXPECT_EQ(bench.controller().currentSMSC(), "+5210000002");
    bench.modem->prepaid = true;
    EXPECT_EQ(bench.controller().currentSMSC(), "+5210000001");
    bench.defaults.set(PNSMSUseCustomSMSC.toStdString(), true);
    EXPECT_EQ(bench.controller().currentSMSC(), "") << "switched on with no number of the user's";
    bench.defaults.set(PNSMSCustomSMSC.toStdString(), "+5219999999");
    EXPECT_EQ(bench.controller().currentSMSC(), "+5219999999");
    // The user's number stays stored but no longer counts, so the switch alone decides and the
    // operator's centre returns.
    bench.defaults.set(PNSMSUseCustomSMSC.toStdString(), false);
    EXPECT_EQ(bench.controller().currentSMSC(), "+5210000001");
}

TEST(SmsPipelineSettings, ThePrepayWarningShowsForABarredPrepaidSim) {
    struct Case {
        bool allowPrepay;
        bool modem;
        bool prepaid;
        bool warning;
    };
    // The warning needs three things at once: a modem, a prepaid SIM and an operator that does not
    // allow prepaid users. Each later case changes just one of them and must lose the warning.
    for (const Case& c : {Case{false, true, true, true}, Case{true, true, true, false},
                          Case{false, true, false, false}, Case{false, false, true, false}}) {
        PNShortMessageController::Settings settings = PipelineBench::installed();
        settings.allowPrepayUsers = c.allowPrepay;
        PipelineBench bench(QString::fromUtf8(objectstore::kInMemoryPath.data()), settings);
        bench.modem->prepaid = c.prepaid;
        if (!c.modem) bench.currentModem = nullptr;
        EXPECT_EQ(bench.controller().showPrepayWarning(), c.warning) << c.allowPrepay << c.modem << c.prepaid;
    }
}

TEST(SmsPipelineSettings, RegistrationSetsTheModemUpOnTheWorker) {
    PipelineBench bench;
    int changes = 0;
    QObject::connect(&bench.controller(), &PNShortMessageController::showPrepayWarningChanged,
                     [&] { ++changes; });

    bench.center.post(kPNDeviceRegistered);
    // The change is signalled during the post itself, before any cycle has run, while the set-up
    // of the modem waits for the worker.
    EXPECT_EQ(changes, 1);
    bench.tick();
    EXPECT_EQ(bench.modem->setUpCalls(), (QStringList{"initializeSMSDevice", "initializeSIMMemory"}));
    bench.tick();
    EXPECT_EQ(bench.modem->setUpCalls().size(), 2) << "once per registration";

    // The SIM's storage refused: tried again on the next cycles until it takes.
    bench.modem->simMemoryWorks = false;
    bench.center.post(kPNDeviceRegistered);
    bench.tick();
    bench.modem->simMemoryWorks = true;
    bench.tick();
    bench.tick();
    // The first two calls belong to the first registration and are skipped. Of the three cycles
    // after the second one, the first sets up the device and fails on the memory, the second
    // repeats only the memory, and the third has nothing left to do.
    EXPECT_EQ(bench.modem->setUpCalls().mid(2),
              (QStringList{"initializeSMSDevice", "initializeSIMMemory", "initializeSIMMemory"}));
}

TEST(SmsPipelineSettings, TheQuestionAtQuitKeepsDraftsOrDeletes) {
    struct Case {
        SmsNotices::PendingChoice choice;
        std::size_t queuedLeft;
        std::size_t sendingLeft;
        std::size_t drafts;
    };
    for (const Case& c : {Case{SmsNotices::PendingChoice::Keep, 1, 1, 0},
                          Case{SmsNotices::PendingChoice::MakeDrafts, 0, 0, 2},
                          Case{SmsNotices::PendingChoice::Delete, 0, 0, 0}}) {
        PipelineBench bench;
        bench.notices.pendingChoice = c.choice;
        ASSERT_TRUE(bench.controller().sendMessage("uno", kRecipient, false));
        bench.scheduler.advance(std::chrono::milliseconds(10));
        ASSERT_TRUE(bench.controller().sendMessage("dos", kRecipient, false));
        // One cycle puts "uno" in delivery and leaves "dos" queued, so the choice is tried on both
        // states: Keep leaves one of each, MakeDrafts turns both into drafts and Delete leaves
        // none.
        bench.tick();
        bench.notices.shown.clear();

        bench.controller().applicationWillTerminate();

        EXPECT_EQ(bench.notices.shown, QStringList{"pending"});
        EXPECT_EQ(bench.withStatus(MessageStatus::Queued).size(), c.queuedLeft);
        EXPECT_EQ(bench.withStatus(MessageStatus::Sending).size(), c.sendingLeft);
        EXPECT_EQ(bench.withStatus(MessageStatus::Draft).size(), c.drafts);
        // The PDUs have to go with the messages. One left behind would be sent at the next start
        // although its message is now a draft or deleted.
        if (c.choice != SmsNotices::PendingChoice::Keep) {
            EXPECT_TRUE(bench.store().pendingPdus().empty());
        }
    }
}

TEST(SmsPipelineSettings, NoQuestionAtQuitWithNothingWaitingOrNoService) {
    PipelineBench idle;
    idle.controller().applicationWillTerminate();
    EXPECT_TRUE(idle.notices.shown.isEmpty());

    // Here a message is waiting, unlike in the first half, and the service that is switched off is
    // what keeps the question away.
    PipelineBench off;
    ASSERT_TRUE(off.controller().sendMessage("uno", kRecipient, false));
    off.notices.shown.clear();
    off.controller().setServiceInstalled(false);
    off.controller().applicationWillTerminate();
    EXPECT_TRUE(off.notices.shown.isEmpty());
}

}  // namespace
