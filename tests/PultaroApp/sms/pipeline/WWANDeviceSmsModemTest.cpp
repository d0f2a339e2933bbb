// The pipeline through the real modem device against the simulated modem: a
// message on the SIM is stored and deleted from the SIM, and a queued
// message reaches the modem as a PDU after AT+CMGS.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "support/SmsDeliverPdus.h"
#include "tests/PultaroApp/sms/pipeline/PipelineTestSupport.h"

namespace {

using namespace std::chrono_literals;
using modemtest::SimulatedDevice;
using modemtest::waitFor;
using pn::sms::MessageStatus;
using pn::sms::PNShortMessageController;

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.starts_with(prefix); }) -
           lines.begin();
}

// The controller over the simulated modem's device, registered.
class ModemPipeline {
  public:
    explicit ModemPipeline(const std::string& script = {})
        : modem(script),
          store(pn::sms::ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()))),
          smsModem(std::make_shared<pn::sms::WWANDeviceSmsModem>(modem.sharedDevice())),
          controller({modem.scheduler(), modem.center(), modem.defaults(), *store, codec, notices,
                      [this] { return smsModem; }},
                     installed()) {
        controller.applicationDidFinishLaunching();
        modem.activate();
        modem.cycle();  // registered: the next cycle sets the modem up for SMS
        modem.newLines();
    }

    static PNShortMessageController::Settings installed() {
        PNShortMessageController::Settings settings;
        settings.serviceInstalled = true;
        return settings;
    }

    // One tick, its cycle waited for.
    bool tick() {
        modem.scheduler().advance(PNShortMessageController::kCycleInterval);
        return waitFor(modem, [&] { return !controller.isCycleRunning(); });
    }

    SimulatedDevice modem;
    std::unique_ptr<pn::sms::ShortMessageStore> store;
    PNPDUCodec codec;
    pipelinetest::RecordingNotices notices;
    std::shared_ptr<pn::sms::SmsModem> smsModem;
    PNShortMessageController controller;
};

TEST(SmsPipelineThroughTheModem, ReceivesFromTheSimulatorAndSendsToIt) {
    const QString incoming = pipelinetest::deliverPdu("+5215512345678", "Hola desde la red");
    ModemPipeline bench("sms SM unread " + incoming.toStdString());
    SimulatedDevice& modem = bench.modem;
    auto& store = bench.store;
    PNShortMessageController& controller = bench.controller;
    ASSERT_TRUE(controller.deviceReadyForSMS());

    ASSERT_TRUE(bench.tick());

    const auto received = store->messagesWithStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text, "Hola desde la red");
    const auto lines = modem.newLines();
    EXPECT_LT(indexOf(lines, "AT+CMGF=0"), indexOf(lines, "at+cmgl=0")) << "set up before the first read";
    EXPECT_LT(indexOf(lines, "at+cmgd="), lines.size()) << "deleted once stored";
    EXPECT_TRUE(modem.device().readPDUS().isEmpty());
    modem.newLines();

    ASSERT_TRUE(controller.sendMessage("Hola desde Pultaro", "+5215587654321", false));
    modem.scheduler().advance(PNShortMessageController::kCycleInterval);
    ASSERT_TRUE(waitFor(modem, [&] { return store->messagesWithStatus(MessageStatus::Sent).size() == 1; }));

    const auto sentLines = modem.newLines();
    const std::size_t command = indexOf(sentLines, "at+cmgs=");
    ASSERT_LT(command + 1, sentLines.size());
    // The recipient's digits, pairwise swapped, in the PDU that followed the command.
    EXPECT_NE(sentLines[command + 1].find("91255185674523F1"), std::string::npos) << sentLines[command + 1];
    EXPECT_TRUE(store->pendingPdus().empty());
}

TEST(SmsPipelineThroughTheModem, AModemThatRefusesFailsTheMessageOnceAndSendsTheNext) {
    // Without a centre of its own or in the PDU the modem answers +CMS ERROR: 330.
    ModemPipeline bench("smsc none");
    ASSERT_TRUE(bench.controller.sendMessage("rechazado", "+5215587654321", false));
    bench.modem.scheduler().advance(std::chrono::milliseconds(10));
    ASSERT_TRUE(bench.controller.sendMessage("aceptado", "+5215587654321", false));
    bench.notices.shown.clear();

    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(bench.tick());
        ASSERT_TRUE(waitFor(bench.modem, [&] { return bench.store->inDeliveryPduCount() == 0; }));
    }
    ASSERT_EQ(bench.store->messagesWithStatus(MessageStatus::Failed).size(), 1u);
    EXPECT_EQ(bench.store->messagesWithStatus(MessageStatus::Failed)[0].text, "rechazado");
    EXPECT_EQ(bench.notices.shown, QStringList{"failed: prepaid 0"});

    ASSERT_EQ(bench.modem.sim().control("smsc +5215500000000"), "ok");
    ASSERT_TRUE(bench.tick());
    ASSERT_TRUE(waitFor(bench.modem,
                        [&] { return bench.store->messagesWithStatus(MessageStatus::Sent).size() == 1; }));
    EXPECT_EQ(bench.store->messagesWithStatus(MessageStatus::Sent)[0].text, "aceptado");
    EXPECT_EQ(bench.notices.shown.size(), 1);
}

// The sender's equipment may split a character between two parts: an
// escape and its letter, the halves of a surrogate pair. Parts arriving from
// the network are joined before they are read, stored and flash alike, each
// read with the national-language table its header names, a UCS-2 part's
// stray last octet left out; 8-bit data in two parts is one message of all
// its octets.
TEST(SmsPipelineThroughTheModem, PartsAreJoinedBeforeTheirTextIsRead) {
    using pipelinetest::deliverOctetsPdu;
    using pipelinetest::deliverPdu;
    using pipelinetest::PartOf;
    const QString sender = QStringLiteral("+5215512345678");
    const QChar escape(0x1B);
    const QString emoji = QString(QChar(0xD83D)) + QChar(0xDE00);
    constexpr char kUcs2 = 0x08, kEightBit = 0x04, kFlash = 0x10, kUcs2Flash = 0x18, kEightBitFlash = 0x14;
    using smsdeliver::septets;
    // The Spanish single-shift table named beside the part's concatenation element.
    const auto spanishPart = [&](int reference, int part, const QByteArray& userData, char scheme = 0x00) {
        return smsdeliver::pduHex({.sender = sender,
                                   .scheme = scheme,
                                   .elements = smsdeliver::concatenation(reference, 2, part) +
                                               smsdeliver::singleShift(pn::gsm7::kLanguageSpanish),
                                   .userData = userData});
    };
    const QString dataNotice = pn::fillLocalizedFormat(
        pn::StringsTables::shared().localizedString(QStringLiteral("sms.data.message.text")), {"17"});
    const struct {
        const char* name;
        QStringList pdus;  // as they arrive
        QString stored;    // the message kept; empty: none (a flash message)
        QString flashed;   // the panel shown; empty: none
    } cases[] = {
        {"a euro sign split after its escape",
         {deliverPdu(sender, QStringLiteral("a") + escape, PartOf{5, 1, 2}), deliverPdu(sender, "eb", PartOf{5, 2, 2})},
         QStringLiteral("a€b"),
         {}},
        {"an emoji split between its halves, parts in reverse order",
         {deliverOctetsPdu(sender, QByteArray::fromHex("DE000062"), PartOf{6, 2, 2}, kUcs2),
          deliverOctetsPdu(sender, QByteArray::fromHex("0061D83D"), PartOf{6, 1, 2}, kUcs2)},
         "a" + emoji + "b",
         {}},
        {"8-bit data in two parts",
         {deliverOctetsPdu(sender, QByteArray(10, '\x7f'), PartOf{7, 1, 2}, kEightBit),
          deliverOctetsPdu(sender, QByteArray(7, '\x01'), PartOf{7, 2, 2}, kEightBit)},
         dataNotice,
         {}},
        {"a flash message with a split euro sign",
         {deliverPdu(sender, QStringLiteral("a") + escape, PartOf{8, 1, 2}, kFlash),
          deliverPdu(sender, "eb", PartOf{8, 2, 2}, kFlash)},
         {},
         "flash: " + sender + QStringLiteral(" | a€b")},
        {"a flash message with a split emoji",
         {deliverOctetsPdu(sender, QByteArray::fromHex("0061D83D"), PartOf{9, 1, 2}, kUcs2Flash),
          deliverOctetsPdu(sender, QByteArray::fromHex("DE000062"), PartOf{9, 2, 2}, kUcs2Flash)},
         {},
         "flash: " + sender + " | a" + emoji + "b"},
        {"8-bit data in a flash message of two parts",
         {deliverOctetsPdu(sender, QByteArray(10, '\x7f'), PartOf{10, 1, 2}, kEightBitFlash),
          deliverOctetsPdu(sender, QByteArray(7, '\x01'), PartOf{10, 2, 2}, kEightBitFlash)},
         {},
         "flash: " + sender + " | " + dataNotice},
        {"a UCS-2 part ending in a stray octet",
         {deliverOctetsPdu(sender, QByteArray::fromHex("0061006200"), PartOf{11, 1, 2}, kUcs2),
          deliverOctetsPdu(sender, QByteArray::fromHex("00630064"), PartOf{11, 2, 2}, kUcs2)},
         QStringLiteral("abcd"),
         {}},
        {"a Spanish message, its table named in each part, an escape split",
         {spanishPart(12, 1, septets(u"Est\x1B")), spanishPart(12, 2, septets(u"a aqu\x1Bi"))},
         QStringLiteral("Est\u00E1 aqu\u00ED"),
         {}},
        {"a Spanish flash message in two parts",
         {spanishPart(13, 1, septets(u"Est\x1B"), kFlash), spanishPart(13, 2, septets(u"a aqu\x1Bi"), kFlash)},
         {},
         "flash: " + sender + QStringLiteral(" | Est\u00E1 aqu\u00ED")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModemPipeline bench;
        for (const QString& pdu : c.pdus)
            ASSERT_EQ(bench.modem.sim().control("deliver pdu " + pdu.toStdString()), "ok");
        ASSERT_TRUE(bench.tick());
        ASSERT_TRUE(waitFor(bench.modem, [&] { return bench.modem.device().readPDUS().isEmpty(); }));
        ASSERT_TRUE(bench.tick());

        const auto received = bench.store->messagesWithStatus(MessageStatus::Received);
        EXPECT_TRUE(bench.store->messagesWithStatus(MessageStatus::Fragment).empty());
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(received.empty());
        } else {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].text, c.stored);
            EXPECT_EQ(received[0].phone, sender);
        }
        EXPECT_EQ(bench.notices.shown.filter("flash: "), c.flashed.isEmpty() ? QStringList() : QStringList{c.flashed});
    }
}

// A "type 0" message is acknowledged by the modem and thrown away: it leaves
// the SIM, and nothing is stored or shown.
TEST(SmsPipelineThroughTheModem, ATypeZeroMessageLeavesTheSimUnseen) {
    QString typeZero = pipelinetest::deliverPdu("+5215512345678", "");
    // No centre, first octet, the sender's 13 digits: the protocol octet follows.
    const qsizetype protocol = 2 + 2 + 4 + 14;
    ASSERT_EQ(typeZero.mid(protocol, 2), "00");
    typeZero.replace(protocol, 2, QStringLiteral("40"));
    ModemPipeline bench;
    ASSERT_EQ(bench.modem.sim().control("deliver pdu " + typeZero.toStdString()), "ok");

    ASSERT_TRUE(bench.tick());
    ASSERT_TRUE(waitFor(bench.modem, [&] { return bench.modem.device().readPDUS().isEmpty(); }));
    ASSERT_TRUE(bench.tick());

    EXPECT_TRUE(bench.store->allMessages().empty());
    EXPECT_TRUE(bench.notices.shown.isEmpty()) << qPrintable(bench.notices.shown.join('\n'));
}

// The second part never comes: a day after the first arrived, what came is
// shown, marked, announced as any message is.
TEST(SmsPipelineThroughTheModem, ALongMessageMissingAPartIsShownMarkedADayAfterItsFirstPart) {
    const QString sender = QStringLiteral("+5215512345678");
    ModemPipeline bench;
    ASSERT_EQ(bench.modem.sim().control("deliver pdu " +
                                        pipelinetest::deliverPdu(sender, "Hola ", pipelinetest::PartOf{3, 1, 2})
                                            .toStdString()),
              "ok");
    ASSERT_TRUE(bench.tick());
    ASSERT_TRUE(waitFor(bench.modem, [&] { return bench.modem.device().readPDUS().isEmpty(); }));
    ASSERT_TRUE(bench.tick());
    EXPECT_TRUE(bench.store->messagesWithStatus(MessageStatus::Received).empty()) << "waiting for its part";
    EXPECT_TRUE(bench.notices.shown.filter("new: ").isEmpty());

    platform::FakeClock& clock = bench.modem.scheduler().fakeClock();
    clock.setNow(clock.now() + pn::sms::ShortMessageStore::kFragmentWaitLimit);
    ASSERT_TRUE(bench.tick());

    const auto received = bench.store->messagesWithStatus(MessageStatus::Received);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text,
              "Hola  " + pn::StringsTables::shared().localizedString(QStringLiteral("sms.message.part.missing")));
    EXPECT_EQ(received[0].phone, sender);
    EXPECT_TRUE(bench.store->incompleteMessages().empty());
    EXPECT_EQ(bench.notices.shown.filter("new: "), QStringList{"new: " + sender});
}

}  // namespace
