// The Wi-Fi profile editor as a sheet over a Wi-Fi device on the in-memory
// backend, in virtual time: the fields, buttons and sizes of both modes, the
// profile it hands back, the announcement, the live scan that must stop with
// search mode or the sheet, and the network picked while a scan arrives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "PultaroApp/connection/wifi/WiFiDeviceTestSupport.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/wifi/KVWifiProfileEditorWindowController.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"

using namespace std::chrono_literals;

namespace {

// Drives the editor through its real widgets, found by object name, and through its public calls.
// The fixture puts three networks in range, makes a Wi-Fi device and hands the editor a scheduler
// whose time moves only when a test advances it. Starting search mode sends a scan out, settle()
// lets its result come back, and advance() reaches the next rescan. Accepted profiles are
// collected in a list, and announcements are counted apart. A test therefore calls run() first,
// then changes fields or the mode, then settles before it reads the scanned rows.
void ensureWifiEditorApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and outlast this call. The application is made once and shared by the tests of the
    // process.
    static int argc = 1;
    static char name[] = "wifi_profile_editor_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

// What one accepted run handed to its callback: the profile made, and the profile the run was
// started with, if it was given one.
struct Ended {
    KVWirelessProfile made;
    std::optional<KVWirelessProfile> original;
};

class WifiProfileEditorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWifiEditorApplication(); }

    // Runs before each test, so each starts with the same networks, a device of its own and an
    // editor not yet run.
    void SetUp() override {
        putNetworksInRange();
        network.device = &wifi.makeDevice();
        // Counts the announcements of changed profiles. The tests expect 0 even after an accepted
        // sheet, since announcing is left to the owner.
        wifi.center.addObserver(nullptr, KVProfilesDefaultChanged, {}, [this](const auto&) { ++announced; });
        // The last service turns a text key into a text. Here it returns the key itself, so the
        // tests compare keys and don't depend on a language.
        editor = std::make_unique<KVWifiProfileEditorWindowController>(KVWifiProfileEditorWindowController::Services{
            network, wifi.scheduler, [](const QString& key) { return key; }});
    }

    // Casa, Plaza and Campus in range, in that order.
    void putNetworksInRange() {
        // Removing all three before adding them restores the order and the signals as well, so a
        // test that moved or removed a network can call this again between its cases.
        for (const char* ssid : {"Casa", "Plaza", "Campus"}) wifi.backend->removeNetworkInRange(ssid);
        // The signals are out of step with the order on purpose: by strength the list would be
        // Casa (-40), Campus (-55), Plaza (-70), but the table is expected to show Casa, Plaza,
        // Campus.
        wifi.addInRange("Casa", platform::kWifiWPA2Personal, QStringLiteral("clave-casa"), -40);
        wifi.addInRange("Plaza", platform::kWifiOpen, {}, -70);
        wifi.addInRange("Campus", platform::kWifiWPA2Enterprise, {}, -55);
    }

    // Opens the sheet for a new network, or for the given profile. The callback adds an entry only
    // when the sheet is accepted, so an empty list means that it was cancelled, refused or is
    // still open.
    void run(const std::optional<KVWirelessProfile>& profile = std::nullopt) {
        editor->run(profile, &parent, [this](const KVWirelessProfile& made, const auto& original) {
            ended.push_back({made, original});
        });
    }

    template <typename T>
    T* control(const char* name) const {
        // A missing or renamed widget is reported here with its name, before the caller uses the
        // pointer.
        T* found = editor->window()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* accept() const { return control<QPushButton>("acceptButton"); }
    QLineEdit* field(const char* name) const { return control<QLineEdit>(name); }
    QTableWidget* table() const { return control<QTableWidget>("networksTable"); }
    QStringList tableNames() const {
        QStringList names;
        // Column 0 holds the network's name, and the order is the one the user sees.
        for (int row = 0; row < table()->rowCount(); ++row) names << table()->item(row, 0)->text();
        return names;
    }
    void selectNetwork(const QString& name) {
        // Selects by name, since a network's row can change from scan to scan. Leaving the loop
        // without a match fails the test, where a silent miss would leave an older selection in
        // place.
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 0)->text() == name) return table()->selectRow(row);
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }
    // Runs the device's queued work and what it hands back, without moving time.
    void settle() { wifi.settle(); }
    // Moves virtual time, letting scans finish on the way.
    void advance(platform::Duration step) {
        // The order matters: moving time fires the rescan timer, and only the settling after it
        // brings that scan's rows into the table.
        wifi.scheduler.advance(step);
        settle();
    }

    // Members are destroyed in reverse order, so the editor goes before the parent widget, the
    // network and the device fixture that it was given.
    WiFiDeviceFixture wifi;
    connectionstest::FakeConnectionsPaneNetwork network;
    QWidget parent;
    std::unique_ptr<KVWifiProfileEditorWindowController> editor;
    std::vector<Ended> ended;
    int announced = 0;
};

// ---- Entry mode ----

TEST_F(WifiProfileEditorTest, PersonalNetworkNeedsAPassword) {
    run();
    EXPECT_EQ(accept()->text(), QStringLiteral("button.label.accept"));
    EXPECT_EQ(control<QPushButton>("otherButton")->text(), QStringLiteral("window.edit.wifi.profile.shownetworks"));
    field("networkNameField")->setText(QStringLiteral("Casa"));
    // The pop-up lists the modes in the order of their constants, so a mode can be set as an
    // index.
    control<QComboBox>("securityModePopUp")->setCurrentIndex(platform::kWifiWPA2Personal);
    EXPECT_FALSE(accept()->isEnabled());
    EXPECT_EQ(editor->window()->size(), QSize(425, 225));
    field("passwordField")->setText(QStringLiteral("x"));
    EXPECT_TRUE(accept()->isEnabled());
}

TEST_F(WifiProfileEditorTest, OpenNetworkDisablesThePasswordAndShrinks) {
    run();
    // Going through WEP first makes the next line a real change: QComboBox signals a new index
    // only when it differs from the current one.
    control<QComboBox>("securityModePopUp")->setCurrentIndex(platform::kWifiWEP);
    control<QComboBox>("securityModePopUp")->setCurrentIndex(platform::kWifiOpen);
    EXPECT_FALSE(field("passwordField")->isEnabled());
    EXPECT_FALSE(field("clearPasswordField")->isEnabled());
    EXPECT_EQ(editor->window()->size(), QSize(425, 156));
    field("networkNameField")->setText(QStringLiteral("Plaza"));
    EXPECT_TRUE(accept()->isEnabled());
}

TEST_F(WifiProfileEditorTest, EditingAWepNetworkPrefillsItAndReadsSave) {
    // The fields read SSID, mode, passphrase, 802.1X flag, hidden, so the last true is what checks
    // the hidden box below.
    KVWirelessProfile wep{"Oficina", platform::kWifiWEP, QStringLiteral("abcde"), false, true};
    run(wep);
    EXPECT_EQ(accept()->text(), QStringLiteral("sms.save.draft.save.button"));
    EXPECT_EQ(field("networkNameField")->text(), QStringLiteral("Oficina"));
    EXPECT_EQ(control<QComboBox>("securityModePopUp")->currentIndex(), platform::kWifiWEP);
    EXPECT_EQ(field("passwordField")->text(), QStringLiteral("abcde"));
    EXPECT_TRUE(control<QCheckBox>("isHiddenNetworkButton")->isChecked());
    EXPECT_TRUE(accept()->isEnabled());

    // The same editor run again for a new network starts empty.
    editor->cancelEdition();
    // Reuses the controller on purpose: what the edited profile left in the fields, the button
    // text and the stored original must all be cleared by the new run.
    run();
    EXPECT_EQ(accept()->text(), QStringLiteral("button.label.accept"));
    EXPECT_TRUE(field("networkNameField")->text().isEmpty());
    EXPECT_TRUE(field("passwordField")->text().isEmpty());
    EXPECT_FALSE(editor->originalProfile().has_value());
}

TEST_F(WifiProfileEditorTest, ShowingThePasswordCopiesItBothWays) {
    run();
    control<QComboBox>("securityModePopUp")->setCurrentIndex(platform::kWifiWPAPersonal);
    // The two password fields are pages of one stack. Each switch copies the text from the page
    // being left to the one being shown, so neither edit is lost.
    auto* tab = control<QStackedWidget>("clearSecureTab");
    field("passwordField")->setText(QStringLiteral("secreto"));
    control<QCheckBox>("showPasswordButton")->setChecked(true);
    EXPECT_EQ(tab->currentWidget(), field("clearPasswordField"));
    EXPECT_EQ(field("clearPasswordField")->text(), QStringLiteral("secreto"));
    field("clearPasswordField")->setText(QStringLiteral("otro"));
    control<QCheckBox>("showPasswordButton")->setChecked(false);
    EXPECT_EQ(tab->currentWidget(), field("passwordField"));
    EXPECT_EQ(field("passwordField")->text(), QStringLiteral("otro"));
}

TEST_F(WifiProfileEditorTest, AcceptedEntryHandsBackTheProfileAndLeavesTheAnnouncementToItsOwner) {
    const KVWirelessProfile original{"Oficina", platform::kWifiWEP, QStringLiteral("abcde"), false, false};
    run(original);
    field("networkNameField")->setText(QStringLiteral("Oficina 2"));
    control<QComboBox>("securityModePopUp")->setCurrentIndex(platform::kWifiWPA2Personal);
    control<QCheckBox>("showPasswordButton")->setChecked(true);
    // The password is typed into the clear field while it is the one shown. The accepted profile
    // must carry this text and not the "abcde" that the sheet was filled with.
    field("clearPasswordField")->setText(QStringLiteral("nueva-clave"));
    control<QCheckBox>("isHiddenNetworkButton")->setChecked(true);
    accept()->click();

    // An assertion that stops the test, since the next lines read the first entry.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].made, (KVWirelessProfile{"Oficina 2", platform::kWifiWPA2Personal,
                                                 QStringLiteral("nueva-clave"), false, true}));
    EXPECT_EQ(ended[0].original, original);
    EXPECT_FALSE(editor->window()->isVisible());
    EXPECT_FALSE(control<QPushButton>("cancelButton")->isEnabled());
    EXPECT_EQ(announced, 0);  // the owner announces what it changed
}

TEST_F(WifiProfileEditorTest, TheCallbackDependsOnTheEnd) {
    // Cancelled: nothing handed back, nothing announced.
    run();
    // A name is all a fresh sheet needs, as its mode starts as open. This input could have been
    // accepted, so the empty list below is due to the cancel alone.
    field("networkNameField")->setText(QStringLiteral("Plaza"));
    control<QPushButton>("cancelButton")->click();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(announced, 0);

    // Escape ends the sheet as cancel does.
    run();
    field("networkNameField")->setText(QStringLiteral("Plaza"));
    // QDialog calls reject() for the Escape key, so this takes the same way out without a key
    // event.
    editor->window()->reject();
    EXPECT_TRUE(ended.empty());

    // Accepted: handed back, never announced by the editor.
    run();
    field("networkNameField")->setText(QStringLiteral("Plaza"));
    editor->acceptEdition();
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(announced, 0);
}

TEST_F(WifiProfileEditorTest, OwnerMayDropTheEditorWhenItEnds) {
    // The callback destroys the editor while the editor is still running it, inside the click of
    // one of its own buttons. Nothing of the controller may be touched once the callback has
    // returned.
    editor->run(std::nullopt, &parent, [this](const KVWirelessProfile&, const auto&) { editor.reset(); });
    field("networkNameField")->setText(QStringLiteral("Plaza"));
    accept()->click();
    EXPECT_TRUE(editor == nullptr);
    EXPECT_EQ(announced, 0);
}

// ---- Search mode ----

TEST_F(WifiProfileEditorTest, SearchModeListsTheScanAndRescansEveryFiveSeconds) {
    run();
    editor->toggleSearchMode();
    EXPECT_EQ(control<QStackedWidget>("searchOrEntryTabview")->currentIndex(), 1);
    EXPECT_EQ(control<QPushButton>("otherButton")->text(), QStringLiteral("window.edit.wifi.profile.other"));
    // The scan has gone out, but its result waits for settle(), so the state in between can be
    // checked: progress shown, nothing to accept.
    EXPECT_TRUE(editor->isSearchInProgress());
    EXPECT_TRUE(control<QProgressBar>("progressIndicator")->isVisibleTo(editor->window()));
    EXPECT_FALSE(accept()->isEnabled());
    settle();
    EXPECT_FALSE(editor->isSearchInProgress());
    EXPECT_FALSE(control<QProgressBar>("progressIndicator")->isVisibleTo(editor->window()));
    EXPECT_EQ(tableNames().size(), 3);
    EXPECT_TRUE(tableNames().contains(QStringLiteral("Casa")));

    selectNetwork(QStringLiteral("Casa"));
    EXPECT_EQ(editor->selectedSecurityMode(), platform::kWifiWPA2Personal);
    EXPECT_EQ(editor->window()->size(), QSize(425, 267));
    wifi.addInRange("Terraza", platform::kWifiWPAPersonal);
    // Terraza came into range after the first scan. 4900 ms is just short of the 5 s delay and 100
    // ms more reaches it, so the pair pins down the moment of the rescan.
    advance(4900ms);
    EXPECT_FALSE(tableNames().contains(QStringLiteral("Terraza")));
    advance(100ms);
    EXPECT_TRUE(tableNames().contains(QStringLiteral("Terraza")));
    // The selection stays on its network across scans.
    ASSERT_TRUE(editor->selectedNetwork().has_value());
    EXPECT_EQ(editor->selectedNetwork()->value(QStringLiteral("name")).toString(), QStringLiteral("Casa"));
}

TEST_F(WifiProfileEditorTest, AcceptedNetworkOfTheScan) {
    run();
    editor->toggleSearchMode();
    settle();
    selectNetwork(QStringLiteral("Casa"));
    EXPECT_FALSE(accept()->isEnabled());
    // The search page has a password field of its own, apart from the two of the entry page.
    field("searchModePasswodField")->setText(QStringLiteral("clave-casa"));
    EXPECT_TRUE(accept()->isEnabled());
    accept()->click();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].made,
              (KVWirelessProfile{"Casa", platform::kWifiWPA2Personal, QStringLiteral("clave-casa"), false, false}));
    EXPECT_EQ(announced, 0);

    // An open network of the scan needs no password.
    run();
    editor->toggleSearchMode();
    settle();
    selectNetwork(QStringLiteral("Plaza"));
    EXPECT_FALSE(field("searchModePasswodField")->isEnabled());
    EXPECT_EQ(editor->window()->size(), QSize(425, 231));
    EXPECT_TRUE(accept()->isEnabled());
}

// What is saved is the network the user chose, whatever the scans after the
// choice do to the list: moved, it stays chosen; gone, nothing is chosen
// (never the network that took its row).
TEST_F(WifiProfileEditorTest, TheNetworkSavedIsTheOneChosenAcrossRescans) {
    run();
    editor->toggleSearchMode();
    settle();
    ASSERT_GE(tableNames().size(), 3);
    // Row 1 has a neighbour on either side, so a selection kept by row number would land on
    // another network once the rows shift.
    selectNetwork(tableNames()[1]);
    const QString chosen = editor->selectedNetwork()->value(QStringLiteral("name")).toString();
    EXPECT_EQ(chosen, tableNames()[1]);

    // Its signal changes: the scan lists it last.
    wifi.backend->removeNetworkInRange(chosen.toUtf8());
    // Adding it again puts it last in the scan. It comes back as an open network, so accepting it
    // below needs no password.
    wifi.addInRange(chosen.toUtf8(), platform::kWifiOpen, {}, -10);
    advance(5000ms);
    ASSERT_TRUE(editor->selectedNetwork().has_value());
    EXPECT_EQ(editor->selectedNetwork()->value(QStringLiteral("name")).toString(), chosen);
    // The editor's own answer and the row highlighted in the table are checked separately, because
    // the user goes by the highlight and the saved profile by the editor.
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table()->item(table()->selectionModel()->selectedRows().front().row(), 0)->text(), chosen);
    accept()->click();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].made.ssid, chosen.toUtf8());

    // Out of range at the next scan: its neighbour is not chosen in its place.
    run();
    editor->toggleSearchMode();
    settle();
    selectNetwork(tableNames()[1]);
    // The name is read from the table and not written out, since the first half of the test
    // changed the order in which the networks are scanned.
    const QString gone = tableNames()[1];
    wifi.backend->removeNetworkInRange(gone.toUtf8());
    advance(5000ms);
    EXPECT_FALSE(tableNames().contains(gone));
    EXPECT_FALSE(editor->selectedNetwork().has_value());
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(accept()->isEnabled());
}

// A scan that arrives while the user picks (its rows reordered, or one gone)
// leaves the network picked with the mouse the one saved: a row the user sees
// stays in its place, and the pointer sliding with the button held after the
// list was filled anew does not pick the network that came under it.
TEST_F(WifiProfileEditorTest, AScanArrivingWhileTheUserPicksKeepsTheNetworkPicked) {
    const auto moveToTheEnd = [this](const QByteArray& ssid, int mode) {
        wifi.backend->removeNetworkInRange(ssid);
        wifi.addInRange(ssid, mode, {}, -10);
    };
    // In the first two cases the scan brings Casa, Campus, Plaza, yet the rows are expected to
    // stay Casa, Plaza, Campus. In the third Casa goes, so Plaza moves up from row 1 to row 0 and
    // Campus comes under the pointer.
    const struct {
        const char* what;
        bool scanWhileHeld;  // else before the press
        std::function<void()> change;
        QStringList rowsAfterScan;
    } cases[] = {
        {"the scan reorders the list before the click", false,
         [&] { moveToTheEnd("Plaza", platform::kWifiOpen); }, {"Casa", "Plaza", "Campus"}},
        {"the scan reorders the list while the button is held", true,
         [&] { moveToTheEnd("Plaza", platform::kWifiOpen); }, {"Casa", "Plaza", "Campus"}},
        {"the network above goes while the button is held", true,
         [&] { wifi.backend->removeNetworkInRange("Casa"); }, {"Plaza", "Campus"}},
    };
    parent.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putNetworksInRange();
        run();
        editor->toggleSearchMode();
        settle();
        ASSERT_EQ(tableNames(), (QStringList{"Casa", "Plaza", "Campus"}));
        QWidget* rows = table()->viewport();
        // Taken before any scan and not worked out again, as the user's pointer also stays where
        // it was when the rows move beneath it.
        const QPoint second = table()->visualItemRect(table()->item(1, 0)).center();
        auto scan = [&] {
            c.change();
            // Advancing by exactly the rescan delay brings in one scan, with the change just made.
            advance(KVWifiProfileEditorWindowController::kRescanDelay);
            EXPECT_EQ(tableNames(), c.rowsAfterScan);
        };
        if (!c.scanWhileHeld) scan();
        QTest::mousePress(rows, Qt::LeftButton, {}, second);
        if (c.scanWhileHeld) scan();
        // A small slide between press and release. In an item view a move with the button held can
        // carry the selection to the row under the pointer, which in the last case is no longer
        // the one pressed.
        QTest::mouseMove(rows, second + QPoint(3, 2));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, second + QPoint(3, 2));

        ASSERT_TRUE(editor->selectedNetwork().has_value());
        EXPECT_EQ(editor->selectedNetwork()->value(QStringLiteral("name")).toString(), QStringLiteral("Plaza"));
        accept()->click();
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].made.ssid, QByteArray("Plaza"));
        // Emptied so that the count of 1 above holds for each case of the loop.
        ended.clear();
    }
}

TEST_F(WifiProfileEditorTest, EnterpriseNetworkOfTheScanIsRefusedWithAReason) {
    run();
    editor->toggleSearchMode();
    settle();
    selectNetwork(QStringLiteral("Campus"));
    // With a password filled in, the disabled button can only come from the network's enterprise
    // mode.
    field("searchModePasswodField")->setText(QStringLiteral("clave"));
    EXPECT_FALSE(accept()->isEnabled());
    EXPECT_EQ(control<QLabel>("refusalLabel")->text(), QStringLiteral("window.edit.wifi.profile.enterprise.refused"));
    EXPECT_TRUE(control<QLabel>("refusalLabel")->isVisibleTo(editor->window()));
    EXPECT_EQ(editor->window()->size(), QSize(425, 313));
    EXPECT_EQ(control<QComboBox>("x802_1PopUp")->count(), 1);
    EXPECT_EQ(control<QComboBox>("x802_1PopUp")->itemText(0), QStringLiteral("Default"));
    // Calls the method directly, past the disabled button: the editor has to check for itself,
    // hand back nothing and leave the sheet open.
    editor->acceptEdition();
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(editor->window()->isVisible());

    selectNetwork(QStringLiteral("Plaza"));
    EXPECT_TRUE(control<QLabel>("refusalLabel")->text().isEmpty());
    EXPECT_TRUE(accept()->isEnabled());
}

TEST_F(WifiProfileEditorTest, ScansStopWithSearchModeOrTheSheet) {
    struct Case {
        const char* what;
        bool scanFirst;  // let the first scan end before stopping
        std::function<void(KVWifiProfileEditorWindowController&)> stop;
    } cases[] = {
        {"cancelled while scanning", false, [](auto& e) { e.cancelEdition(); }},
        {"cancelled between scans", true, [](auto& e) { e.cancelEdition(); }},
        {"entry mode while scanning", false, [](auto& e) { e.toggleSearchMode(); }},
        {"entry mode between scans", true, [](auto& e) { e.toggleSearchMode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run();
        // Counted after run() and before search mode, so the later counts show only the timers
        // that scanning adds.
        const std::size_t idle = wifi.scheduler.pendingCount();  // the device's own timers
        editor->toggleSearchMode();
        if (c.scanFirst) {
            settle();
            EXPECT_EQ(wifi.scheduler.pendingCount(), idle + 1);  // the next scan
        }
        // The rows as they are when scanning stops. A result that comes back afterwards must not
        // alter them.
        const QStringList before = tableNames();
        c.stop(*editor);
        EXPECT_FALSE(editor->isSearchInProgress());
        // Asks whether the bar itself is hidden within the window. Plain visibility would be false
        // for any widget of a sheet that has been cancelled.
        EXPECT_FALSE(control<QProgressBar>("progressIndicator")->isVisibleTo(editor->window()));
        wifi.addInRange("Nueva", platform::kWifiOpen);
        settle();  // a scan still out comes back now
        EXPECT_EQ(wifi.scheduler.pendingCount(), idle);
        // Six times the rescan delay, enough for a timer left behind to show itself by listing
        // Nueva.
        advance(30s);
        EXPECT_EQ(tableNames(), before);
        EXPECT_FALSE(editor->isSearchInProgress());
        // Taken out of range again so that the next case scans the same networks.
        wifi.backend->removeNetworkInRange("Nueva");
    }
}

TEST_F(WifiProfileEditorTest, ReenteringSearchModeWhileScanningKeepsOneRescan) {
    run();
    const std::size_t idle = wifi.scheduler.pendingCount();
    // Search, entry, search: the first scan is still out when the second starts. Both results come
    // back in settle(), but only one may set a rescan timer, or each further round would carry
    // two.
    editor->toggleSearchMode();
    editor->toggleSearchMode();
    editor->toggleSearchMode();  // a second scan while the first is still out
    settle();
    EXPECT_EQ(tableNames().size(), 3);
    EXPECT_EQ(wifi.scheduler.pendingCount(), idle + 1);
    // The pending rescan fires and sets its successor, so the count is again one above idle.
    advance(5s);
    EXPECT_EQ(wifi.scheduler.pendingCount(), idle + 1);
}

TEST_F(WifiProfileEditorTest, NoWifiDeviceLeavesSearchModeEmpty) {
    // The editor was built while there was still a device, so it has to ask the network for the
    // device when it searches and not remember the one it started with.
    network.device = nullptr;
    run();
    const std::size_t idle = wifi.scheduler.pendingCount();
    editor->toggleSearchMode();
    EXPECT_FALSE(editor->isSearchInProgress());
    EXPECT_EQ(wifi.scheduler.pendingCount(), idle);
    advance(30s);
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_FALSE(accept()->isEnabled());
}

TEST_F(WifiProfileEditorTest, ScanEndingAfterTheEditorIsGoneIsDropped) {
    run();
    editor->toggleSearchMode();
    // Destroys the editor while its scan is out. The result is delivered in settle() with nobody
    // left to take it, and the advance gives a leftover rescan timer time to fire.
    editor.reset();
    settle();
    advance(10s);
    // There is nothing left to compare: the test passes when both steps above finish without
    // reaching the destroyed editor.
    SUCCEED();
}

}  // namespace
