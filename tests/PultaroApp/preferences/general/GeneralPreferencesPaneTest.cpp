// The General pane over a fake modem: first-run values, the login item and
// its watch, the modem options in step with the modem, refused changes, and
// the places of the sections.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FakeGeneralPaneModem.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/PNURLService.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/defaults/Defaults.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

using namespace std::chrono_literals;
using generaltest::FakeGeneralPaneModem;

namespace {

// Widgets need a QApplication and there can be only one, so the first caller makes it and later
// callers find it through qApp. argc and argv are static because QApplication keeps using them for
// as long as it lives.
void ensureGeneralPaneApplication() {
    static int argc = 1;
    static char name[] = "general_pane_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

const QString kProgram = QStringLiteral("/usr/bin/pultaro");

class GeneralPaneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureGeneralPaneApplication(); }

    // Builds a pane without its view. Of regional only the first-run values, the log-in default
    // and the billing switch are taken over, so a test that needs a web domain or support URL has
    // to build its own pane. Text lookup returns the key itself, so tests compare keys, not
    // translations. The panes of one test share the fixture's defaults, workspace and modem, so a
    // second pane finds what the first one wrote.
    std::unique_ptr<KVGeneralPreferencesController> makePane(const QString& subzone = QStringLiteral("mx")) {
        KVGeneralPreferencesController::Regional answers;
        answers.subzone = subzone;
        answers.appName = QStringLiteral("Pultaro Latam");
        answers.firstRun = regional.firstRun;
        answers.launchAtLogin = regional.launchAtLogin;
        answers.showBillingInfo = regional.showBillingInfo;
        return std::make_unique<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
            defaults, scheduler, workspace, modem, [](const QString& key) { return key; }, QIcon(), answers,
            program});
    }
    // The pane with its view built, as the window shows it.
    std::unique_ptr<KVGeneralPreferencesController> openPane(const QString& subzone = QStringLiteral("mx")) {
        auto pane = makePane(subzone);
        pane->view();
        return pane;
    }
    // Finds a control by its object name. Asking for the view builds it if makePane left it
    // unbuilt, so the first lookup is also the moment when anything held back for the view takes
    // effect.
    template <typename T>
    static T* control(KVGeneralPreferencesController& pane, const char* name) {
        T* found = pane.view()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The tags come in the order shown, so comparing the list also catches items that are doubled
    // or in the wrong place.
    static QList<int> popUpTags(KVGeneralPreferencesController& pane) {
        QList<int> tags;
        auto* popUp = control<QComboBox>(pane, "netTechPopUp");
        for (int i = 0; i < popUp->count(); ++i) tags << popUp->itemData(i).toInt();
        return tags;
    }
    std::optional<std::string> text(const char* key) const { return defaults.string(key); }
    // Looks for the exact entry, both the program's URL and the flag, so an entry for another path
    // or with the flag true does not count.
    bool loginItemRegistered() const {
        return workspace.loginItems()->contains(platform::LoginItem{QUrl::fromLocalFile(kProgram), false});
    }

    // An empty path stands for a program that is not installed. makePane reads this at each call,
    // so a test can change it between panes.
    QString program = kProgram;
    // The first-run values are in the order news, connect at launch, reconnect, and the last value
    // is the log-in default. makePane fills in the two strings left empty here.
    KVGeneralPreferencesController::Regional regional{QString(), QString(), {true, true, false}, true};
    // Panes are locals of the tests and so are destroyed before these members, which they go on
    // using until then.
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::FakeScheduler scheduler;
    platform::RecordingWorkspace workspace;
    FakeGeneralPaneModem modem;
};

TEST_F(GeneralPaneTest, FirstOpeningWritesTheRegionalValuesOnce) {
    auto pane = openPane();
    EXPECT_EQ(defaults.boolean("checkForNews"), true);
    EXPECT_EQ(defaults.boolean("connectAtLaunch"), true);
    EXPECT_EQ(defaults.boolean("autoReconect"), false);
    for (const char* marker : {"YaIniciadoNewsUpdates", "YaIniciadoConnectAtLaunch", "YaIniciadoMustReConnect"})
        EXPECT_EQ(text(marker), "Yes") << marker;
    // The region's log-in default is shown, and written once the pane is
    // saved, with the application's name and icon.
    EXPECT_TRUE(control<QCheckBox>(*pane, "launchAtLoginButton")->isChecked());
    EXPECT_FALSE(loginItemRegistered()) << "opening the pane writes no login item";
    EXPECT_EQ(text("YaIniciadoMustStartUp"), std::nullopt);
    // Two seconds let the watch on the login items run. It finds no item, yet the box has to keep
    // the region's default: an item that was not written yet has not been removed by anyone.
    scheduler.advance(2s);
    EXPECT_TRUE(control<QCheckBox>(*pane, "launchAtLoginButton")->isChecked()) << "the watch keeps the default shown";
    ASSERT_TRUE(pane->saveMPNyMBN());
    EXPECT_TRUE(loginItemRegistered());
    ASSERT_EQ(workspace.addedLoginItemLabels().size(), 1);
    EXPECT_EQ(workspace.addedLoginItemLabels()[0].name, "Pultaro Latam");
    EXPECT_EQ(workspace.addedLoginItemLabels()[0].icon, "pultaro");
    EXPECT_EQ(text("YaIniciadoMustStartUp"), "Yes");
    EXPECT_TRUE(control<QCheckBox>(*pane, "launchAtLoginButton")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*pane, "connectAtLoginButton")->isChecked());
    EXPECT_EQ(control<QTabWidget>(*pane, "tabs")->currentIndex(), 0);

    // The user's own choices survive the next opening, whatever the region says.
    control<QCheckBox>(*pane, "connectAtLoginButton")->click();
    control<QCheckBox>(*pane, "launchAtLoginButton")->click();
    EXPECT_FALSE(loginItemRegistered());
    // This region disagrees with every stored value: news is on, while connecting, reconnecting
    // and the login item are off. Any of them would change below if the "Yes" markers did not
    // hold.
    regional = {QString(), QString(), {false, true, true}, true};
    auto again = openPane();
    EXPECT_EQ(defaults.boolean("checkForNews"), true);
    EXPECT_EQ(defaults.boolean("connectAtLaunch"), false);
    EXPECT_EQ(defaults.boolean("autoReconect"), false);
    EXPECT_FALSE(loginItemRegistered());
    EXPECT_FALSE(again->isLaunchAtLogin());
}

TEST_F(GeneralPaneTest, MarkerNoWritesTheRegionalValueAgain) {
    // marker as found -> "connectAtLaunch" after set-up (the region says true; the user had false)
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, true}, {"No", true}, {"Yes", false}};
    for (const auto& [marker, expected] : cases) {
        // The defaults carry over from one turn of the loop to the next, so each turn resets both
        // the value and the marker before it opens a new pane.
        defaults.set("connectAtLaunch", plist::Value(false));
        if (marker)
            defaults.set("YaIniciadoConnectAtLaunch", plist::Value(*marker));
        else
            defaults.remove("YaIniciadoConnectAtLaunch");
        auto pane = openPane();
        EXPECT_EQ(defaults.boolean("connectAtLaunch"), expected) << marker.value_or("absent");
        // The marker ends at "Yes" in all three cases, so a "No" lets the region's value in once
        // and not at each later opening.
        EXPECT_EQ(text("YaIniciadoConnectAtLaunch"), "Yes");
    }
    // The launch-at-log-in marker "No": the login item follows the region
    // again, once the pane is saved.
    defaults.set("YaIniciadoMustStartUp", plist::Value(std::string("No")));
    // The item is added without the pane, and the region says false, so the box and the login
    // items disagree until the save. Opening only shows the default; saveMPNyMBN removes the item
    // and sets the marker.
    ASSERT_EQ(workspace.addLoginItem(kProgram, false, {}), platform::WorkspaceError::None);
    regional.launchAtLogin = false;
    auto pane = openPane();
    EXPECT_FALSE(control<QCheckBox>(*pane, "launchAtLoginButton")->isChecked());
    EXPECT_TRUE(loginItemRegistered());
    ASSERT_TRUE(pane->saveMPNyMBN());
    EXPECT_FALSE(loginItemRegistered());
    EXPECT_EQ(text("YaIniciadoMustStartUp"), "Yes");
}

// The user's click is the choice itself: the region's default is not written
// over it when the pane is saved.
TEST_F(GeneralPaneTest, UsersClickBeforeSavingWins) {
    auto pane = openPane();
    auto* box = control<QCheckBox>(*pane, "launchAtLoginButton");
    ASSERT_TRUE(box->isChecked());
    // The click sets the marker at once, without waiting for the save. With the choice marked as
    // made, the save has no default left to write, and the empty label list shows that no item was
    // added even briefly.
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(text("YaIniciadoMustStartUp"), "Yes");
    ASSERT_TRUE(pane->saveMPNyMBN());
    EXPECT_FALSE(loginItemRegistered());
    EXPECT_TRUE(workspace.addedLoginItemLabels().isEmpty());
}

// A program run from the build tree would fail at every log-in: none is
// written for it, whatever the region or the user, and the pane says why.
TEST_F(GeneralPaneTest, ProgramNotInstalledGetsNoLoginItem) {
    program.clear();
    auto pane = openPane();
    auto* box = control<QCheckBox>(*pane, "launchAtLoginButton");
    auto* note = control<QLabel>(*pane, "notInstalledNote");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), "general.preferences.launchstartup.notinstalled");
    // The call goes past the disabled box. The request, the save and two seconds of the watch must
    // all leave the login items empty, and the save must still succeed.
    pane->changeLaunchAtLogin(true);
    ASSERT_TRUE(pane->saveMPNyMBN());
    scheduler.advance(2s);
    EXPECT_TRUE(workspace.loginItems()->isEmpty());
    EXPECT_EQ(text("YaIniciadoMustStartUp"), std::nullopt) << "an installed copy still gets the region's default";

    // The second pane is an installed copy over the same defaults, where the marker is still
    // absent.
    program = kProgram;
    auto installed = openPane();
    EXPECT_TRUE(control<QLabel>(*installed, "notInstalledNote")->isHidden());
    EXPECT_TRUE(control<QCheckBox>(*installed, "launchAtLoginButton")->isEnabled());
}

TEST_F(GeneralPaneTest, LoginItemRemovedElsewhereShowsWithinASecond) {
    auto pane = openPane();
    auto* box = control<QCheckBox>(*pane, "launchAtLoginButton");
    ASSERT_TRUE(pane->saveMPNyMBN());
    ASSERT_TRUE(box->isChecked());
    // The item is removed through the workspace and not through the pane, so only the watch can
    // notice. The scheduler has not moved since the pane was opened, so the first look comes at
    // 1000 ms: still checked at 999, unchecked one millisecond later.
    ASSERT_EQ(workspace.removeLoginItem(0), platform::WorkspaceError::None);
    scheduler.advance(999ms);
    EXPECT_TRUE(box->isChecked());
    scheduler.advance(1ms);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(pane->isLaunchAtLogin());
}

TEST_F(GeneralPaneTest, ReportedTechnologyModeSetsCellPopUpAndTag) {
    modem.present = true;
    // Without the LTE modes tag 71 would not be in the list, and mode 6 could not be shown.
    modem.lte = true;
    auto pane = openPane();
    auto* popUp = control<QComboBox>(*pane, "netTechPopUp");
    auto* manual = control<QRadioButton>(*pane, "technologyManualCell");
    // mode -> manual cell, pop-up enabled, selected tag
    const std::tuple<int, bool, bool, int> cases[] = {
        {0, false, false, 10}, {2, true, true, 4}, {4, true, true, 6}, {6, true, true, 71},
        {9, true, false, 10},  // unknown: the cell stays as it was
    };
    // The order of the rows matters. Mode 9 follows mode 6, which had set the manual cell, so its
    // true is left over from that row, while the pop-up goes back to disabled and tag 10.
    for (const auto& [mode, manualCell, enabled, tag] : cases) {
        modem.technologyMode = mode;
        modem.report();
        EXPECT_EQ(manual->isChecked(), manualCell) << mode;
        EXPECT_EQ(popUp->isEnabled(), enabled) << mode;
        EXPECT_EQ(popUp->currentData().toInt(), tag) << mode;
    }
}

TEST_F(GeneralPaneTest, LteItemsAddedOnceAndOnlyForModemsThatHaveThem) {
    modem.present = true;
    auto pane = openPane();
    EXPECT_EQ(popUpTags(*pane), (QList<int>{3, 4, 5, 6, 10}));
    // Another modem, with the LTE modes, reporting again and again.
    modem.lte = true;
    modem.report();
    modem.report();
    // Two reports and this direct call give three chances to add the items again; the list
    // compared below has each tag once.
    pane->updateNetTechPopUp();
    EXPECT_EQ(popUpTags(*pane), (QList<int>{70, 71, 3, 4, 5, 6, 10}));
    EXPECT_EQ(control<QComboBox>(*pane, "netTechPopUp")->itemText(0),
              QStringLiteral("window.dock.device.menu.select.lte.only"));
    // The LTE items go again when the modem stops offering them, so the list depends on what the
    // modem supports now and not on what was seen before.
    modem.lte = false;
    modem.report();
    EXPECT_EQ(popUpTags(*pane), (QList<int>{3, 4, 5, 6, 10}));
}

TEST_F(GeneralPaneTest, RefusedChangesLeaveTheControlsOnThePreviousValue) {
    modem.present = true;
    modem.lte = true;
    // Mode 1 shows as tag 3 and selection mode 1 as the manual cell 22, so both refused changes
    // below have a distinct value to fall back to.
    modem.technologyMode = 1;
    modem.selectionMode = 1;
    auto pane = openPane();
    auto* popUp = control<QComboBox>(*pane, "netTechPopUp");
    auto* reason = control<QLabel>(*pane, "modemRefusalText");
    modem.refuseChanges = true;

    // As the user picks it: the pop-up shows the item before the pane hears of it.
    popUp->setCurrentIndex(popUp->findData(71));
    // setCurrentIndex does not emit activated, which QComboBox keeps for the user's own picks, so
    // the test emits it. Tag 71 asks for mode 6; the modem refuses and the pop-up returns to tag
    // 3.
    emit popUp->activated(popUp->currentIndex());
    EXPECT_EQ(modem.calls.last(), QStringLiteral("technology 6"));
    EXPECT_EQ(popUp->currentData().toInt(), 3);
    EXPECT_TRUE(popUp->isEnabled());
    EXPECT_EQ(reason->text(), QStringLiteral("preferences.general.modem.technology.refused"));

    pane->changeCarrierSelection(21);
    // A carrier change is acted on at the scheduler's next turn, so the modem has not been asked
    // until this runs.
    scheduler.runPending();
    EXPECT_EQ(modem.calls.last(), QStringLiteral("carrier automatic"));
    EXPECT_EQ(pane->modemOptions().carrierCell, 22);
    EXPECT_TRUE(control<QPushButton>(*pane, "selectOperatorButton")->isEnabled());
    EXPECT_EQ(reason->text(), QStringLiteral("preferences.general.modem.carrier.refused"));
    // A refused change must not be stored as if it were the choice in force.
    EXPECT_FALSE(defaults.string("carrierSelection"));

    // Taken: the reason goes and the control shows the modem's new value.
    modem.refuseChanges = false;
    popUp->setCurrentIndex(popUp->findData(5));  // GPRS only
    emit popUp->activated(popUp->currentIndex());
    EXPECT_EQ(modem.technologyMode, 3);
    EXPECT_EQ(popUp->currentData().toInt(), 5);
    EXPECT_TRUE(reason->isHidden());
    // The accepted technology change also leaves the stored carrier choice at automatic, which the
    // refused change above had not written.
    EXPECT_EQ(text("carrierSelection"), "Automatic");
}

TEST_F(GeneralPaneTest, WithoutAModemTheOptionsAreDisabledAndCleared) {
    modem.present = true;
    modem.lte = true;
    modem.technologyMode = 6;
    modem.pinEnabled = false;
    auto pane = openPane();
    ASSERT_TRUE(control<QCheckBox>(*pane, "deactivateButton")->isChecked());
    // Only present changes: the fake still says LTE, mode 6 and PIN off. The cleared box, tag 10
    // and the shorter list therefore come from the missing device and not from new values.
    modem.present = false;
    modem.report();
    for (const char* box : {"pinBox", "technologyBox", "networkBox"})
        EXPECT_FALSE(control<QGroupBox>(*pane, box)->isEnabled()) << box;
    EXPECT_FALSE(control<QCheckBox>(*pane, "deactivateButton")->isChecked());
    EXPECT_EQ(control<QComboBox>(*pane, "netTechPopUp")->currentData().toInt(), 10);
    EXPECT_EQ(popUpTags(*pane), (QList<int>{3, 4, 5, 6, 10}));
    // Nothing reaches a modem that is not there.
    modem.calls.clear();
    pane->changeNetworkTechnologySelection(3);
    pane->activateDeactivatePin();
    pane->searchNetworks();
    EXPECT_TRUE(modem.calls.isEmpty());
}

TEST_F(GeneralPaneTest, AManualCarrierChoiceGoesWithItsModem) {
    modem.present = true;
    auto pane = openPane();
    pane->changeCarrierSelection(22);
    scheduler.runPending();
    // Lets the time limit of the first choice run out, so that the second one is held without a
    // limit. If the hold did not end when the modem leaves, the next modem's reports would be
    // ignored.
    scheduler.advance(KVGeneralPreferencesController::kManualModeWindow);
    pane->changeCarrierSelection(22);  // a later choice: kept until an automatic one
    scheduler.runPending();
    modem.present = false;
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 21);
    EXPECT_FALSE(pane->modemOptions().selectEnable);

    modem.present = true;
    modem.selectionMode = 0;
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 21) << "the next modem's own mode";
    // The report before this agreed with the cell already shown. Only a change to manual proves
    // that reports are followed again.
    modem.selectionMode = 1;
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 22) << "its reports are no longer ignored";
}

TEST_F(GeneralPaneTest, TheAutomaticItemOfTheListSendsNothingAndTheListShowsTheModemsMode) {
    modem.present = true;
    modem.technologyMode = 3;
    auto pane = openPane();
    auto* list = control<QComboBox>(*pane, "netTechPopUp");
    // Mode 3 shows as tag 5. The automatic item has no mode to send, so the pane has to put the
    // list back on 5, or it would show a choice the modem was not given.
    const int before = list->currentData().toInt();
    ASSERT_NE(before, 10);
    modem.calls.clear();
    list->setCurrentIndex(list->findData(10));
    pane->changeNetworkTechnologySelection(10);
    EXPECT_TRUE(modem.calls.isEmpty());
    EXPECT_EQ(list->currentData().toInt(), before);
}

TEST_F(GeneralPaneTest, ManualCarrierChoiceIgnoresModemReportsForTenSecondsOnlyTheFirstTime) {
    modem.present = true;
    auto pane = openPane();
    pane->changeCarrierSelection(22);
    EXPECT_EQ(pane->modemOptions().carrierCell, 21) << "acted on at the next turn";
    scheduler.runPending();
    EXPECT_EQ(text("carrierSelection"), "Manual");
    // The report disagrees with the user's choice. The first manual choice holds the cell at 22
    // for kManualModeWindow, after which the same report brings back 21.
    modem.report();  // the modem still says automatic
    EXPECT_EQ(pane->modemOptions().carrierCell, 22);
    scheduler.advance(KVGeneralPreferencesController::kManualModeWindow);
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 21);

    // A later manual choice lasts until the next automatic one.
    pane->changeCarrierSelection(22);
    // Moving the clock also runs the pending choice, so no runPending is needed. Sixty seconds is
    // well past the window that ended the first choice, yet this one still holds.
    scheduler.advance(60s);
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 22);
    pane->changeCarrierSelection(21);
    scheduler.runPending();
    // The automatic choice lifted the hold. A modem that now reports manual is followed, to cell
    // 22 with selectEnable set.
    modem.selectionMode = 1;
    modem.report();
    EXPECT_EQ(pane->modemOptions().carrierCell, 22);
    EXPECT_TRUE(pane->modemOptions().selectEnable);
}

TEST_F(GeneralPaneTest, OperatorSearchResultPicksTheCarrierCell) {
    modem.present = true;
    auto pane = openPane();
    // The fake's selectionMode stays 0 in both rows, so the cell comes from the result of the
    // search: 1 picks 22 and 0 picks 21. The manual row is first so that the second has something
    // to change back. The result is applied before searchNetworks returns, with no scheduler turn
    // between.
    const std::pair<int, int> cases[] = {{1, 22}, {0, 21}};
    for (const auto& [result, cell] : cases) {
        modem.searchResult = result;
        pane->searchNetworks();
        EXPECT_EQ(pane->modemOptions().carrierCell, cell) << result;
        EXPECT_EQ(text("carrierSelection"), result ? "Manual" : "Automatic");
    }
}

TEST_F(GeneralPaneTest, PinCheckBoxFollowsTheModemAfterTheSheet) {
    modem.present = true;
    auto pane = openPane();
    auto* box = control<QCheckBox>(*pane, "deactivateButton");
    // The box is the reverse of the modem's value: checked means the PIN is off. The fake's sheet
    // flips pinEnabled before it returns, so after the click the modem says false and the box must
    // be checked.
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(modem.calls.last(), QStringLiteral("pin sheet"));
    EXPECT_TRUE(box->isChecked());
}

TEST_F(GeneralPaneTest, SectionsGoIntoTheirPlacesBeforeOrAfterTheView) {
    auto pane = makePane();
    auto* billing = new QWidget;
    pane->addSection(KVGeneralPreferencesController::Section::Billing, billing);
    pane->view();
    auto* alerts = new QWidget;
    pane->addSection(KVGeneralPreferencesController::Section::AlertLevel, alerts);
    EXPECT_EQ(billing->parentWidget(), control<QWidget>(*pane, "billingSectionPlace"));
    EXPECT_EQ(alerts->parentWidget(), control<QWidget>(*pane, "alertLevelSectionPlace"));
    QWidget* tab = control<QTabWidget>(*pane, "tabs")->widget(1);
    EXPECT_EQ(tab->objectName(), QStringLiteral("biling"));
    // isVisibleTo is asked because the test shows no window; isVisible would be false for both
    // sections.
    EXPECT_TRUE(billing->isVisibleTo(tab));
    EXPECT_TRUE(alerts->isVisibleTo(tab));

    // A section hidden on purpose takes its place with it, leaving no gap.
    auto other = makePane();
    auto* hidden = new QWidget;
    hidden->hide();
    other->addSection(KVGeneralPreferencesController::Section::Billing, hidden);
    other->view();
    EXPECT_FALSE(control<QWidget>(*other, "billingSectionPlace")->isVisibleTo(other->view()));

    // A pane whose view was never built does not leave its section behind.
    auto unseen = makePane();
    // The pane is responsible for a section from addSection on. With no view there is no parent
    // widget to delete it, so the pane has to, and the QPointer turns null when that happens.
    QPointer<QWidget> waiting = new QWidget;
    unseen->addSection(KVGeneralPreferencesController::Section::MyDetails, waiting);
    unseen.reset();
    EXPECT_TRUE(waiting.isNull());
}

// A my-details section that answers the window's questions.
class DetailsSection final : public QWidget, public UserDetailsPane {
  public:
    // Keeps each value passed, so a test can see both that the call arrived and what it asked for.
    void selectUserDetails(bool bringToFront) override { shown.push_back(bringToFront); }
    bool saveMPNyMBN() override { return kept; }
    std::vector<bool> shown;
    bool kept = false;
};

TEST_F(GeneralPaneTest, WindowQuestionsAboutTheUsersNumbersGoToTheSection) {
    auto pane = openPane();
    // The pane is asked through UserDetailsPane, the same interface that the section implements,
    // and passes the questions on. With a section in place the answer is the section's own, first
    // false and then true.
    UserDetailsPane& asked = *pane;
    EXPECT_TRUE(asked.saveMPNyMBN()) << "nothing to keep without the section";
    auto* details = new DetailsSection;
    pane->addSection(KVGeneralPreferencesController::Section::MyDetails, details);
    asked.selectUserDetails(true);
    EXPECT_EQ(control<QTabWidget>(*pane, "tabs")->currentIndex(), 1);
    EXPECT_EQ(details->shown, std::vector<bool>{true});
    EXPECT_FALSE(asked.saveMPNyMBN());
    details->kept = true;
    EXPECT_TRUE(asked.saveMPNyMBN());
}

TEST_F(GeneralPaneTest, TabChangesReachTheHookAndARefusalBringsTheTabBack) {
    auto pane = makePane();
    std::vector<std::pair<int, int>> told;
    bool leaveAllowed = true;
    // The hook records a change before it answers, so refused changes are listed too. Only leaving
    // tab 1 can be refused, and leaveAllowed is captured by reference so that the test can switch
    // it between changes.
    pane->setTabChangeHook([&](int from, int to) {
        told.emplace_back(from, to);
        return from != KVGeneralPreferencesController::kMyDetailsTab || leaveAllowed;
    });
    // Chosen before the view exists: told once the view shows it.
    pane->selectTab(KVGeneralPreferencesController::kMyDetailsTab);
    auto* tabs = control<QTabWidget>(*pane, "tabs");
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 1}}));

    leaveAllowed = false;
    // The hook is told of 1 to 2 and refuses, and the tab is back at 1. If that return reached the
    // hook as well, a (2, 1) would appear between the two (1, 2) entries checked below.
    tabs->setCurrentIndex(KVGeneralPreferencesController::kSimTab);
    EXPECT_EQ(tabs->currentIndex(), 1) << "the refused leave brings the tab back";
    leaveAllowed = true;
    tabs->setCurrentIndex(KVGeneralPreferencesController::kSimTab);
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {1, 2}}))
        << "bringing the tab back is not itself a change";

    // The window asking for the user's details goes through the same hook.
    pane->selectUserDetails(false);
    EXPECT_EQ(told.back(), (std::pair<int, int>{2, 1}));
}

TEST_F(GeneralPaneTest, TabChosenFromOutsideStaysOnShow) {
    auto pane = makePane();
    // One tab is chosen before the view is built and the other after. The first choice must
    // survive the building of the view, the second must move a view that already exists.
    pane->selectTab(KVGeneralPreferencesController::kSimTab);
    EXPECT_EQ(control<QTabWidget>(*pane, "tabs")->currentIndex(), 2);
    auto other = openPane();
    other->selectTab(KVGeneralPreferencesController::kMyDetailsTab);
    EXPECT_EQ(control<QTabWidget>(*other, "tabs")->currentIndex(), 1);
}

// Only operators that keep billing details show the my-details tab; elsewhere
// no request brings it up, and the SIM tab keeps its place.
TEST_F(GeneralPaneTest, TheMyDetailsTabShowsOnlyWithBillingDetails) {
    for (const bool billing : {true, false}) {
        // Each turn sets the region before it opens a new pane. With billing false the request for
        // tab 1 is ignored and tab 0 stays. The tab is hidden and not removed, so the SIM tab is
        // still index 2 and the widget at 1 is still "biling".
        regional.showBillingInfo = billing;
        auto pane = openPane();
        auto* tabs = control<QTabWidget>(*pane, "tabs");
        EXPECT_EQ(tabs->isTabVisible(KVGeneralPreferencesController::kMyDetailsTab), billing);
        pane->selectUserDetails(false);
        EXPECT_EQ(tabs->currentIndex(), billing ? 1 : 0) << billing;
        pane->selectTab(KVGeneralPreferencesController::kSimTab);
        EXPECT_EQ(tabs->currentIndex(), 2) << billing;
        EXPECT_EQ(tabs->widget(1)->objectName(), "biling");
    }
}

TEST_F(GeneralPaneTest, UnitedKingdomWording) {
    modem.present = true;
    // Only the subzone differs from the usual pane. Since text lookup returns keys, the checks
    // below name the keys that were chosen.
    auto pane = openPane(QStringLiteral("GB"));
    EXPECT_EQ(pane->title(), QStringLiteral("preferences.toolbar.general.label.uk"));
    auto* tabs = control<QTabWidget>(*pane, "tabs");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("window.general.preferences.application.tab"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("preferences.general.uk.tab.sim"));
    EXPECT_EQ(control<QCheckBox>(*pane, "deactivateButton")->text(), QStringLiteral("preferences.general.uk.pin.off"));
    EXPECT_EQ(control<QGroupBox>(*pane, "networkBox")->title(), QStringLiteral("preferences.general.uk.network.box"));
}

// The link button shows the operator's web domain; a press hands the
// delegate a launch request for it, from the pane, on the default connection.
TEST_F(GeneralPaneTest, TheLinkButtonPostsALaunchRequestForTheOperatorsDomain) {
    // The center and the launch context are declared before the pane, which holds pointers to
    // them, so they are still there when the pane is destroyed.
    platform::NotificationCenter center(scheduler);
    LaunchRequestContext launchRequests{defaults, center, workspace, nullptr, {}, {}};
    std::vector<std::pair<QVariant, ShellServicePtr>> posted;
    center.addObserver(nullptr, kPNServiceClickedNotification, {}, [&](const platform::Notification& note) {
        // The sender is kept beside the service, because the request has to come from the pane
        // itself.
        posted.emplace_back(note.sender, note.userInfo.value(QStringLiteral("service")).value<ShellServicePtr>());
    });
    // makePane passes on no web domain, notification center or launch context, so this pane is
    // built by hand.
    KVGeneralPreferencesController::Regional answers;
    answers.webDomain = QStringLiteral("soporte.example.com");
    answers.supportUrl = QStringLiteral("https://soporte.example.com/mx/");
    KVGeneralPreferencesController pane({defaults, scheduler, workspace, modem, [](const QString& key) { return key; },
                                         QIcon(), answers, kProgram, &center, &launchRequests});
    auto* link = control<QPushButton>(pane, "onlineHelpButton");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("soporte.example.com"));
    EXPECT_FALSE(link->isHidden());

    link->click();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first.value<QObject*>(), &pane);
    auto* request = dynamic_cast<PNURLService*>(posted[0].second.get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->name(), QStringLiteral("favourite"));
    EXPECT_EQ(request->serviceIdentifier(), QStringLiteral("favorites"));
    // The button holds the bare domain; https comes from supportUrl, whose path /mx/ is left out.
    EXPECT_EQ(request->url(), QStringLiteral("https://soporte.example.com")) << "the support page's scheme";
    EXPECT_TRUE(request->useDefaultConnection());
    EXPECT_FALSE(request->useSecurityManager());
    EXPECT_TRUE(request->requiresConnection());
    EXPECT_TRUE(workspace.openedUrls().isEmpty()) << "the delegate opens it once connected";
    EXPECT_FALSE(defaults.hasStoredValue("favorites.url")) << "a request made for one press writes nothing";

    auto without = makePane();
    EXPECT_TRUE(control<QPushButton>(*without, "onlineHelpButton")->isHidden()) << "no domain, no link";
}

// The own-number query is Spain's, handed to the pane with the button on the
// my-details tab. A press sends only through a modem that is registered:
// otherwise nothing shows at all.
TEST_F(GeneralPaneTest, TheOwnNumberButtonIsSpainsAndSendsOnlyThroughARegisteredModem) {
    using Readiness = pn::OwnNumberModem::Readiness;
    platform::NotificationCenter center(scheduler);
    KVGeneralPreferencesController::Regional answers;
    answers.subzone = QStringLiteral("mx");
    // This pane is given no query object, and the button is not created at all, rather than
    // created and hidden.
    KVGeneralPreferencesController mexico({defaults, scheduler, workspace, modem, [](const QString& key) { return key; },
                                           QIcon(), answers, kProgram, &center});
    mexico.view();
    EXPECT_EQ(mexico.queryButton(), nullptr);
    EXPECT_EQ(mexico.view()->findChild<QPushButton*>(QStringLiteral("queryButton")), nullptr);

    struct Case {
        const char* name;
        bool present;
        Readiness readiness;
        bool sent;
    };
    // The Ready in the first row has no effect: while present is false, the fake's readiness()
    // answers NoModem.
    const Case cases[] = {
        {"no modem", false, Readiness::Ready, false},
        {"not registered", true, Readiness::NotRegistered, false},
        {"registered", true, Readiness::Ready, true},
    };
    answers.subzone = QStringLiteral("es");
    for (const Case& c : cases) {
        modem.present = c.present;
        modem.readinessWhenPresent = c.readiness;
        // The query and the pane are new for each case, and the query is declared first so that it
        // outlives the pane that points to it.
        pn::OwnNumberQuery query({scheduler, center, defaults, modem});
        KVGeneralPreferencesController pane({defaults, scheduler, workspace, modem,
                                             [](const QString& key) { return key; }, QIcon(), answers, kProgram,
                                             &center, nullptr, nullptr, {}, &query});
        pane.view();
        ASSERT_NE(pane.queryButton(), nullptr) << c.name;
        EXPECT_EQ(pane.queryButton()->parentWidget()->objectName(), QStringLiteral("biling")) << c.name;

        modem.calls.clear();
        // A press that sends leaves the query under way: the panel is open, the button is disabled
        // so that it cannot be pressed again meanwhile, and the flag is stored. A press that does
        // not send changes none of these.
        pane.queryButton()->click();
        EXPECT_EQ(modem.calls, c.sent ? QStringList{"text numero to 657702"} : QStringList{}) << c.name;
        EXPECT_EQ(pane.queryingPanel()->isVisible(), c.sent) << c.name;
        EXPECT_EQ(pane.queryButton()->isEnabled(), !c.sent) << c.name;
        EXPECT_EQ(defaults.boolean("KOVAIsQueryingNumber").value_or(false), c.sent) << c.name;
        // The cases share one set of defaults, so the flag is put back to false and not left for a
        // later query to find.
        defaults.set("KOVAIsQueryingNumber", false);
    }
}

}  // namespace

TEST(GeneralPaneNews, TheNewsButtonShowsTheNewsWindowAndIsAbsentWithoutOne) {
    // This test does not use the fixture, whose set-up makes the application, so it has to ask for
    // one itself.
    ensureGeneralPaneApplication();
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::FakeScheduler scheduler;
    platform::RecordingWorkspace workspace;
    FakeGeneralPaneModem modem;
    int shown = 0;
    // The news callback is left empty here, and the button is then not created; the link button
    // without a domain, by contrast, exists but is hidden.
    KVGeneralPreferencesController::Services services{
        defaults, scheduler, workspace, modem, [](const QString& key) { return key; }, QIcon(), {}, kProgram};
    KVGeneralPreferencesController without(services);
    EXPECT_EQ(without.view()->findChild<QPushButton*>(QStringLiteral("showNewsButton")), nullptr);

    // The callback is all that differs between the two panes. It counts its calls, so one click
    // must open the window exactly once.
    services.showNewsAndUpdatesWindow = [&shown] { ++shown; };
    KVGeneralPreferencesController pane(services);
    auto* button = pane.view()->findChild<QPushButton*>(QStringLiteral("showNewsButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("preferences.general.news.show"));
    button->click();
    EXPECT_EQ(shown, 1);
}
