// The Czech prepay window's logic over a modem the test answers: the voucher
// codes it accepts, the balance with its currency, the top-up answer, error
// 352 for an empty, failed or late answer, and the refusals (radio off, no
// SIM, not a voucher) that send nothing.
#include <gtest/gtest.h>

#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/cz/VoucherCode.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tests/PultaroApp/services/prepay/cz/FakePrepayCZModem.h"

namespace {

using State = pn::PrepayCZModem::State;

// The code stays text throughout. As a number, "0000123456" would lose its zeros, and 4294967296
// is one more than 32 unsigned bits can hold. Blanks around the code are cut off, but a blank
// inside it refuses the whole input. The limit is 16 digits: 16 pass and 17 are refused, not
// shortened.
TEST(CzechVoucherCode, KeepsDigitStringsAndRefusesTheRest) {
    const struct {
        const char* typed;
        std::optional<QString> code;
    } cases[] = {
        {"123456", QStringLiteral("123456")},
        {"  123456\t", QStringLiteral("123456")},
        {"0000123456", QStringLiteral("0000123456")},              // leading zeros stay
        {"4294967296", QStringLiteral("4294967296")},              // past 32 bits
        {"12345678901234", QStringLiteral("12345678901234")},      // past 10 digits, no overflow
        {"0123456789012345", QStringLiteral("0123456789012345")},  // the longest
        {"01234567890123456", std::nullopt},                       // one digit too many
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12*34#", std::nullopt},  // would open new fields of the request
        {"1234 5678", std::nullopt},
        {"12\"34", std::nullopt},
        {"-123", std::nullopt},
        {"1e5", std::nullopt},
        {"\xd9\xa1\xd9\xa2\xd9\xa3", std::nullopt},  // Arabic-Indic digits are digits, not ASCII ones
    };
    for (const auto& c : cases) EXPECT_EQ(pn::prepaycz::voucherCode(QString::fromUtf8(c.typed)), c.code) << c.typed;
}

// The controller is the last member because services() hands it references to the ones above,
// which must exist before it and outlive it. Each test gets a new fixture, so the lists start
// empty.
class PrepayCZController : public testing::Test {
  protected:
    KVPrepayCZWindowController::Services services() {
        // The functions capture the fixture: errors are collected in a list, texts come back as
        // their keys and opened help is counted.
        return {scheduler, modem, &alerts, [this](const Error& error) { errors.push_back(error); },
                [](const QString& key) { return key; }, [this] { ++helpOpened; }};
    }

    platform::FakeScheduler scheduler;
    FakePrepayCZModem modem;
    RecordingPrepayAlerts alerts;
    std::vector<Error> errors;
    int helpOpened = 0;
    KVPrepayCZWindowController controller{services()};
};

// Follows one balance request from the press to the answer. The fake answers only when told to, so
// the state in between can be checked.
TEST_F(PrepayCZController, TheBalanceIsShownAsItCameWithItsCurrency) {
    controller.check();
    EXPECT_EQ(modem.sent, QStringList{"balance"});
    EXPECT_TRUE(controller.requestRunning());
    EXPECT_FALSE(controller.balanceEnabled()) << "one request at a time";
    EXPECT_EQ(controller.textprogress(), "window.prepay.cz.progress.balance.text");
    EXPECT_EQ(controller.progressTitle(), "window.prepay.cz.progress.balance.title");
    // The fake holds a single handler, so a second request let through here would replace the
    // first one's.
    controller.check();
    EXPECT_EQ(modem.sent.size(), 1) << "a second press while one runs sends nothing";

    modem.answer(QStringLiteral("Váš kredit je 120,50 Kč"));
    EXPECT_FALSE(controller.requestRunning());
    EXPECT_TRUE(controller.balanceEnabled());
    // The currency is added to whatever text came, without looking for one already there: "120,50
    // Kč" ends as "120,50 Kč CZK".
    EXPECT_EQ(controller.balanceString(), QStringLiteral("Váš kredit je 120,50 Kč CZK"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

// The top-up shares the one-request rule with the balance, but its answer goes to an alert and not
// to the balance text.
TEST_F(PrepayCZController, TheTopUpSendsTheVoucherAndShowsTheAnswerInAnAlert) {
    EXPECT_FALSE(controller.enabledRecharge());
    controller.recharge();
    EXPECT_TRUE(modem.sent.isEmpty()) << "nothing without a voucher";

    controller.setVoucherText(QStringLiteral("0012345678901"));
    EXPECT_TRUE(controller.enabledRecharge());
    controller.recharge();
    EXPECT_EQ(modem.sent, QStringList{"recharge 0012345678901"}) << "the digits as typed";
    EXPECT_FALSE(controller.enabledRecharge());
    EXPECT_EQ(controller.textprogress(), "window.prepay.cz.progress.text");

    modem.answer(QStringLiteral("Dobito 300 Kč"));
    EXPECT_EQ(alerts.alerts, QStringList{"window.prepay.cz.progress.title | Dobito 300 Kč | button.label.accept"});
    // Enabled again without typing, so the voucher stays in place after the top-up.
    EXPECT_TRUE(controller.enabledRecharge());
    EXPECT_TRUE(errors.empty());
}

// Three different failures must end in the same way: one error 352, no request running and no
// balance shown.
TEST_F(PrepayCZController, AnEmptyFailedOrLateAnswerPresentsError352) {
    // Clears the errors at its end, so each call sees only those of its own step. A failed
    // ASSERT_EQ leaves this lambda before errors[0] is read.
    const auto check352 = [this](const char* what) {
        ASSERT_EQ(errors.size(), 1u) << what;
        EXPECT_EQ(errors[0].domain, "KOVAErrorDomain");
        EXPECT_EQ(errors[0].code, 352);
        EXPECT_EQ(errors[0].localizedDescription(), "error.invalid.response.cz.title");
        EXPECT_EQ(errors[0].localizedRecoverySuggestion(), "error.invalid.response.cz.msg");
        EXPECT_FALSE(controller.requestRunning()) << what;
        EXPECT_TRUE(controller.balanceString().isEmpty()) << what;
        errors.clear();
    };
    // Puts a balance in place first. Without it the next check could not tell a balance that was
    // cleared from one that was never set.
    controller.check();
    modem.answer(QStringLiteral("Kredit 50"));
    ASSERT_EQ(controller.balanceString(), "Kredit 50 CZK");

    controller.check();
    // Blanks alone count as no answer, so this does not become a balance of "   CZK".
    modem.answer(QStringLiteral("  "));
    check352("a blank balance answer clears the balance");

    controller.setVoucherText(QStringLiteral("123456"));
    controller.recharge();
    modem.answer(QString());
    check352("an empty top-up answer");
    EXPECT_TRUE(alerts.alerts.isEmpty());

    controller.check();
    // Tests the limit from both sides: one tick before the timeout the request still runs, and
    // with that last tick it fails.
    scheduler.advance(KVPrepayCZWindowController::kAnswerTimeout - platform::Duration{1});
    EXPECT_TRUE(controller.requestRunning());
    scheduler.advance(platform::Duration{1});
    check352("no answer in time");
    // The timeout does not take the handler away from the fake, so this call really reaches the
    // controller, which must ignore it.
    modem.answer(QStringLiteral("Kredit 50"));
    EXPECT_TRUE(controller.balanceString().isEmpty()) << "a late answer is dropped";
    EXPECT_TRUE(errors.empty());
}

// A refusal happens before the modem is asked and leaves no request running, so the next press
// starts afresh. A modem that is absent gives no alert at all.
TEST_F(PrepayCZController, RefusalsAlertAndSendNothing) {
    const struct {
        State state;
        const char* voucher;
        const char* alert;  // empty: no alert
    } cases[] = {
        {State::RadioOff, "123456", "window.prepay.cz.error.radio.off"},
        {State::NoSim, "123456", "window.prepay.cz.error.no.sim"},
        {State::Ready, "12*34", "window.prepay.cz.error.voucher"},
        {State::Ready, "12345678901234567", "window.prepay.cz.error.voucher"},
        {State::Absent, "123456", ""},
    };
    for (const auto& c : cases) {
        modem.state_ = c.state;
        alerts.alerts.clear();
        controller.setVoucherText(QString::fromLatin1(c.voucher));
        controller.recharge();
        // These alerts carry the button "OK", while the alert with a top-up's answer carries the
        // key "button.label.accept". For "12*34" the whole entry is
        // "window.prepay.cz.progress.title | window.prepay.cz.error.voucher | OK".
        const QStringList expected =
            *c.alert ? QStringList{QStringLiteral("window.prepay.cz.progress.title | %1 | OK").arg(c.alert)}
                     : QStringList{};
        EXPECT_EQ(alerts.alerts, expected) << c.voucher;
        // The list is not cleared between cases, so this holds for all cases so far.
        EXPECT_TRUE(modem.sent.isEmpty()) << c.voucher;
        EXPECT_FALSE(controller.requestRunning()) << c.voucher;
    }
    // The balance has the modem's refusals (its voucher check does not apply).
    modem.state_ = State::RadioOff;
    // Cleared because the list is compared as a whole below. The title is the balance's own, not
    // that of the top-up.
    alerts.alerts.clear();
    controller.check();
    EXPECT_EQ(alerts.alerts,
              QStringList{"window.prepay.cz.progress.balance.title | window.prepay.cz.error.radio.off | OK"});
    EXPECT_TRUE(modem.sent.isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The balance button needs a modem that is present, and the top-up button needs a voucher as well.
// A change of the modem is announced by one changed signal.
TEST_F(PrepayCZController, TheButtonsFollowTheModem) {
    controller.setVoucherText(QStringLiteral("123456"));
    EXPECT_TRUE(controller.enabledRecharge());
    EXPECT_TRUE(controller.balanceEnabled());
    int changes = 0;
    QObject::connect(&controller, &KVPrepayCZWindowController::changed, [&changes] { ++changes; });
    modem.state_ = State::Absent;
    controller.modemChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(controller.enabledRecharge());
    EXPECT_FALSE(controller.balanceEnabled());
    modem.state_ = State::RadioOff;
    // The state was set without calling modemChanged(), so the controller asks the modem each time
    // instead of keeping an old result.
    EXPECT_TRUE(controller.balanceEnabled()) << "a modem with its radio off says why at the press";
    controller.setVoucherText(QString());
    EXPECT_FALSE(controller.enabledRecharge());
    controller.showHelp();
    EXPECT_EQ(helpOpened, 1);
}

}  // namespace
