// SMS headless, end to end: wwanctl --sms-send and --sms-list as processes
// against a whole simulated modem (modemsim), on a store of their own
// (XDG_DATA_HOME points into a temporary folder). What the modem accepted is
// read back from the simulator and taken apart here; what was stored is read
// from wwanctl's listing, or from the store itself while wwanctl waits.
// Waits are bounded waits on process output or on the modem's command log.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "PultaroApp/foundation/codecs/Gsm7NationalTables.h"
#include "support/DialupTestBed.h"
#include "support/SmsDeliverPdus.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "SentSubmitPdu.h"
#include "SimulatedModemScript.h"
#include "WwanctlChild.h"

namespace {

using namespace std::chrono_literals;

// SmsRoad::wwanctl() passes this document as --regional, and the first test's expected centre
// number comes from it, so a change to its SMS centre shows up there.
const std::string kRegional = PN_SOURCE_DIR "/operators/latam/regional-info/regional-info-latam-mx.xml";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts matches that do not overlap, since each search resumes behind the match before it. That
// step is part.size(), so `part` must not be empty.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

using Outcome = e2etest::WwanctlRun;

// wwanctl with the modem's directory and the data folder in its environment.
class Wwanctl : public e2etest::WwanctlChild {
  public:
    Wwanctl(const std::string& modemDirectory, const std::string& dataHome, std::vector<std::string> arguments)
        : WwanctlChild(std::move(arguments),
                       {{"PULTARO_SIMULATED_MODEM", modemDirectory}, {"XDG_DATA_HOME", dataHome}}) {}
    // Only sends the signal. The caller still needs finish() to learn how the process ended.
    void kill(int number) { signal(number); }
};

// One line of --sms-list.
struct Listed {
    std::string box, party, date, state, text;
};

// Keeps the lines of wwanctl's output that have exactly five tab-separated fields, so notices and
// progress lines drop out without being named. A caller may therefore pass the whole standard
// output. A text containing a tab would make six fields, and its line would be left out.
std::vector<Listed> listed(const std::string& out) {
    std::vector<Listed> messages;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // The last field has no tab behind it, so the loop never pushes it. A line ending in a tab
        // gives an empty last field here, which keeps a message with an empty text at five fields.
        fields.push_back(line.substr(from));
        if (fields.size() == 5) messages.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return messages;
}

// Matches the whole text, not a part of it, and ignores party, date and state. Tests that care
// about those look at the Listed entries themselves.
std::size_t countListed(const std::vector<Listed>& messages, const std::string& box,
                        const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        messages.begin(), messages.end(), [&](const Listed& m) { return m.box == box && m.text == text; }));
}

using e2etest::SentPart;
using e2etest::takeApart;

// `script` holds directives the modem starts with, such as a message already on the SIM. What
// happens during a test goes through sim.control() instead.
modemsim::ModemSimProcess::Options wholeModem(const std::string& script = {}) {
    modemsim::ModemSimProcess::Options options;
    options.profile = "halden";
    options.script = script;
    options.wholeModem = true;
    return options;
}

// Waits until the modem has received a line starting with `prefix` (any case).
bool waitForCommand(modemsim::ModemSimProcess& sim, const std::string& prefix,
                    std::chrono::milliseconds within) {
    // Fixed once for the whole wait, so that a modem receiving many other lines cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + within;
    const QString wanted = QString::fromStdString(prefix);
    while (true) {
        // The log is read anew in each round and searched from its start, so a command that came
        // before the call counts too.
        const std::vector<std::string> lines = sim.receivedLines();
        if (std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return QString::fromStdString(line).startsWith(wanted, Qt::CaseInsensitive);
            }))
            return true;
        // The time is checked after the search, so the log is looked at once more after the last
        // wait has run out before the answer is false.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // Asking for one line more than the copy just searched means that a line logged since then
        // also ends the wait, instead of being missed.
        sim.waitForReceivedLines(lines.size() + 1, left);
    }
}

// Each test on a data folder of its own, which this process reaches too.
class SmsRoad : public testing::Test {
  protected:
    // The variable is set in the test process as well as in wwanctl's environment, so that
    // storePath() names the very file wwanctl works on.
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ::setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    }
    // The folder goes away with the fixture, so the variable must not outlive it.
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }

    // Runs wwanctl to its end before returning. A test that has to act while wwanctl is still
    // running, by killing it or unplugging the modem, builds a Wwanctl itself and must then pass
    // --regional by hand.
    Outcome wwanctl(modemsim::ModemSimProcess& sim, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--regional", kRegional});
        Wwanctl child(sim.devicePath(), dataHome(), arguments);
        return child.finish();
    }
    std::string dataHome() const { return data.path().toStdString(); }
    // Follows XDG_DATA_HOME as it is at the moment of the call, so it is right only between
    // SetUp() and TearDown().
    static QString storePath() {
        return QDir(pn::applicationSupportFolder()).filePath(pn::sms::ShortMessageStore::kFileName);
    }

    // One folder for the whole test: several wwanctl runs in a test share one store, which is how
    // a later --sms-list sees what an earlier run left.
    QTemporaryDir data;
};

// 2 euro signs (4 septets) in every 32 septets: 320 septets, three parts.
std::string euroText() {
    std::string text;
    // `i` stays a single digit, so each round is 30 characters, and the two euro signs take an
    // escape septet more each: 32. Ten rounds make 320, and two parts of 153 septets hold only
    // 306, so a third is needed.
    for (int i = 0; i < 10; ++i) text += "Cuota " + std::to_string(i) + ": 12,50 € y saldo 3 €. ";
    return text;
}

TEST_F(SmsRoad, AThreePartMessageWithEuroSignsReachesTheModemInOrderedParts) {
    modemsim::ModemSimProcess sim(wholeModem());
    const std::string text = euroText();
    const Outcome run = wwanctl(sim, {"--sms-send", "+5215512345678", text, "--report"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t first = run.out.find("PDU 1 of 3: accepted (+CMGS:");
    const std::size_t second = run.out.find("PDU 2 of 3: accepted (+CMGS:");
    const std::size_t third = run.out.find("PDU 3 of 3: accepted (+CMGS:");
    // npos is the largest value of its type, so the rising order together with a third match that
    // is not npos proves that all three lines were found.
    EXPECT_TRUE(first < second && second < third && third != std::string::npos) << run.out;
    // The line breaks on both sides make this match a whole line, not the end of a longer one.
    EXPECT_TRUE(has(run.out, "\nMessage: sent\n")) << run.out;

    const std::vector<std::string> sent = sim.sentPdus();
    ASSERT_EQ(sent.size(), 3u);
    std::string joined;
    std::optional<int> reference;
    int septets = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const std::optional<SentPart> part = takeApart(sent[i]);
        ASSERT_TRUE(part) << sent[i];
        EXPECT_EQ(part->submit.destination, "+5215512345678");
        EXPECT_EQ(part->submit.smsc, "+5294100001") << "the document's postpaid centre";
        EXPECT_EQ(part->submit.statusReportRequest, i == 2) << "--report asks for a report on the last part";
        ASSERT_TRUE(part->reference) << "part " << i + 1 << " has no concatenation element";
        // The first part has nothing to be compared with. Each later one is compared with the part
        // before it, which makes all three equal.
        if (reference) {
            EXPECT_EQ(part->reference, reference) << "one reference for the message";
        }
        reference = part->reference;
        EXPECT_EQ(part->part, static_cast<int>(i) + 1);
        EXPECT_EQ(part->total, 3);
        // The length counts the header as well: six octets of header take seven septets with their
        // fill bits, and 7 + 153 gives the full 160.
        EXPECT_LE(part->submit.udl, 160);
        // The last part is left out because it holds only the rest: 320 - 2 * 153 = 14 septets
        // when the first two are full.
        if (i < 2) {
            EXPECT_GE(part->textSeptets, 152) << "full parts, an escape pair at most moved on";
        }
        septets += part->textSeptets;
        joined += part->text;
    }
    EXPECT_EQ(joined, text);
    // The joined text alone would not show a wrong count. The sum shows that each euro sign
    // travelled as two septets and that no filling was added between parts.
    EXPECT_EQ(septets, 320);

    // A second process reads the store, so this checks what was saved: one entry for the message,
    // not one for each part.
    const std::vector<Listed> stored = listed(wwanctl(sim, {"--sms-list"}).out);
    EXPECT_EQ(countListed(stored, "sent", text), 1u);
}

TEST_F(SmsRoad, AMessageDeliveredInReverseOrderIsStoredOnceAndJoinedInOrder) {
    modemsim::ModemSimProcess sim(wholeModem());
    std::string text;
    // Twelve sentences of 35 characters plus their number come to 434, more than the 306 two parts
    // hold and less than the 459 of three, so order=3,2,1 names every part. The different numbers
    // make a wrong joining order visible.
    for (int i = 0; i < 12; ++i) text += "Parte numero " + std::to_string(i) + " de un mensaje largo. ";
    ASSERT_EQ(sim.control("deliver from +5215511112222 \"" + text + "\" ref=7 order=3,2,1"), "ok");

    const Outcome run = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Listed> stored = listed(run.out);
    ASSERT_EQ(stored.size(), 1u) << run.out;
    EXPECT_EQ(stored[0].box, "inbox");
    EXPECT_EQ(stored[0].party, "+5215511112222");
    EXPECT_EQ(stored[0].state, "unread");
    EXPECT_EQ(stored[0].text, text);
    // Three parts arrived, but the notice is due once, for the whole message.
    EXPECT_EQ(count(run.out, "Notice: new message from +5215511112222\n"), 1u) << run.out;
}

// Messages as other phones and gateways send them, delivered by the network
// and listed as they were written.
TEST_F(SmsRoad, MessagesAsOtherPhonesSendThemAreListedAsWritten) {
    using smsdeliver::escaped;
    using smsdeliver::septets;
    const QByteArray spanish = smsdeliver::singleShift(pn::gsm7::kLanguageSpanish);
    // Both parts carry the shift table element beside the concatenation element, because a header
    // speaks only for its own PDU. Both share reference 21 and a total of 2.
    const auto spanishPart = [&](const char* sender, int part, const QByteArray& userData) {
        return smsdeliver::pduHex(
            {.sender = sender, .elements = smsdeliver::concatenation(21, 2, part) + spanish, .userData = userData});
    };
    // Takes the user data as hex octets rather than text, so that a part can end in the middle of
    // a character.
    const auto ucs2Part = [](const char* sender, int part, const char* octets) {
        return smsdeliver::pduHex({.sender = sender,
                                   .scheme = 0x08,
                                   .elements = smsdeliver::concatenation(22, 2, part),
                                   .userData = QByteArray::fromHex(octets)});
    };
    // The split cases check the order of joining and decoding. In the second, part 1 ends with the
    // escape 0x1B and part 2 starts with its letter, so the septets must be joined before they are
    // decoded. In the third, the odd last octet of part 1 must be dropped first: kept, 0061 0062
    // 00 and 0063 0064 would run on as 0000 6300 and lose "cd".
    const struct {
        const char* name;
        const char* sender;
        QStringList pdus;
        QString text;
    } cases[] = {
        {"the Spanish table named in the header", "+5215500000011",
         {smsdeliver::pduHex({.sender = "+5215500000011",
                              .elements = spanish,
                              .userData = septets(u"Est") + escaped('a') + septets(u" aqu") + escaped('i') +
                                          septets(u", ") + escaped('A') + septets(u"vila")})},
         QStringLiteral("Est\u00E1 aqu\u00ED, \u00C1vila")},
        {"the Spanish table named in each part, an escape split", "+5215500000012",
         {spanishPart("+5215500000012", 1, septets(u"Est\x1B")),
          spanishPart("+5215500000012", 2, septets(u"a aqu") + escaped('i'))},
         QStringLiteral("Est\u00E1 aqu\u00ED")},
        {"a long UCS-2 message whose first part ends in a stray octet", "+5215500000013",
         {ucs2Part("+5215500000013", 1, "0061006200"), ucs2Part("+5215500000013", 2, "00630064")},
         QStringLiteral("abcd")},
    };
    modemsim::ModemSimProcess sim(wholeModem());
    for (const auto& c : cases)
        ASSERT_EQ(sim.control("deliver pdu " + c.pdus.join(u' ').toStdString()), "ok") << c.name;

    const Outcome run = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Listed> stored = listed(run.out);
    // The two-part cases count as one message each, so a part listed on its own would raise the
    // number.
    EXPECT_EQ(stored.size(), std::size(cases)) << run.out;
    for (const auto& c : cases) {
        const std::string text = c.text.toStdString();
        // The order of the listing does not matter here. Each case has a sender of its own, so a
        // text filed under the wrong sender fails.
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const Listed& m) {
            return m.box == "inbox" && m.party == c.sender && m.text == text;
        })) << c.name << "\n" << run.out;
    }
}

// An operator's balance notice carries a replace type: the newer one from
// the same sender takes the place of the one before.
TEST_F(SmsRoad, ABalanceNoticeOfAReplaceTypeTakesThePlaceOfTheOneBefore) {
    modemsim::ModemSimProcess sim(wholeModem());
    const auto notice = [](int protocolId, const char16_t* text) {
        smsdeliver::Deliver deliver;
        deliver.sender = QStringLiteral("+5215500000020");
        deliver.protocolId = protocolId;
        deliver.userData = smsdeliver::septets(text);
        return smsdeliver::pduHex(deliver);
    };
    ASSERT_EQ(sim.control("deliver pdu " + notice(0x41, u"Saldo: 10").toStdString()), "ok");
    // This run also puts the first notice in the store, so the newer one has to replace a message
    // saved by an earlier process, not one read from the SIM beside it.
    EXPECT_EQ(countListed(listed(wwanctl(sim, {"--sms-list"}).out), "inbox", "Saldo: 10"), 1u);

    ASSERT_EQ(sim.control("deliver pdu " + notice(0x41, u"Saldo: 5").toStdString() + " " +
                          notice(0x00, u"Hola").toStdString()),
              "ok");
    const Outcome run = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Listed> stored = listed(run.out);
    // The two are "Saldo: 5" and "Hola"; a third would mean the old balance was still there.
    EXPECT_EQ(stored.size(), 2u) << run.out;
    EXPECT_EQ(countListed(stored, "inbox", "Saldo: 5"), 1u) << run.out;
    EXPECT_EQ(countListed(stored, "inbox", "Hola"), 1u) << "an ordinary message replaces nothing: " << run.out;
}

// A sender with more than ten long messages waiting has the oldest shown,
// marked incomplete; its part that comes after fills the gap at once.
TEST_F(SmsRoad, APartComingAfterItsMessageWasShownIncompleteFillsItsGap) {
    modemsim::ModemSimProcess sim(wholeModem());
    const std::string sender = "+5215500000030";
    // Each reference gets its own letter, 'b' for 1 up to 'l' for 11, so a listed text tells which
    // message it belongs to. 200 characters make two parts, of 153 and 47.
    const auto text = [](int reference) { return std::string(200, char('a' + reference)); };
    // Eleven is one more than may wait. With order=1 only the first part of each is delivered, so
    // none can be completed yet.
    for (int reference = 1; reference <= 11; ++reference) {
        const std::string deliver =
            "deliver from " + sender + " " + text(reference) + " ref=" + std::to_string(reference) + " order=1";
        ASSERT_EQ(sim.control(deliver), "ok") << deliver;
    }
    const Outcome shown = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(shown.status, 0) << shown.out << shown.err;
    const std::vector<Listed> incomplete = listed(shown.out);
    // The state column tells the message shown with a gap, which is "unread", from the ten still
    // waiting, which read "part 1 of 2".
    const auto oldest = std::find_if(incomplete.begin(), incomplete.end(), [&](const Listed& m) {
        return m.box == "inbox" && m.state == "unread";
    });
    ASSERT_NE(oldest, incomplete.end()) << shown.out;
    // The shown text begins with the 153 letters of part 1 but is not the whole message. More may
    // follow them, since the gap is marked in the text.
    EXPECT_TRUE(oldest->text.starts_with(std::string(153, 'b')) && oldest->text != text(1)) << shown.out;
    EXPECT_EQ(count(shown.out, "\tpart 1 of 2\t"), 10u) << shown.out;

    ASSERT_EQ(sim.control("deliver from " + sender + " " + text(1) + " ref=1 order=2"), "ok");
    const Outcome filled = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(filled.status, 0) << filled.out << filled.err;
    const std::vector<Listed> stored = listed(filled.out);
    EXPECT_EQ(countListed(stored, "inbox", text(1)), 1u) << "the whole message, no notice left: " << filled.out;
    // The filled message and the ten still waiting, which are listed too.
    EXPECT_EQ(stored.size(), 11u) << "filled, not a second message: " << filled.out;
    EXPECT_EQ(count(filled.out, "Notice: new message from " + sender + "\n"), 1u) << filled.out;
}

// Two senders using one reference, their parts interleaved; one sender
// reusing a reference for a message after another, and for two whose parts
// come interleaved. Each message is stored whole, none lost or glued.
TEST_F(SmsRoad, MessagesSharingAReferenceAreStoredApart) {
    modemsim::ModemSimProcess sim(wholeModem());
    const struct {
        std::string party, text;
    } messages[] = {
        {"+5215500000001", std::string(200, 'a')}, {"+5215500000002", std::string(200, 'l')},
        {"+525500000401", std::string(200, 'A')},  {"+525500000401", std::string(200, 'B')},
        {"+525500000402", std::string(200, 'C')},  {"+525500000402", std::string(200, 'D')},
    };
    const auto deliver = [&](const auto& message, const std::string& options) {
        return "deliver from " + message.party + " " + message.text + " " + options;
    };
    // The order of delivery is the test. With reference 9, a whole message of another sender falls
    // between the two parts of the first. With 32, one sender's second message follows a finished
    // one. With 33, both first parts come before both second parts, so sender, reference and total
    // are equal and only the order of arrival pairs them.
    for (const std::string& directive :
         {deliver(messages[0], "ref=9 order=1"), deliver(messages[1], "ref=9"),
          deliver(messages[0], "ref=9 order=2"), deliver(messages[2], "ref=32"),
          deliver(messages[3], "ref=32"), deliver(messages[4], "ref=33 order=1"),
          deliver(messages[5], "ref=33 order=1"), deliver(messages[4], "ref=33 order=2"),
          deliver(messages[5], "ref=33 order=2")})
        ASSERT_EQ(sim.control(directive), "ok") << directive;

    const Outcome run = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Listed> stored = listed(run.out);
    EXPECT_EQ(stored.size(), std::size(messages)) << run.out;
    for (const auto& message : messages) {
        // Exactly one match for each message, with the whole text of one letter: a part glued to
        // the wrong message would give mixed letters and match nothing.
        EXPECT_EQ(std::count_if(stored.begin(), stored.end(),
                                [&](const Listed& m) {
                                    return m.party == message.party && m.text == message.text &&
                                           m.state == "unread";
                                }),
                  1)
            << message.party << " " << message.text.front() << "\n"
            << run.out;
    }
}

// Cut short after its coding scheme: no time stamp, no text.
const std::string kUndecodable = "07915892000000F0040B915892214365F70000";

TEST_F(SmsRoad, AKillBetweenTheCommitAndTheSimDeleteLosesAndDoublesNothing) {
    // The modem's clock stands still: the delete waits until the test moves it on.
    modemsim::ModemSimProcess::Options options = wholeModem("sms SM unread " + kUndecodable);
    options.manualClock = true;
    modemsim::ModemSimProcess sim(options);
    // More than the 160 characters of a single message, so it arrives in two parts and has to be
    // put together before it is stored.
    const std::string longText(180, 'x');
    ASSERT_EQ(sim.control("deliver from +5215511112222 \"Hola uno\""), "ok");
    ASSERT_EQ(sim.control("deliver from +5215533334444 " + longText + " ref=5"), "ok");
    // With times=1 only the first delete is held, so the deletes of the later runs are answered
    // normally.
    ASSERT_EQ(sim.control("on AT+CMGD delay 60000 times=1"), "ok");

    {
        Wwanctl first(sim.devicePath(), dataHome(), {"--regional", kRegional, "--sms-list"});
        ASSERT_TRUE(waitForCommand(sim, "AT+CMGD", 30s)) << "no delete asked for";
        // The modem holds the first delete: everything read is stored already.
        std::unique_ptr<pn::sms::ShortMessageStore> store = pn::sms::ShortMessageStore::open(storePath());
        ASSERT_TRUE(store);
        // Counted, not just looked for, so that a message stored twice fails as well.
        std::size_t unreadable = 0;
        std::size_t hola = 0;
        for (const pn::sms::PNShortMessage& message : store->allMessages()) {
            if (message.unreadable && message.rawPdu == QString::fromStdString(kUndecodable)) ++unreadable;
            if (message.text == QStringLiteral("Hola uno")) ++hola;
        }
        EXPECT_EQ(unreadable, 1u) << "the undecodable PDU is stored before it leaves the SIM";
        EXPECT_EQ(hola, 1u);
        // This process lets go of the store before the kill, so the next run finds it as the
        // killed wwanctl left it.
        store.reset();
        first.kill(SIGKILL);
        // No exit status means the process was ended by the signal and did not finish by itself
        // just before it.
        EXPECT_EQ(first.finish().status, std::nullopt);
    }

    // The held delete is answered to no one; the messages are still on the SIM.
    sim.advance(60s);
    // The first round meets messages that are both in the store and still on the SIM, and must
    // recognise them. The second shows that the listing stays the same after that clean-up.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "after the kill" : "once more");
        const Outcome again = wwanctl(sim, {"--sms-list"});
        EXPECT_EQ(again.status, 0) << again.out << again.err;
        const std::vector<Listed> stored = listed(again.out);
        EXPECT_EQ(stored.size(), 3u) << again.out;
        EXPECT_EQ(countListed(stored, "inbox", "Hola uno"), 1u) << again.out;
        EXPECT_EQ(countListed(stored, "inbox", longText), 1u) << again.out;
        // A PDU that cannot be decoded is listed with its hex in place of a text.
        EXPECT_EQ(countListed(stored, "inbox", kUndecodable), 1u) << again.out;
        const auto unreadable = std::find_if(stored.begin(), stored.end(),
                                             [](const Listed& m) { return m.text == kUndecodable; });
        // A missing entry has already failed the count above; the check only keeps end() from
        // being dereferenced.
        if (unreadable != stored.end()) {
            EXPECT_EQ(unreadable->state, "unreadable");
        }
        EXPECT_FALSE(has(again.out, "Notice: new message")) << "nothing arrived twice";
    }
}

TEST_F(SmsRoad, ARefusingModemFailsTheMessageOnceKeepsItsTextAndSendsTheNext) {
    modemsim::ModemSimProcess sim(wholeModem());
    {
        // Queued by an earlier run that did not get to send it.
        std::unique_ptr<pn::sms::ShortMessageStore> store = pn::sms::ShortMessageStore::open(storePath());
        ASSERT_TRUE(store);
        ASSERT_TRUE(
            store->createOutgoingMessage(QStringLiteral("+5215500000001"), QStringLiteral("primero"), false));
    }
    // Two refusals are just enough for "primero", which is tried twice and then given up. The
    // queued message goes first, so "segundo" meets a modem that accepts again.
    ASSERT_EQ(sim.control("on AT+CMGS reply \"\\r\\n+CMS ERROR: 500\\r\\n\" times=2"), "ok");

    const Outcome run = wwanctl(sim, {"--sms-send", "+5215500000002", "segundo"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(count(run.out, "PDU 1 of 1: refused (+CMS ERROR: 500)\n"), 2u) << run.out;
    EXPECT_EQ(count(run.out, "PDU 1 of 1: accepted (+CMGS:"), 1u) << run.out;
    EXPECT_EQ(count(run.out, "Notice: a message could not be sent"), 1u) << run.out;
    // The order shows that the failed message was finished with before the next was sent. A
    // missing notice fails here too, as npos is not less than any position.
    EXPECT_LT(run.out.find("Notice: a message could not be sent"), run.out.find("accepted")) << run.out;
    EXPECT_TRUE(has(run.out, "\nMessage: sent\n")) << run.out;
    // The simulator lists only what it accepted, so the two refused attempts do not appear.
    EXPECT_EQ(sim.sentPdus().size(), 1u);

    // Every send refused: the message asked for fails, its text kept.
    ASSERT_EQ(sim.control("on AT+CMGS reply \"\\r\\n+CMS ERROR: 500\\r\\n\""), "ok");
    const Outcome refused = wwanctl(sim, {"--sms-send", "+5215500000003", "tercero"});
    // The status speaks for the message asked for on the command line: 1 here, but 0 above, where
    // only the older queued message failed.
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_EQ(count(refused.out, "refused (+CMS ERROR: 500)"), 2u) << refused.out;
    EXPECT_EQ(count(refused.out, "Notice: a message could not be sent"), 1u) << refused.out;
    EXPECT_TRUE(has(refused.out, "\nMessage: failed\n")) << refused.out;

    const std::vector<Listed> stored = listed(wwanctl(sim, {"--sms-list"}).out);
    EXPECT_EQ(countListed(stored, "failed", "primero"), 1u);
    EXPECT_EQ(countListed(stored, "sent", "segundo"), 1u);
    EXPECT_EQ(countListed(stored, "failed", "tercero"), 1u);
    // A second attempt at sending adds no entry of its own.
    EXPECT_EQ(stored.size(), 3u);
}

TEST_F(SmsRoad, MessagesHeldForAFullSimArriveOnceItIsEmptied) {
    // With room for two, the third delivery has to wait in the network until wwanctl has read and
    // deleted what is on the SIM.
    modemsim::ModemSimProcess sim(wholeModem("sms-capacity 2"));
    for (const char* deliver : {"deliver from +5215500000001 uno", "deliver from +5215500000002 dos",
                                "deliver from +5215500000003 tres"})
        ASSERT_EQ(sim.control(deliver), "ok") << deliver;
    ASSERT_EQ(sim.heldMessages(), 1u);

    const Outcome first = wwanctl(sim, {"--sms-list"});
    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(sim.heldMessages(), 0u) << "the emptied SIM took the held message";
    const Outcome second = wwanctl(sim, {"--sms-list"});
    const std::vector<Listed> stored = listed(second.out);
    EXPECT_EQ(stored.size(), 3u) << second.out;
    for (const char* text : {"uno", "dos", "tres"}) EXPECT_EQ(countListed(stored, "inbox", text), 1u) << text;
    // The third message reaches the SIM during the first run, but it is this run that announces
    // it.
    EXPECT_EQ(count(second.out, "Notice: new message from +5215500000003\n"), 1u) << second.out;
}

TEST_F(SmsRoad, AModemUnpluggedMidSendLosesNoMessageAndWwanctlEndsCleanly) {
    modemsim::ModemSimProcess sim(wholeModem());
    // Ten minutes without an answer, for every attempt, so the modem is sure to be unplugged while
    // the send is still open.
    ASSERT_EQ(sim.control("on AT+CMGS delay 600000"), "ok");
    {
        Wwanctl sending(sim.devicePath(), dataHome(),
                        {"--regional", kRegional, "--sms-send", "+5215500000001", "en vuelo"});
        ASSERT_TRUE(waitForCommand(sim, "AT+CMGS", 30s));
        sim.unplug();
        const Outcome run = sending.finish();
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Modem removed\n")) << run.out;
        // How far the message got depends on when the loss is noticed, so three states are
        // allowed. What must not be reported is "sent".
        EXPECT_TRUE(has(run.out, "\nMessage: sending\n") || has(run.out, "\nMessage: queued\n") ||
                    has(run.out, "\nMessage: failed\n"))
            << run.out;
    }
    std::unique_ptr<pn::sms::ShortMessageStore> store = pn::sms::ShortMessageStore::open(storePath());
    ASSERT_TRUE(store);
    const std::vector<pn::sms::PNShortMessage> messages = store->allMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("en vuelo"));
    EXPECT_NE(messages[0].status, pn::sms::MessageStatus::Sent);
    // A part left as being in delivery would never be tried again, so none may remain after the
    // store is opened.
    EXPECT_EQ(store->inDeliveryPduCount(), 0) << "back in the queue once the store opens again";
}

TEST_F(SmsRoad, AnInvalidRecipientIsRefusedBeforeAnythingIsQueued) {
    modemsim::ModemSimProcess sim(wholeModem());
    const Outcome run = wwanctl(sim, {"--sms-send", "55-1234", "hola"});
    // Status 2 stands apart from the 1 of a message that was tried and failed.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(has(run.err, "wwanctl: --sms-send: “55-1234” is not a number a message can be sent to"))
        << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Opening the store would create the file, so this test looks for it on disk and must not call
    // open() first.
    EXPECT_FALSE(QFile::exists(storePath())) << "no store made, nothing queued";
    EXPECT_TRUE(sim.sentPdus().empty());
}

// As a user tries it: scripts/simulated-modem with its demonstration modem
// (PIN 1234, a welcome message on the SIM, 657702 answering every message).
// The script links the modem's ports into the helper copy's device folder,
// which the dial-up suites share: their lock is held meanwhile.
class ScriptedModemSms : public SmsRoad {
  protected:
    void SetUp() override {
        SmsRoad::SetUp();
        // O_CLOEXEC keeps the descriptor out of the script and whatever it leaves running. An
        // flock lock belongs to the open file, so an inherited copy would hold it even after this
        // process closed its own.
        lock_ = ::open((pn::testing::DialupTestBed::root() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                       0644);
        ASSERT_GE(lock_, 0);
        // Blocks until any other holder of the lock has let go, so this test may stand still here
        // for as long as a dial-up suite runs.
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
        ASSERT_TRUE(runtime.isValid());
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        // Stopped first, while XDG_RUNTIME_DIR is still the one the script was started with, and
        // before the lock is released, so that the next holder does not meet this modem's ports.
        e2etest::runSimulatedModemScript({"--stop"});
        ::unsetenv("XDG_RUNTIME_DIR");
        // googletest calls TearDown() even when SetUp() failed, so the lock file may never have
        // been opened. Closing it releases the lock.
        if (lock_ >= 0) ::close(lock_);
        SmsRoad::TearDown();
    }

    QTemporaryDir runtime;
    int lock_ = -1;
};

TEST_F(ScriptedModemSms, SendsAndListsAgainstTheSimulatedModemScript) {
    const auto [exports, status] = e2etest::runSimulatedModemScript({});
    ASSERT_EQ(status, 0) << exports;
    std::string modem;
    std::istringstream lines(exports);
    // The script prints shell export lines, but no shell reads them here: whatever follows the
    // first '=' is taken as the path, character for character.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("export PULTARO_SIMULATED_MODEM=")) modem = line.substr(line.find('=') + 1);
    ASSERT_FALSE(modem.empty()) << exports;

    // There is no ModemSimProcess here to ask for a device path, so Wwanctl is built directly with
    // the exported one, and without --regional.
    Wwanctl sending(modem, dataHome(), {"--pin", "1234", "--sms-send", "657702", "Hola Norvane"});
    const Outcome sent = sending.finish();
    EXPECT_EQ(sent.status, 0) << sent.out << sent.err;
    EXPECT_TRUE(has(sent.out, "PDU 1 of 1: accepted (+CMGS:")) << sent.out;
    EXPECT_TRUE(has(sent.out, "\nMessage: sent\n")) << sent.out;

    Wwanctl listing(modem, dataHome(), {"--pin", "1234", "--sms-list"});
    const Outcome list = listing.finish();
    EXPECT_EQ(list.status, 0) << list.out << list.err;
    const std::vector<Listed> stored = listed(list.out);
    EXPECT_EQ(countListed(stored, "inbox", "Bienvenido a Norvane"), 1u) << list.out;
    EXPECT_TRUE(has(list.out, "inbox\tNorvane\t"))
        << "the sender's name as the network gave it: " << list.out;
    EXPECT_EQ(countListed(stored, "sent", "Hola Norvane"), 1u) << list.out;
    // The answer may have been stored by the sending run or by this one; the listing shows it in
    // both cases.
    EXPECT_EQ(countListed(stored, "inbox", "612345678"), 1u) << "the modem's answer: " << list.out;
}

}  // namespace
