// The Wi-Fi networks view over NetworkManager, as python3-dbusmock's
// template plays it on a private bus: the saved connections listed in their
// order, changes made through NetworkManager, NetworkManager's permission
// refusal shown with the list left as it is, and a bus without
// NetworkManager.

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QTableWidget>

#include "WifiProfilesViewSupport.h"
#include "platform/wifi/NetworkManagerMock.h"
#include "platform/wifi/NetworkManagerWifiBackend.h"

using namespace wifiviewtest;

namespace {

// Runs the saved networks view on a NetworkManager backend that talks D-Bus to a mock service, so
// adding, moving and deleting travel as real calls. The first test fills the mock through the
// backend, changes the list through the view, then makes the mock refuse and checks that alerts
// appear while the list stays as it was. The second gives the backend a connection that leads to
// no bus and expects the view's text page.
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
// A Python statement that the mock runs as the body of a replaced method. The exception's name
// becomes the name of the D-Bus error in the reply.
const QString kPermissionDenied =
    QStringLiteral("raise dbus.exceptions.DBusException('Not authorized to change connections', "
                   "name='org.freedesktop.NetworkManager.PermissionDenied')");

QStringList connectionPaths(QDBusConnection bus) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(NetworkManagerMock::kService, kSettingsPath,
                                       QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                       QStringLiteral("ListConnections"));
    const QDBusMessage reply = bus.call(message);
    QStringList paths;
    if (reply.arguments().isEmpty()) return paths;
    // An array of object paths arrives still packed in a QDBusArgument, so it has to be unpacked
    // by type before the paths can be read.
    for (const QDBusObjectPath& p : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first().value<QDBusArgument>()))
        paths << p.path();
    return paths;
}

// SSIDs are bytes and not text, so the expected lists are built in the type that the view's list
// is compared in.
std::vector<QByteArray> ssids(std::initializer_list<const char*> names) {
    std::vector<QByteArray> list;
    for (const char* n : names) list.emplace_back(n);
    return list;
}

}  // namespace

TEST(WifiProfilesOverNetworkManager, ListsChangesAndShowsAPermissionRefusal) {
    ensureApplication();
    NetworkManagerMock mock;
    // The mock needs programs that a machine may lack. What is missing becomes the reason for
    // skipping, so the test doesn't fail there.
    if (!mock.missing().isEmpty()) GTEST_SKIP() << mock.missing().toStdString();
    // No device in the mock: its template activates an updated connection
    // that may connect by itself on the first device, and that activation
    // never answers. The saved connections need no device.
    auto backend = std::make_shared<platform::NetworkManagerWifiBackend>(mock.bus(), QStringLiteral("wlan0"),
                                                                         std::chrono::seconds(10));
    // The order of these three calls is the order that the view has to list. The open network is
    // saved without a password.
    ASSERT_TRUE(backend->saveNetwork({"Home", 3, false}, QStringLiteral("home-pw")));
    ASSERT_TRUE(backend->saveNetwork({"Cafe", 0, false}, std::nullopt));
    ASSERT_TRUE(backend->saveNetwork({"Office", 2, false}, QStringLiteral("office-pw")));

    ViewFixture fixture(backend);
    KVWiFiProfilePreferencesController& view = fixture.makeView();
    EXPECT_EQ(fixture.page(), 0);
    EXPECT_TRUE(view.isUnlocked());
    EXPECT_EQ(fixture.listed(), ssids({"Home", "Cafe", "Office"}));
    auto* table = view.view()->findChild<QTableWidget*>(QStringLiteral("preferredNetworksTable"));
    EXPECT_EQ(table->item(0, 1)->text(), "WPA2 Personal");
    EXPECT_EQ(table->item(1, 1)->text(), "Open");

    // Changes reach NetworkManager.
    fixture.editorLog.answers = {network("Airport", 3, QStringLiteral("fly-high"))};
    view.addPreferredNetwork();
    // The new network is last: Home, Cafe, Office, Airport, so it is row 3. Dropped at 0 it gives
    // Airport, Home, Cafe, Office, which makes Cafe row 2 for the deletion.
    view.selectRows({3});
    EXPECT_TRUE(view.dropSelectedRowsAt(0));
    view.selectRows({2});  // Cafe
    view.deleteSelectedPreferredNetwork();
    EXPECT_TRUE(fixture.alerts.empty());
    EXPECT_EQ(fixture.listed(), ssids({"Airport", "Home", "Office"}));
    EXPECT_EQ(backend->savedPassword("Airport"), QStringLiteral("fly-high"));

    // NetworkManager's policy refuses the user: the reason shows, nothing changes.
    mock.replaceMethod(kSettingsPath, QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                       QStringLiteral("AddConnection"), QStringLiteral("a{sa{sv}}"), QStringLiteral("o"),
                       kPermissionDenied);
    // Delete belongs to each connection's own object, so it is replaced path by path, while
    // AddConnection sits once on the settings object. The paths are asked for only now, because
    // the changes above altered the set.
    for (const QString& path : connectionPaths(mock.bus()))
        mock.replaceMethod(path, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                           QStringLiteral("Delete"), QString(), QString(), kPermissionDenied);
    fixture.editorLog.answers = {network("Train", 0)};
    view.addPreferredNetwork();
    // Row 1 is Home. With the refused addition of Train this makes the two alerts expected below.
    view.selectRows({1});
    view.deleteSelectedPreferredNetwork();
    ASSERT_EQ(fixture.alerts.size(), 2u);
    for (const auto& alert : fixture.alerts) {
        EXPECT_TRUE(alert.critical);
        EXPECT_TRUE(alert.message.contains(QStringLiteral("did not allow you"))) << alert.message.toStdString();
    }
    EXPECT_EQ(fixture.listed(), ssids({"Airport", "Home", "Office"}));
    // Lets a second of the view's time pass, so that a delayed refresh can't bring in a change
    // that was refused.
    fixture.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(fixture.listed(), ssids({"Airport", "Home", "Office"}));
}

TEST(WifiProfilesOverNetworkManager, ABusWithoutNetworkManagerShowsTheText) {
    ensureApplication();
    const QString name = QStringLiteral("no-network-manager");
    {
        QDBusConnection nowhere = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name);
        ViewFixture fixture(std::make_shared<platform::NetworkManagerWifiBackend>(nowhere, QStringLiteral("wlan0")));
        KVWiFiProfilePreferencesController& view = fixture.makeView();
        EXPECT_EQ(fixture.page(), 1);
        EXPECT_FALSE(view.isUnlocked());
        // The expected value is the default state of the buttons, the one they have with no list
        // to work on.
        EXPECT_EQ(view.buttonStates(), pn::WifiProfileButtons{});
    }
    // Qt closes a named connection only when no QDBusConnection object refers to it any more, so
    // the block above ends first and takes the view, the backend and the local object with it.
    QDBusConnection::disconnectFromBus(name);
}
