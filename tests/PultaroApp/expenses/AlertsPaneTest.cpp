/*
 * Drives the alerts pane over a real expenses manager and a fixture model, checking what gets
 * stored, what is shown and how often a change is announced. A typical test stores a limit through
 * the manager, calls calcViewAlert so that the pane reads it again, acts on a control or its
 * handler, then compares the manager's amounts with the pane's side state and widgets. A false
 * side argument means the home limit, true the roaming one. The pane is built on the first call to
 * pane(), so whatever a test sets before that call shapes its initial state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/ui/AlertLimitTexts.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"

using namespace expensestest;

namespace {

// Widgets need a QApplication, and a process may hold just one, hence the check. It keeps
// references to argc and argv for its whole life, so both are static. It is not deleted and stays
// available to later suites.
void ensureAlertsApplication() {
    static int argc = 1;
    static char name[] = "alerts_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

std::string limitsBody(const std::string& home, const std::string& roaming) {
    return "<traffic available=\"1\" alerts-available=\"1\"><billing-day type=\"custom\">1</billing-day></traffic>"
           "<monthly-limits>" + home + "</monthly-limits><monthly-roaming-limits>" + roaming +
           "</monthly-roaming-limits>";
}

// The second entry is the default, so a fresh record starts at 100 with item 1 selected. The -1
// entry is dropped from the pop-up, which makes 2048 item 3 and not item 4.
const std::string kHomeLimits =
    "<limit>50</limit><limit default=\"1\">100</limit><limit>1024</limit><limit>-1</limit><limit>2048</limit>";
const std::string kRoamingLimits = "<limit default=\"1\">50</limit><limit>200</limit>";

// Builds the model, the manager and the announcement counter for every test, and leaves the pane
// to be made on demand.
class AlertsPaneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureAlertsApplication(); }
    explicit AlertsPaneTest(QString subzone = "mx") : model(limitsBody(kHomeLimits, kRoamingLimits), "latam", subzone) {
        // A fixed date keeps the billing period, and with it the loaded record, independent of the
        // day the tests run.
        model.setNow(2011, 5, 10);
        manager = model.makeManager();
        manager->loadOnlyExpenses();  // the SIM's record, with the regional limits
        // Registered after the record is loaded, so announced counts just what a test causes.
        observer = model.notifications.addObserver(nullptr, kNotificationAlertsModified, {},
                                                   [this](const platform::Notification&) { ++announced; });
    }
    // The observer captures this, so it must be gone before the fixture's members are destroyed.
    ~AlertsPaneTest() override { model.notifications.removeObserver(observer); }

    // Creates the pane once and asks for its view at once, so that side() can be read without
    // touching a widget first. The text lookup returns the key itself except for Other, which lets
    // tests compare keys instead of translations.
    KVPNAlertsController& pane() {
        if (!pane_) {
            pane_ = std::make_unique<KVPNAlertsController>(KVPNAlertsController::Services{
                *manager, model.regional, model.notifications, model.defaults,
                [](const QString& key) { return key == "expenses.alert.limit.other" ? QStringLiteral("Other") : key; },
                QIcon()});
            pane_->view();
        }
        return *pane_;
    }
    // Looks a widget up by object name and type. A wrong name or type gives a null pointer, so a
    // renamed control shows up as a crash wherever the result is not checked first.
    template <typename W>
    W* control(const char* name) {
        return pane().view()->findChild<W*>(QString::fromLatin1(name));
    }
    // Read from the manager's record and not from the pane, so a matching value proves the change
    // was written through.
    double homeLimit() const { return manager->actualexpense()->normalAlert.amount; }
    double roamingLimit() const { return manager->actualexpense()->roamingAlert.amount; }

    // Declaration order matters: members are destroyed in reverse, so the pane goes before the
    // manager it refers to, and both go before the model whose services they use.
    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    std::unique_ptr<KVPNAlertsController> pane_;
    platform::NotificationCenter::ObserverId observer = 0;
    // Counts kNotificationAlertsModified. The pane's kAlertsModified is a different notification
    // and is not included.
    int announced = 0;
};

TEST_F(AlertsPaneTest, TheRegionalListBecomesThePopUpWithTheDefaultSelected) {
    EXPECT_EQ(pane().popUpTitles(false), QStringList({"50 MB", "100 MB", "1 GB", "2 GB", "Other"}));
    EXPECT_EQ(pane().side(false).selected, 1);
    EXPECT_FALSE(pane().side(false).showAnotherAmount);
    auto* popUp = control<QComboBox>("normalPopUpButton");
    ASSERT_NE(popUp, nullptr);
    // Qt counts the separator as an item, so Other sits at index 5 in the widget but at index 4 in
    // popUpTitles.
    EXPECT_EQ(popUp->count(), 6) << "four items, a separator and Other";
    EXPECT_EQ(popUp->currentText(), "100 MB");
    // The window is not shown in these tests, so isVisible would be false for every control.
    // isVisibleTo answers whether the field would appear if the view were shown.
    EXPECT_FALSE(control<QLineEdit>("amountTextField")->isVisibleTo(pane().view()));
    EXPECT_EQ(pane().popUpTitles(true), QStringList({"50 MB", "200 MB", "Other"}));
    EXPECT_EQ(roamingLimit(), 50);
}

TEST_F(AlertsPaneTest, AStoredLimitSelectsItsItemOrOtherWithTheAmount) {
    const struct {
        double stored;
        // Empty when the stored limit matches no listed one, which is when Other is selected and
        // the custom field holds the amount.
        std::optional<int> item;
        const char* custom;
        // Amounts at 100, 90, 75 and 50 percent, in that order, with at most one decimal. For 1536
        // they are 1536, 1382.4, 1152 and 768; for 100.4 the second is 90.36, shown as 90.4.
        std::array<const char*, 4> labels;
    } cases[] = {
        {1536, std::nullopt, "1536", {"(1536 MB)", "(1382.4 MB)", "(1152 MB)", "(768 MB)"}},
        {450, std::nullopt, "450", {"(450 MB)", "(405 MB)", "(337.5 MB)", "(225 MB)"}},
        {1024, 2, "", {"(1024 MB)", "(921.6 MB)", "(768 MB)", "(512 MB)"}},
        {100.4, std::nullopt, "100.4", {"(100.4 MB)", "(90.4 MB)", "(75.3 MB)", "(50.2 MB)"}},
    };
    pane();
    for (const auto& c : cases) {
        manager->changeAmountNormalNoTranslation(c.stored);
        pane().calcViewAlert();
        const auto& home = pane().side(false);
        EXPECT_EQ(home.selected, c.item) << c.stored;
        EXPECT_EQ(home.showAnotherAmount, !c.item) << c.stored;
        if (!c.item) {
            EXPECT_EQ(home.anotherAmount, c.custom);
        }
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(home.amounts[i], c.labels[i]) << c.stored << " " << i;
        EXPECT_EQ(control<QComboBox>("normalPopUpButton")->currentText(), c.item ? pane().popUpTitles(false)[*c.item] : "Other");
        // Despite its name the widget shows the third amount, the 75 percent one.
        EXPECT_EQ(control<QLabel>("setentaPercentHiddenNormalText")->text(), c.labels[2]);
    }
}

TEST_F(AlertsPaneTest, TheCustomFieldTakesOneTo99999AndRefusesEverythingElseWhole) {
    // 1536 is not on the list, so the pane opens the custom field that this test types into.
    manager->changeAmountNormalNoTranslation(1536);
    pane().calcViewAlert();
    auto* field = control<QLineEdit>("amountTextField");
    ASSERT_TRUE(field->isVisibleTo(pane().view()));
    // The rows run in order on one pane, and a refused entry keeps the limit of the row before:
    // 100000 leaves 2000 in place, and 12a leaves 1. An empty text stores nothing but may stay in
    // the field, so the user can clear it before typing.
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"2000", 2000, "2000"}, {"0", 2000, "2000"},  {"100000", 2000, "2000"}, {"99999", 99999, "99999"},
        {"1", 1, "1"},          {"12a", 1, "1"},      {"abc", 1, "1"},         {"-5", 1, "1"},
        {" 12", 1, "1"},        {"1e3", 1, "1"},      {"12.5", 1, "1"},        {"", 1, ""},
    };
    for (const auto& c : cases) {
        // The text goes into the widget before the handler runs because a refusal writes the last
        // accepted amount back there.
        field->setText(QString::fromLatin1(c.typed));
        pane().controlTextDidChange(false, QString::fromLatin1(c.typed));
        EXPECT_EQ(homeLimit(), c.stored) << c.typed;
        EXPECT_EQ(field->text(), c.shown) << c.typed;
    }
    // Leaving an emptied field shows the limit again.
    pane().customAmountEditingFinished(false);
    EXPECT_EQ(field->text(), "1");
    // Typed key by key, a letter is refused and the digits before it stay.
    field->clear();
    field->setFocus();
    // Sends real key events, one per character, so this also covers the connection from widget to
    // handler that the calls above bypass.
    QTest::keyClicks(field, "12x");
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(homeLimit(), 12);
}

// 100 is a listed limit and also a step on the way to 1000. Selecting its item at once would close
// the field mid-typing, so the match is made when editing finishes.
TEST_F(AlertsPaneTest, TypingAListedLimitKeepsTheFieldUntilItIsLeft) {
    manager->changeAmountNormalNoTranslation(1536);
    pane().calcViewAlert();
    for (const char* typed : {"1", "10", "100", "1000"}) pane().controlTextDidChange(false, typed);
    EXPECT_EQ(homeLimit(), 1000);
    EXPECT_TRUE(pane().side(false).showAnotherAmount) << "100 on the way to 1000 did not close the field";
    pane().controlTextDidChange(false, "100");
    pane().customAmountEditingFinished(false);
    EXPECT_EQ(pane().side(false).selected, 1);
    EXPECT_FALSE(pane().side(false).showAnotherAmount);
}

TEST_F(AlertsPaneTest, OneKeystrokeAnnouncesTheChangeOnce) {
    manager->changeAmountNormalNoTranslation(1536);
    pane().calcViewAlert();
    // Two counters, since the keystroke has to produce one notification of each kind. The pane
    // also listens to kAlertsModified, so a second count would mean it reacted to its own message.
    int paneAnnounced = 0;
    const auto paneObserver = model.notifications.addObserver(
        nullptr, kAlertsModified, {}, [&](const platform::Notification&) { ++paneAnnounced; });
    pane().controlTextDidChange(false, "700");
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(paneAnnounced, 1);
    EXPECT_EQ(homeLimit(), 700);
    // Another sender's change is still announced and refills the pane.
    pane().customAmountEditingFinished(false);
    // A change made straight through the manager is not counted by itself, as the 1536 above
    // shows. Posting kAlertsModified is what takes announced to 2 and makes the pane select 1024,
    // item 2.
    manager->changeAmountNormalNoTranslation(1024);
    model.notifications.post(kAlertsModified);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(pane().side(false).selected, 2);
    // The lambda refers to a local variable, so it has to be removed before the test returns.
    model.notifications.removeObserver(paneObserver);
}

TEST_F(AlertsPaneTest, TheStepperNeverGoesBelowZero) {
    manager->changeAmountNormalNoTranslation(1);
    pane().calcViewAlert();
    auto* down = control<QWidget>("stepper")->findChild<QToolButton*>("down");
    down->click();
    EXPECT_EQ(homeLimit(), 0);
    EXPECT_FALSE(pane().side(false).labelsShown);
    // The step from 1 to 0 has already been announced, so the refused presses are measured against
    // this count and not against zero.
    const int before = announced;
    down->click();
    pane().stepperValueModified(false, -1);
    EXPECT_EQ(homeLimit(), 0);
    EXPECT_EQ(announced, before) << "a refused press announces nothing";
    pane().stepperValueModified(false, +1);
    EXPECT_EQ(homeLimit(), 1);
    EXPECT_EQ(pane().side(false).anotherAmount, "1");
    EXPECT_TRUE(pane().side(false).labelsShown);
    // 99999 is the upper bound for typing too, so a step up from there must leave the limit alone.
    manager->changeAmountNormalNoTranslation(99999);
    pane().calcViewAlert();
    pane().stepperValueModified(false, +1);
    EXPECT_EQ(homeLimit(), 99999);
}

TEST_F(AlertsPaneTest, ChoicesAndSwitchesAreWrittenThroughAndAnnounced) {
    pane();
    // Emits the signal a user's choice would send; setting the index from code does not emit it.
    // Item 3 is 2048 because the -1 entry was dropped.
    control<QComboBox>("normalPopUpButton")->activated(3);
    EXPECT_EQ(homeLimit(), 2048);
    EXPECT_EQ(pane().side(false).amounts[0], "(2048 MB)");
    EXPECT_EQ(announced, 1);
    auto* box = control<QCheckBox>("setentaPercentRoamingText");
    // The starting state is read and not assumed, and the checks below compare against its
    // opposite.
    const bool was = manager->relativeSwitch(true, 75);
    box->click();
    EXPECT_EQ(manager->relativeSwitch(true, 75), !was);
    EXPECT_EQ(control<QLabel>("setentaPercentHiddenRoamingText")->isVisibleTo(pane().view()), !was);
    EXPECT_EQ(announced, 2);
    // Other shows the limit in the custom field and stores nothing.
    pane().amountChanged(false, std::nullopt);
    EXPECT_EQ(homeLimit(), 2048);
    EXPECT_EQ(pane().side(false).anotherAmount, "2048");
    EXPECT_EQ(announced, 2);
}

TEST_F(AlertsPaneTest, ARoamingLimitOfZeroSwitchesItsAlertsOffAndHidesTheLabels) {
    manager->changeAmountRoamingNoTranslation(0);
    // All four switches are turned on first, so finding them off afterwards shows that the zero
    // limit did it.
    for (int level : KVPNAlertsController::kLevels) manager->changeRelativeCheckBox(true, level, true);
    pane().calcViewAlert();
    EXPECT_EQ(pane().side(true).switches, (std::array<bool, 4>{}));
    EXPECT_FALSE(pane().side(true).labelsShown);
    EXPECT_FALSE(control<QLabel>("cienPercentHiddenRoamingText")->isVisibleTo(pane().view()));
}

TEST_F(AlertsPaneTest, WithoutAKnownSimTheControlsAreOffAndWriteNothing) {
    // No modem, but a remembered postpaid SIM: its record is shown.
    model.devices.present = false;
    EXPECT_TRUE(pane().side(false).enabled);
    EXPECT_EQ(pane().side(false).selected, 1);
    // A remembered prepaid SIM has no limits to set.
    model.defaults.set("ultimaIMSIRegistradoisPrePay", true);
    pane().calcViewAlert();
    EXPECT_FALSE(pane().side(false).enabled);
    EXPECT_FALSE(control<QComboBox>("normalPopUpButton")->isEnabled());
    // The handlers are called directly because disabled widgets would swallow clicks. Every call
    // would change something if let through: item 0 would store 50, for instance, and the checkbox
    // call passes the opposite of the current switch.
    pane().stepperValueModified(false, +1);
    pane().controlTextDidChange(false, "500");
    pane().amountChanged(false, 0);
    pane().checkBoxChanged(false, 100, !manager->relativeSwitch(false, 100));
    EXPECT_EQ(homeLimit(), 100);
    EXPECT_EQ(announced, 0);
    // The SIM registers: the pane fills itself again.
    model.devices.present = true;
    model.notifications.post(kPNDeviceRegistered);
    EXPECT_TRUE(pane().side(false).enabled);
    EXPECT_EQ(pane().side(false).selected, 1);
}

// Repeats the fixture with the subzone "gb", fixed at construction because the pane takes its
// texts and controls from the region.
class UKAlertsPaneTest : public AlertsPaneTest {
  protected:
    UKAlertsPaneTest() : AlertsPaneTest("gb") {}
};

TEST_F(UKAlertsPaneTest, TheUnitedKingdomHasItsOwnTextsAndTypesTheRoamingLimit) {
    EXPECT_EQ(control<QLabel>("encabezadoNacional")->text(), "expenses.alert.text.encabezado.normal.uk");
    EXPECT_EQ(control<QLabel>("introRoamingText")->text(), "expenses.alert.text.intro.roaming.uk");
    EXPECT_EQ(control<QCheckBox>("noventaPercentNormalText")->text(), "expenses.alert.text.alert90.uk");
    EXPECT_EQ(control<QCheckBox>("cincuentaPercentRoamingText")->text(), "expenses.alert.text.alert50.uk.roaming");
    auto* field = control<QLineEdit>("customLimitFieldUK");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "50");
    // The roaming limit is typed here. A bad entry such as 7x puts 75 back in the field, while 0
    // is accepted, unlike in the home field, and hides the labels.
    pane().customLimitUKChanged("75");
    EXPECT_EQ(roamingLimit(), 75);
    pane().customLimitUKChanged("7x");
    EXPECT_EQ(roamingLimit(), 75);
    EXPECT_EQ(field->text(), "75");
    pane().customLimitUKChanged("0");
    EXPECT_EQ(roamingLimit(), 0);
    EXPECT_FALSE(pane().side(true).labelsShown);
}

TEST(AlertLimitTexts, AmountLabelsAndTypedLimits) {
    EXPECT_EQ(alerts::amountLabel(450.05), "(450 MB)");
    EXPECT_EQ(alerts::amountLabel(337.5), "(337.5 MB)");
    // The second argument is the lowest amount accepted. With 0 the text "0" is a valid limit,
    // while the default refuses it.
    EXPECT_EQ(alerts::parseTypedLimit("0", 0), 0);
    EXPECT_EQ(alerts::parseTypedLimit("0"), std::nullopt);
    EXPECT_EQ(alerts::parseTypedLimit("00012"), 12);
    EXPECT_EQ(alerts::parseTypedLimit("٣"), std::nullopt) << "digits of other scripts are not amounts";
}

}  // namespace
