// The Wi-Fi networks view over a Wi-Fi device on the in-memory backend,
// offscreen: the list as the system holds it, the buttons, adding and
// editing through the editor with the duplicate-name refusals, deleting,
// dropping rows, export and import with their refusals, the system refusing
// a change, the tab without NetworkManager, and the system's settings.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/preferences/connections/wifi/KVWifiProfileEditorWindowController.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "WifiProfilesViewSupport.h"
#include "platform/wifi/FakeWifiBackend.h"

using namespace wifiviewtest;

namespace {

// Drives the real view through its public calls and compares what the view lists, what the device
// reports as saved and which passwords the fake system holds. Every test starts with a new fake
// system of five networks, a device over it and a fixture that records alerts and announcements.
// The view is made on first use, so what it takes when made, such as the editor maker or a missing
// device, must be set before the first call to view(). Time moves only when a test advances the
// fake scheduler, so the periodic reload runs at known moments.
class WifiProfilesView : public ::testing::Test {
  protected:
    WifiProfilesView() : fake(std::make_shared<platform::FakeWifiBackend>()) {
        // Saved before the fixture is made, because its constructor builds the device over this
        // backend and runs the pending work. Modes 0 to 3 can be edited and exported; Campus, with
        // mode 6, is the one that can't.
        fake->saveNetwork({"Home", 3, false}, QStringLiteral("home-pw"));
        fake->saveNetwork({"Cafe", 0, false}, std::nullopt);
        fake->saveNetwork({"Office", 2, false}, QStringLiteral("office-pw"));
        fake->saveNetwork({"Campus", 6, false}, std::nullopt);
        fake->saveNetwork({"Library", 1, false}, QStringLiteral("abcde"));
        fixture = std::make_unique<ViewFixture>(fake);
    }

    // Makes and shows the view on the first call and returns the same one afterwards. A test that
    // calls it and ignores the result does so to fix the moment the view is made.
    KVWiFiProfilePreferencesController& view() {
        if (!fixture->view) fixture->makeView();
        return *fixture->view;
    }
    QTableWidget& table() {
        return *view().view()->findChild<QTableWidget*>(QStringLiteral("preferredNetworksTable"));
    }
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        // Closed when the function returns, which flushes the content before the view opens the
        // path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static std::vector<QByteArray> ssids(std::initializer_list<const char*> names) {
        std::vector<QByteArray> list;
        for (const char* n : names) list.emplace_back(n);
        return list;
    }
    // The names in the order the constructor saves them. Tests compare with this list to show that
    // a refused change left names and order alone.
    const std::vector<QByteArray> initial = ssids({"Home", "Cafe", "Office", "Campus", "Library"});

    // Shared with the fixture and its device, so a change made here is one the system makes
    // without telling the view.
    std::shared_ptr<platform::FakeWifiBackend> fake;
    std::unique_ptr<ViewFixture> fixture;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(WifiProfilesView, ListsTheSavedNetworksInOrderWithTheirSecurity) {
    view();
    EXPECT_EQ(fixture->page(), 0);
    EXPECT_TRUE(view().isUnlocked());
    ASSERT_EQ(table().rowCount(), 5);
    // The second column is the localized label: for modes 0 and 6 the keys have become "Open" and
    // "WPA2 Enterprise", while the other labels appear as they are.
    const QStringList expected[] = {{"Home", "WPA2 Personal"}, {"Cafe", "Open"},  {"Office", "WPA Personal"},
                                    {"Campus", "WPA2 Enterprise"}, {"Library", "WEP"}};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table().item(row, 0)->text(), expected[row][0]);
        EXPECT_EQ(table().item(row, 1)->text(), expected[row][1]);
    }
}

TEST_F(WifiProfilesView, FollowsTheSystemEverySecondOnlyWhileVisible) {
    view();
    fake->deleteSavedNetwork("Cafe");
    // One millisecond before the reload is due, the deleted network must still be listed; the next
    // millisecond completes the second.
    fixture->scheduler.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(table().rowCount(), 5);
    fixture->scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(fixture->listed(), ssids({"Home", "Office", "Campus", "Library"}));

    view().view()->hide();
    fake->deleteSavedNetwork("Home");
    // Long enough for three reloads, but a hidden view does none: it keeps four rows while the
    // system has three.
    fixture->scheduler.advance(std::chrono::seconds(3));
    EXPECT_EQ(table().rowCount(), 4);
    view().view()->show();
    // Showing the view starts the reloads again, so within a second the list catches up with what
    // was deleted while it was hidden.
    fixture->scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(table().rowCount(), 3);
}

TEST_F(WifiProfilesView, WithoutNetworkManagerTheTabSaysSoAndNothingCanBeChanged) {
    // Set before the first view() call, so the view is made with no device at all.
    fixture->network.device = nullptr;
    view();
    EXPECT_EQ(fixture->page(), 1);
    const auto* text = view().view()->findChild<QLabel*>(QStringLiteral("unavailableText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().contains(QStringLiteral("NetworkManager")));
    // A value-initialized set of buttons has all five off, so not even add and import are offered.
    EXPECT_EQ(view().buttonStates(), pn::WifiProfileButtons{});

    // The device appears: the list follows at once.
    fixture->network.setDevice(fixture->device.get());
    // No time has been advanced since the device was set, so the view has to react to the change
    // itself and not wait for a reload.
    EXPECT_EQ(fixture->page(), 0);
    EXPECT_EQ(fixture->listed(), initial);

    // The system's Wi-Fi service goes away: the text again, the last list kept.
    fake->setPresent(false);
    // This time the device object is still there and only its backend is gone, which the view
    // finds out at its next reload.
    fixture->scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(fixture->page(), 1);
    EXPECT_FALSE(view().isUnlocked());
    EXPECT_FALSE(table().isEnabled());
    EXPECT_EQ(fixture->listed(), initial);
}

TEST_F(WifiProfilesView, OperatorNetworksCanBeExportedButNotDeletedOrEdited) {
    // Same name and same mode as the saved "Cafe", which is what makes that one the operator's.
    // "Cafe5G", saved next, matches nothing here and stays the user's own.
    fixture->regional = {network("Cafe", 0)};
    fake->saveNetwork({"Cafe5G", 3, false}, QStringLiteral("pw"));
    view();
    EXPECT_EQ(view().buttonStates(), (pn::WifiProfileButtons{true, true, false, false, false}));
    view().selectRows({1});  // the operator's open "Cafe"
    EXPECT_EQ(view().buttonStates(), (pn::WifiProfileButtons{true, true, false, false, true}));
    // Called directly, although the remove button is off: the method has to refuse by itself. The
    // five initial networks and "Cafe5G" make the six that must remain.
    view().deleteSelectedPreferredNetwork();
    EXPECT_EQ(fixture->saved().size(), 6u);
    view().selectRows({5});
    EXPECT_EQ(view().buttonStates(), (pn::WifiProfileButtons{true, true, true, true, true}));
}

TEST_F(WifiProfilesView, AddingASavedNameIsRefusedAndANewNetworkGoesLastAnnouncedOnce) {
    // One answer is used up for each editor opened, in this order: the first add gets "Office",
    // the second "Airport".
    fixture->editorLog.answers = {network("Office", 3, QStringLiteral("x")), network("Airport", 2, QStringLiteral("fly"))};
    view().addPreferredNetwork();
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->alerts[0].title, "The network is already saved");
    EXPECT_TRUE(fixture->alerts[0].message.contains(QStringLiteral("Office")));
    // The name alone makes a duplicate: the "Office" offered has mode 3 and the saved one mode 2,
    // and it is still refused.
    EXPECT_EQ(fixture->saved(), initial);
    EXPECT_EQ(fixture->announcements, 0);

    view().addPreferredNetwork();
    EXPECT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->saved(), ssids({"Home", "Cafe", "Office", "Campus", "Library", "Airport"}));
    EXPECT_EQ(fixture->listed(), fixture->saved());
    EXPECT_EQ(fake->savedPassword("Airport"), QStringLiteral("fly"));
    EXPECT_EQ(fixture->announcements, 1);
    ASSERT_EQ(fixture->editorLog.opened.size(), 2u);
    // An add opens the editor with no profile, whereas an edit passes the selected one.
    EXPECT_FALSE(fixture->editorLog.opened[0]);

    // While connected the main window keeps its choice: no announcement.
    fixture->defaults.set(kKOVAIsConnected, plist::Value(true));
    fixture->editorLog.answers = {network("Train", 0)};
    view().addPreferredNetwork();
    EXPECT_EQ(fixture->saved().back(), "Train");
    // Still one: "Train" was saved, but nothing was announced for it.
    EXPECT_EQ(fixture->announcements, 1);
}

TEST_F(WifiProfilesView, WithTheRealEditorAChangeIsAnnouncedOnceAndARefusedOneNever) {
    // Points at the editor made last. The view receives the unique_ptr, so this pointer must not
    // be deleted here, nor used once the view has let the editor go.
    KVWifiProfileEditorWindowController* editor = nullptr;
    fixture->makeEditor = [&]() -> std::unique_ptr<pn::WifiProfileEditing> {
        auto made = std::make_unique<KVWifiProfileEditorWindowController>(KVWifiProfileEditorWindowController::Services{
            fixture->network, fixture->scheduler,
            [](const QString& key) { return key; }});
        editor = made.get();
        return made;
    };
    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
    // lambda, not the test.
    const auto addThroughTheSheet = [&](const char* name) {
        // Cleared first, so that the assertion proves this very call asked for a new editor.
        editor = nullptr;
        view().addPreferredNetwork();
        ASSERT_TRUE(editor);
        editor->window()->findChild<QLineEdit*>(QStringLiteral("networkNameField"))->setText(QString::fromUtf8(name));
        editor->acceptEdition();
    };
    addThroughTheSheet("Airport");
    EXPECT_EQ(fixture->saved().back(), "Airport");
    EXPECT_EQ(fixture->announcements, 1);

    addThroughTheSheet("Office");  // refused: already saved
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->saved(), ssids({"Home", "Cafe", "Office", "Campus", "Library", "Airport"}));
    // The refused "Office" adds no announcement to the one made for "Airport".
    EXPECT_EQ(fixture->announcements, 1);
}

TEST_F(WifiProfilesView, EditingKeepsOrRenamesButNeverTakesAnotherNetworksName) {
    view().selectRows({2});  // Office
    // Same name, new password and security: allowed, in place.
    fixture->editorLog.answers = {network("Office", 3, QStringLiteral("new-pw"))};
    view().editSelectedPreferredNetwork();
    ASSERT_EQ(fixture->editorLog.opened.size(), 1u);
    ASSERT_TRUE(fixture->editorLog.opened[0]);
    EXPECT_EQ(fixture->editorLog.opened[0]->passphrase, QStringLiteral("office-pw"));  // the editor is filled
    EXPECT_TRUE(fixture->alerts.empty());
    EXPECT_EQ(fixture->saved(), initial);
    EXPECT_EQ(fake->savedPassword("Office"), QStringLiteral("new-pw"));
    // Still at row 2, with the mode changed from 2 to 3: the network was changed where it is and
    // not removed and added at the end.
    EXPECT_EQ(view().preferredNetworks()[2].securityMode, 3);
    EXPECT_EQ(fixture->announcements, 1);

    // Renamed to a name another network has: refused.
    view().selectRows({2});
    fixture->editorLog.answers = {network("Home", 3, QStringLiteral("x"))};
    view().editSelectedPreferredNetwork();
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->alerts[0].title, "Duplicate Profile");
    EXPECT_EQ(fixture->alerts[0].message, "There is already a profile with the SSID Home");
    EXPECT_EQ(fixture->alerts[0].button, "Accept");
    EXPECT_EQ(fixture->saved(), initial);
    // The refused edit offered the password "x" for "Home"; the network that already has the name
    // must keep its own.
    EXPECT_EQ(fake->savedPassword("Home"), QStringLiteral("home-pw"));

    // Renamed to a free name: in the same place.
    view().selectRows({2});
    fixture->editorLog.answers = {network("Studio", 3, QStringLiteral("s"))};
    view().editSelectedPreferredNetwork();
    EXPECT_EQ(fixture->saved(), ssids({"Home", "Cafe", "Studio", "Campus", "Library"}));
    // One for the new password and one for the rename; the refused name in between gave none.
    EXPECT_EQ(fixture->announcements, 2);
}

TEST_F(WifiProfilesView, EnterpriseNetworksAreNotEditedOrExported) {
    view().selectRows({3});  // Campus, WPA2 Enterprise
    view().editSelectedPreferredNetwork();
    // The mode is checked before an editor is made, so the user isn't given a form that would be
    // refused at the end.
    EXPECT_TRUE(fixture->editorLog.opened.empty());
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->alerts[0].title, "This network can't be edited here");

    view().exportSelectedPreferredNetwork();
    ASSERT_EQ(fixture->alerts.size(), 2u);
    EXPECT_EQ(fixture->alerts[1].title, "Unexportable profile");
    EXPECT_EQ(fixture->alerts[1].button, "Accept");
    // The refusal also comes before the file dialog, so no panel is left open behind the alert.
    EXPECT_FALSE(view().view()->window()->findChild<QFileDialog*>(QStringLiteral("exportPanel")));
}

TEST_F(WifiProfilesView, DeletingNeedsNoConfirmation) {
    view().selectRows({1});
    view().deleteSelectedPreferredNetwork();
    EXPECT_TRUE(fixture->alerts.empty());
    EXPECT_EQ(fixture->saved(), ssids({"Home", "Office", "Campus", "Library"}));
    // No time has been advanced, so the list was read again as part of the deletion and not by the
    // periodic reload.
    EXPECT_EQ(fixture->listed(), fixture->saved());
    EXPECT_EQ(fixture->announcements, 1);
}

TEST_F(WifiProfilesView, DroppedRowsGoWhereTheyWereDroppedAndStaySelected) {
    view().selectRows({0, 2});
    // Gap 4 is between "Campus" and "Library". With "Home" and "Office" taken out, "Cafe" and
    // "Campus" move up to rows 0 and 1, so the dropped pair lands at rows 2 and 3, and the
    // selection has to follow it there.
    EXPECT_TRUE(view().dropSelectedRowsAt(4));
    EXPECT_EQ(fixture->saved(), ssids({"Cafe", "Campus", "Home", "Office", "Library"}));
    EXPECT_EQ(fixture->listed(), fixture->saved());
    EXPECT_EQ(view().selectedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(fixture->announcements, 1);

    // A network saved behind the view's back, before its next reload, survives a drop.
    fake->saveNetwork({"Airport", 0, false}, std::nullopt);
    // Row 4 is "Library" in the view's list of five, while the system already has six. The new
    // order must not drop the network that the view hasn't seen; "Airport" ends up last.
    view().selectRows({4});
    EXPECT_TRUE(view().dropSelectedRowsAt(0));
    EXPECT_EQ(fixture->saved(), ssids({"Library", "Cafe", "Campus", "Home", "Office", "Airport"}));
    EXPECT_EQ(fixture->listed(), fixture->saved());

    // Without a Wi-Fi device the drop is refused.
    fixture->network.device = nullptr;
    EXPECT_FALSE(view().dropSelectedRowsAt(0));
    // One announcement for each of the two drops that were accepted.
    EXPECT_EQ(fixture->announcements, 2);
}

TEST_F(WifiProfilesView, ASystemRefusalShowsItsReasonAndTheListStaysAsTheSystemHasIt) {
    view();
    // From here on the fake refuses changes. The last value is true for this denied permission and
    // false for the other failure below, and the alert's wording differs accordingly.
    fake->setRefusesChanges(platform::WifiFailure{QStringLiteral("org.freedesktop.NetworkManager.PermissionDenied"),
                                                  QStringLiteral("Insufficient privileges"), true});
    // Clears the alerts first, so that exactly one afterwards belongs to this change. Both the
    // system and the view must then show the initial list, which rules out a view that applies the
    // change before the system accepts it.
    const auto refused = [&](const std::function<void()>& change) {
        fixture->alerts.clear();
        change();
        ASSERT_EQ(fixture->alerts.size(), 1u);
        EXPECT_TRUE(fixture->alerts[0].critical);
        EXPECT_TRUE(fixture->alerts[0].message.contains(QStringLiteral("did not allow you")))
            << fixture->alerts[0].message.toStdString();
        EXPECT_EQ(fixture->saved(), initial);
        EXPECT_EQ(fixture->listed(), initial);
    };
    refused([&] {
        view().selectRows({0});
        view().deleteSelectedPreferredNetwork();
    });
    refused([&] {
        view().selectRows({0, 1});
        // Gap 5 is after the last row and valid for five rows, so the false comes from the
        // system's refusal and not from the drop rule.
        EXPECT_FALSE(view().dropSelectedRowsAt(5));
    });
    refused([&] {
        // A free name, so the duplicate check lets it through and the change reaches the system.
        fixture->editorLog.answers = {network("Airport", 0)};
        view().addPreferredNetwork();
    });
    refused([&] {
        view().selectRows({0});
        // The network keeps its own name, which is allowed, so here too it is the system that
        // refuses.
        fixture->editorLog.answers = {network("Home", 3, QStringLiteral("other"))};
        view().editSelectedPreferredNetwork();
    });
    EXPECT_EQ(fixture->announcements, 0);

    // Another refusal carries the system's own words.
    fake->setRefusesChanges(platform::WifiFailure{QStringLiteral("org.freedesktop.NetworkManager.Settings.Failed"),
                                                  QStringLiteral("the connection is read-only"), false});
    fixture->alerts.clear();
    view().selectRows({1});
    view().deleteSelectedPreferredNetwork();
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_TRUE(fixture->alerts[0].message.contains(QStringLiteral("the connection is read-only")));
}

TEST_F(WifiProfilesView, ExportWritesAnExchangeFileUnderTheUpperCaseSubzone) {
    view().selectRows({0});  // Home, WPA2 Personal
    const QString path = dir.filePath(QStringLiteral("Home.kova"));
    view().exportSelectedPreferredNetworkToFile(path);
    EXPECT_TRUE(fixture->alerts.empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The fixture's subzone is "mx" in lower case, so the upper case comes from the export.
    EXPECT_TRUE(content.contains("<kova country=\"MX\">")) << content.toStdString();
    EXPECT_TRUE(content.contains("<wifi-connection"));
    // Read back with the parser for exchange files, which shows that name, mode and password
    // survive the round trip and not only that some text was written.
    const KVWiFiProfileRead back = wirelessProfileFromExchangeFile(content);
    ASSERT_TRUE(back.profile) << back.error.toStdString();
    EXPECT_EQ(back.profile->ssid, "Home");
    EXPECT_EQ(back.profile->securityMode, 3);
    EXPECT_EQ(back.profile->passphrase, QStringLiteral("home-pw"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The file carries the network's password, so only its owner may read or write it. The mask
    // drops the bits that give the file type.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A folder that can't be written: the export alert.
    view().exportSelectedPreferredNetworkToFile(dir.filePath(QStringLiteral("missing/Home.kova")));
    ASSERT_EQ(fixture->alerts.size(), 1u);
    // The export doesn't create the missing folder, so the file can't be opened for writing and
    // the user gets an alert.
    EXPECT_EQ(fixture->alerts[0].title, "Unable to export profile");
}

TEST_F(WifiProfilesView, ImportAddsTheFilesNetworkAndRefusesEverythingElse) {
    view();
    // A file that must be accepted. Four of the refused ones below are this one with a single
    // change, so each fails for that change alone.
    const QByteArray good =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kova country=\"MX\">\n<wifi-connection>"
        "<profile><ssid>Airport</ssid><encryption>1</encryption><authentication>0</authentication></profile>"
        "</wifi-connection>\n</kova>";
    view().importPreferredNetworkFromFile(writeFile(QStringLiteral("good.kova"), good));
    EXPECT_TRUE(fixture->alerts.empty());
    EXPECT_EQ(fixture->saved().back(), "Airport");
    EXPECT_EQ(fixture->listed(), fixture->saved());
    const std::vector<QByteArray> after = fixture->saved();

    QByteArray large = good;
    // Spaces before the closing tag keep the XML well formed, so only the size is wrong. The
    // padding alone equals the limit, and the rest of the file takes it over.
    large.insert(large.indexOf("</kova>"), QByteArray(kMaxWiFiExchangeFileSize, ' '));
    const std::pair<const char*, QByteArray> hostile[] = {
        {"not-xml.kova", "this is not a profile"},
        {"wrong-root.kova", QByteArray(good).replace("kova", "plist")},
        {"profile-list.kova", "<kova><profiles-list/></kova>"},
        {"two.kova", QByteArray(good).replace("</kova>", "<wifi-connection/></kova>")},
        {"unknown-security.kova", QByteArray(good).replace("<authentication>0<", "<authentication>9<")},
        {"large.kova", large},
    };
    // Whatever the cause, the user sees one alert with the same title, and the saved names stay as
    // they were after the good import.
    for (const auto& [name, content] : hostile) {
        fixture->alerts.clear();
        view().importPreferredNetworkFromFile(writeFile(QString::fromUtf8(name), content));
        ASSERT_EQ(fixture->alerts.size(), 1u) << name;
        EXPECT_EQ(fixture->alerts[0].title, "The Wi-Fi profile cannot be imported") << name;
        EXPECT_EQ(fixture->saved(), after) << name;
    }
    // A network already saved is refused as Add refuses it, not overwritten.
    fixture->alerts.clear();
    // Replaces the "Airport" imported above, in the same place, and gives it a password. An import
    // that overwrote it would lose that password.
    fake->saveNetwork({"Airport", 3, false}, QStringLiteral("kept-pw"));
    view().importPreferredNetworkFromFile(writeFile(QStringLiteral("again.kova"), good));
    ASSERT_EQ(fixture->alerts.size(), 1u);
    EXPECT_EQ(fixture->alerts[0].title, "The network is already saved");
    EXPECT_TRUE(fixture->alerts[0].message.contains(QStringLiteral("Airport")));
    EXPECT_EQ(fixture->saved(), after);
    EXPECT_EQ(fake->savedPassword("Airport"), QStringLiteral("kept-pw"));
    EXPECT_EQ(fixture->device->preferredNetworksBySSID().at("Airport").securityMode, 3);

    // Not a plain file: never read.
    fixture->alerts.clear();
    const QString fifo = dir.filePath(QStringLiteral("pipe.kova"));
    // Opening a pipe that has no writer can block, so a view that opened the path before checking
    // its kind could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    view().importPreferredNetworkFromFile(fifo);
    view().importPreferredNetworkFromFile(dir.path());
    // One alert for the pipe and one for the directory.
    EXPECT_EQ(fixture->alerts.size(), 2u);
    EXPECT_EQ(fixture->saved(), after);
}

TEST_F(WifiProfilesView, NetworkSettingsOpenTheDesktopsOwnToolWhenInstalled) {
    struct Case {
        const char* desktop;
        QStringList installed;
        // Each inner list is one command, the program followed by its arguments. An empty outer
        // list means that nothing could be started.
        QList<QStringList> launched;
    };
    // The variable may hold several names joined by colons, so "ubuntu:GNOME" has to lead to the
    // GNOME tool. In the fourth case KDE's own tool is missing and two others are installed;
    // nm-connection-editor is preferred to gnome-control-center.
    const Case cases[] = {
        {"ubuntu:GNOME", {"gnome-control-center", "nm-connection-editor"}, {{"gnome-control-center", "wifi"}}},
        {"KDE", {"gnome-control-center", "systemsettings"}, {{"systemsettings", "kcm_networkmanagement"}}},
        {"XFCE", {"gnome-control-center", "nm-connection-editor"}, {{"nm-connection-editor"}}},
        // The desktop's tool missing: the next one that starts.
        {"KDE", {"gnome-control-center", "nm-connection-editor"}, {{"nm-connection-editor"}}},
        {"XFCE", {"systemsettings"}, {{"systemsettings", "kcm_networkmanagement"}}},
        {"GNOME", {}, {}},
    };
    // The environment belongs to the whole process, so the value is kept here and put back after
    // the loop for the tests that run later.
    const QByteArray kept = qgetenv("XDG_CURRENT_DESKTOP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        fixture->workspace.setInstalledPrograms(c.installed);
        fixture->alerts.clear();
        // The workspace keeps its record of launches from case to case, so only the entries after
        // this position belong to the current one.
        const qsizetype before = fixture->workspace.launchedApplications().size();
        view().openWiFiNetworkPreferences();
        EXPECT_EQ(fixture->workspace.launchedApplications().mid(before), c.launched);
        // Nothing started: the user is told, not only the log.
        ASSERT_EQ(fixture->alerts.size(), c.launched.isEmpty() ? 1u : 0u);
        if (c.launched.isEmpty()) {
            EXPECT_EQ(fixture->alerts[0].title, "The network settings cannot be opened");
        }
    }
    qputenv("XDG_CURRENT_DESKTOP", kept);
}
