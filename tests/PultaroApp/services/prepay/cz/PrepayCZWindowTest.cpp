// The Czech prepay window follows its controller: the voucher field drives
// the top-up button, the modem's going disables both buttons, the progress
// panel shows while a request runs and the balance shows when it comes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/cz/ui/KVPrepayCZWindow.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tests/PultaroApp/services/prepay/cz/FakePrepayCZModem.h"

namespace {

class PrepayCZWindow : public testing::Test {
  protected:
    // QApplication keeps references to argc and argv for as long as it lives, so they are static.
    // It is created only if no application exists yet, as Qt allows just one, and is left alive
    // until the process ends.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "prepay_cz_window_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        // A plain QCoreApplication made elsewhere in the process cannot carry widgets, so the cast
        // gives null and the test is skipped.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a widgets application of its own";
    }
};

// Drives the real window and controller together over the fake modem, without running an event
// loop: each change must reach the widgets within the call that causes it.
TEST_F(PrepayCZWindow, FollowsTheVoucherTheModemAndTheRequest) {
    platform::FakeScheduler scheduler;
    FakePrepayCZModem modem;
    RecordingPrepayAlerts alerts;
    KVPrepayCZWindowController controller(
        {scheduler, modem, &alerts, [](const Error&) {}, [](const QString& key) { return key; }, {}});
    // Declared after the controller it is given, so it is destroyed first.
    KVPrepayCZWindow window(controller, [](const QString& key) { return key; });
    window.showWindow();

    EXPECT_FALSE(window.rechargeButton()->isEnabled());
    EXPECT_TRUE(window.checkBalanceButton()->isEnabled());
    window.voucherText()->setText(QStringLiteral("123456"));
    EXPECT_EQ(controller.voucherText(), "123456");
    EXPECT_TRUE(window.rechargeButton()->isEnabled());

    // The fake keeps the request open after the click, so the panel and the disabled buttons can
    // be seen before the answer.
    window.checkBalanceButton()->click();
    EXPECT_TRUE(window.loadingPanel()->isVisible());
    EXPECT_EQ(window.progressText()->text(), "window.prepay.cz.progress.balance.text");
    EXPECT_FALSE(window.rechargeButton()->isEnabled());
    EXPECT_FALSE(window.checkBalanceButton()->isEnabled());
    modem.answer(QStringLiteral("Kredit 75"));
    EXPECT_FALSE(window.loadingPanel()->isVisible());
    EXPECT_EQ(window.balanceField()->text(), "Kredit 75 CZK");

    // The voucher typed at the start is still in the field, so the button works again once the
    // balance has come.
    window.rechargeButton()->click();
    EXPECT_EQ(modem.sent.last(), "recharge 123456");
    modem.answer(QStringLiteral("OK"));

    // Setting the state tells nobody. The window follows only when modemChanged() is called.
    modem.state_ = pn::PrepayCZModem::State::Absent;
    controller.modemChanged();
    EXPECT_FALSE(window.rechargeButton()->isEnabled());
    EXPECT_FALSE(window.checkBalanceButton()->isEnabled());
}

}  // namespace
