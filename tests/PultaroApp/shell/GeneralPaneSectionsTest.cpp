// The General pane with its three sections, as the application joins them:
// the billing's signals reach the others, and the pane's tab changes and
// the window's questions reach my details.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/preferences/RegionalManagerForGeneralPane.h"
#include "PultaroApp/preferences/general/FakeGeneralPaneModem.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/shell/GeneralPaneSections.h"
#include "PultaroApp/sms/SMSNotifications.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

using namespace expensestest;
using namespace pn::sections;
using generaltest::FakeGeneralPaneModem;

namespace {

// Widgets need a QApplication, and a process may have only one, so an existing one is kept. The
// arguments are static because QApplication refers to argc and argv for as long as it lives.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "general_pane_sections_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// The billing section takes a regional manager by reference. This one lets its calls end here, so
// no dock service is created or deleted during the tests.
class QuietRegionalManager final : public RegionalManagerForGeneralPane {
  public:
    void modifyAlertTabPreferences(bool) override {}
    void createDockPrepayServiceForSpain() override {}
    void deleteDockPrepayServiceForSpain() override {}
};

// Texts come out as their own keys, which lets a test compare a refusal with
// "window.mydetails.ok.nolongvalid.mpn" directly.
QString passThrough(const QString& key) { return key; }

const std::string kTraffic = "<traffic available=\"1\" alerts-available=\"1\"><billing-day type=\"custom\">10</billing-day>"
                             "</traffic><monthly-limits><limit>500</limit><limit default=\"1\">1024</limit>"
                             "</monthly-limits>";

// A United Kingdom pane, where my details check the numbers.
class GeneralPaneSectionsTest : public ::testing::Test {
  protected:
    // Runs before the first fixture is constructed. That matters because the constructor below
    // already creates widgets.
    static void SetUpTestSuite() { ensureApplication(); }
    GeneralPaneSectionsTest() : model(kTraffic, "kyrauk", "gb") {
        model.setNow(2011, 5, 10);
        manager = model.makeManager();
        manager->loadOnlyExpenses();
        // Both numbers are stored before the sections are built, and both have eleven digits. A
        // test that spoils one of them therefore gets a refusal for that number alone.
        manager->setmbnValue("07123456789");
        manager->setmpnValue("07999999999");
        KVGeneralPreferencesController::Regional answers;
        answers.subzone = "gb";
        pane = std::make_unique<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
            model.defaults, model.scheduler, workspace, modem, passThrough, QIcon(), answers, "/usr/bin/pultaro"});
        // The three sections are given the same region, so they follow the same zone's rules.
        const SectionRegion region = SectionRegion::from(model.regional);
        // The sections are held as plain pointers: once hosted they sit inside the pane's tab, and
        // Qt deletes them with their parent. The pointers are good only while the pane lives.
        billing = new ContractBillingSection(
            {model.defaults, model.notifications, passThrough, region, regionalManager, *manager, true});
        details = new MyDetailsSection({model.defaults, *manager, passThrough, region, model.folder.path()});
        alertLevel = new AlertLevelSection({*manager, model.notifications, model.defaults, passThrough, region,
                                            readAlertLevels(model.regional.alertXMLElements())});
        // Hosting places the sections in the pane and connects them with it and with each other.
        // The callback receives each refusal, of which only the second argument, the suggestion,
        // is recorded.
        pn::hostGeneralPaneSections(*pane, {billing, details, alertLevel},
                                    [this](const QString&, const QString& suggestion) { refusals << suggestion; });
        tabs = pane->view()->findChild<QTabWidget*>("tabs");
    }
    template <typename T>
    T* control(const char* name) {
        // Controls are found by object name, so renaming one in the pane or a section breaks the
        // tests that ask for it.
        T* found = pane->view()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Model model;
    std::unique_ptr<KVExpensesManager> manager;
    QuietRegionalManager regionalManager;
    platform::RecordingWorkspace workspace;
    FakeGeneralPaneModem modem;
    // Declared after the model, manager, workspace and modem, so it is destroyed before them. The
    // pane and its sections are built on these objects and must not outlive them.
    std::unique_ptr<KVGeneralPreferencesController> pane;
    ContractBillingSection* billing = nullptr;
    MyDetailsSection* details = nullptr;
    AlertLevelSection* alertLevel = nullptr;
    QTabWidget* tabs = nullptr;
    QStringList refusals;
};

TEST_F(GeneralPaneSectionsTest, TheSectionsSitInTheMyDetailsTab) {
    QWidget* tab = tabs->widget(KVGeneralPreferencesController::kMyDetailsTab);
    for (QWidget* section : {static_cast<QWidget*>(billing), static_cast<QWidget*>(details),
                             static_cast<QWidget*>(alertLevel)})
        EXPECT_TRUE(tab->isAncestorOf(section));
    // isHidden() reports whether the section itself was hidden, so the check holds although the
    // pane is never shown.
    EXPECT_EQ(billing->isHidden(), !billing->texts().showBillingInfo);
}

TEST_F(GeneralPaneSectionsTest, ThePrepaidSimsSignalsReachTheOtherSections) {
    // Only the billing section is told of the SIM. The SIM's number replaces the stored
    // 07123456789 in both the record and the field through the connections made at hosting.
    billing->deviceRegistered({"Modem", "234101234567890", true, [] { return QStringLiteral("07111111111"); }});
    EXPECT_EQ(manager->actualexpense()->mbn, "07111111111") << "the number on the SIM reached my details";
    EXPECT_EQ(control<QLineEdit>("mbnTextField")->text(), "07111111111");
    EXPECT_FALSE(alertLevel->isEnabled()) << "a prepaid SIM has no data allowance";
    EXPECT_TRUE(details->isEnabled());

    // This signal travels the other way: the alert level asks, the billing enters its first-run
    // state, and the alert level becomes usable again despite the prepaid SIM.
    emit alertLevel->firstRunEnableRequested();
    EXPECT_TRUE(billing->isFirstTimeExecution());
    EXPECT_TRUE(alertLevel->isEnabled());
}

// The own number the operator sends shows in the broadband number field and
// joins the SIM's record, not only the user defaults.
TEST_F(GeneralPaneSectionsTest, TheOwnNumberFoundShowsAndJoinsTheSimsRecord) {
    class ReadyModem final : public pn::OwnNumberModem {
      public:
        // A modem that is ready and accepts the text lets query.start() reach the asking state
        // without hardware.
        Readiness readiness() const override { return Readiness::Ready; }
        bool sendText(const QString&, const QString&) override { return true; }
    } ownNumberModem;
    pn::OwnNumberQuery query({model.scheduler, model.notifications, model.defaults, ownNumberModem});
    KVGeneralPreferencesController::Services services{
        model.defaults, model.scheduler, workspace, modem, passThrough, QIcon(), {}, "/usr/bin/pultaro"};
    // The query is set before the pane is constructed from the services, and it is declared before
    // the pane, so it also outlives it. The fixture's own pane was built without one.
    services.ownNumberQuery = &query;
    KVGeneralPreferencesController queryingPane(services);
    const SectionRegion region = SectionRegion::from(model.regional);
    auto* ownBilling = new ContractBillingSection(
        {model.defaults, model.notifications, passThrough, region, regionalManager, *manager, true});
    auto* ownDetails = new MyDetailsSection({model.defaults, *manager, passThrough, region, model.folder.path()});
    auto* ownAlertLevel = new AlertLevelSection({*manager, model.notifications, model.defaults, passThrough, region,
                                                 readAlertLevels(model.regional.alertXMLElements())});
    pn::hostGeneralPaneSections(queryingPane, {ownBilling, ownDetails, ownAlertLevel}, [](const QString&, const QString&) {});

    query.start();
    // An assertion that ends the test here, since the answer posted below would prove nothing if
    // no question were open.
    ASSERT_TRUE(query.isAsking());
    // What the SMS pipeline does with an answer it accepts.
    model.defaults.set("billing_mobile_broadband_number", std::string("07222222222"));
    // The number and the cleared flag are stored before the notification is posted, so a listener
    // that reads the defaults when told of the end finds the new state.
    model.defaults.set("KOVAIsQueryingNumber", false);
    model.notifications.post(kKOVAEndQueryingNumber, {}, {{kOwnNumberAcceptedKey, true}});

    EXPECT_FALSE(query.isAsking());
    EXPECT_EQ(ownDetails->findChild<QLineEdit*>("mbnTextField")->text(), "07222222222");
    // The record held 07123456789 from the fixture, so this value can only have come with the
    // answer.
    EXPECT_EQ(manager->actualexpense()->mbn, "07222222222");
}

TEST_F(GeneralPaneSectionsTest, TheTabDrivesMyDetailsAndARefusedNumberKeepsIt) {
    auto* levels = control<QComboBox>("normalPopUpButton");
    EXPECT_EQ(levels->count(), 0);
    tabs->setCurrentIndex(KVGeneralPreferencesController::kMyDetailsTab);
    EXPECT_GT(levels->count(), 0) << "showing the tab fills the alert levels";

    auto* phone = control<QLineEdit>("mpnTextField");
    phone->clear();
    // The field already holds the stored number, hence the clear. keyClicks() sends key events as
    // a user's typing does, and so raises textEdited, which setText() would not.
    QTest::keyClicks(phone, "07999");
    tabs->setCurrentIndex(KVGeneralPreferencesController::kSimTab);
    // The refused change is already undone when setCurrentIndex() returns, so the old tab is
    // current again without running the event loop.
    EXPECT_EQ(tabs->currentIndex(), KVGeneralPreferencesController::kMyDetailsTab);
    // Comparing with a list of one entry also shows that turning back to the tab does not raise
    // the refusal a second time.
    EXPECT_EQ(refusals, QStringList({"window.mydetails.ok.nolongvalid.mpn"}));
    tabs->setCurrentIndex(KVGeneralPreferencesController::kApplicationTab);
    EXPECT_EQ(tabs->currentIndex(), KVGeneralPreferencesController::kMyDetailsTab) << "refused again, not let through";

    // The second attempt may have added its own refusal, so the list is emptied to count only what
    // saveMPNyMBN() causes.
    refusals.clear();
    EXPECT_FALSE(pane->saveMPNyMBN()) << "the window's question reaches my details";
    EXPECT_EQ(refusals, QStringList({"window.mydetails.ok.nolongvalid.mpn"}));

    phone->clear();
    // Eleven digits again, differing from the stored 07999999999 in the last one, so the check on
    // the record shows that the typed number was really saved.
    QTest::keyClicks(phone, "07999999998");
    EXPECT_TRUE(pane->saveMPNyMBN());
    EXPECT_EQ(manager->actualexpense()->mpn, "07999999998");
}

TEST_F(GeneralPaneSectionsTest, BringingMyDetailsToTheFrontOpensThemAsForAFirstRun) {
    // The last member, the reader of the SIM's number, is left empty here, as this test needs only
    // a registered prepaid SIM.
    billing->deviceRegistered({"Modem", "234101234567890", true, {}});
    pane->selectUserDetails(true);
    EXPECT_EQ(tabs->currentIndex(), KVGeneralPreferencesController::kMyDetailsTab);
    EXPECT_TRUE(billing->isFirstTimeExecution());
    // The request is also kept in the defaults, as the text "YES" and not as a boolean, so it has
    // to be read back as a string.
    EXPECT_EQ(model.defaults.string("DeboPonerFrenteUserDetails"), std::optional<std::string>("YES"));
}

}  // namespace
