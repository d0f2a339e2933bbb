// The Wi-Fi device over NetworkManager: a join refused for its password
// reaches the network manager as one of the codes after which it asks for the
// password again, and the saved password stays.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "WiFiDeviceTestSupport.h"
#include "platform/wifi/NetworkManagerMock.h"
#include "platform/wifi/NetworkManagerWifiBackend.h"

// Follows a refused join from a mocked NetworkManager on a bus, through the real backend and the
// Wi-Fi device, to the delegate. The mock fails the activation, and the error code that arrives
// must be among those the network manager answers with a new password request. The test is skipped
// when the mock lacks something it needs.
TEST(WiFiDeviceOverNetworkManager, AWrongPasswordIsMappedToThePasswordRetry) {
    NetworkManagerMock mock;
    if (!mock.missing().isEmpty()) GTEST_SKIP() << mock.missing().toStdString();
    const QString device = mock.addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
    mock.addAccessPoint(device, QStringLiteral("ap_home"), QStringLiteral("Home"), 90, 0x100);
    // The replaced method signals the state change on the device it was called with before it
    // returns, so the failure is sent ahead of the reply.
    mock.replaceMethod(NetworkManagerMock::kManagerPath, QStringLiteral("org.freedesktop.NetworkManager"),
                       QStringLiteral("AddAndActivateConnection"), QStringLiteral("a{sa{sv}}oo"), QStringLiteral("oo"),
                       QStringLiteral("get_object(args[1]).EmitSignal('org.freedesktop.NetworkManager.Device', "
                                      "'StateChanged', 'uuu', [dbus.UInt32(120), dbus.UInt32(60), dbus.UInt32(7)])\n"
                                      "ret = (dbus.ObjectPath('/'), dbus.ObjectPath('/'))"));

    WiFiDeviceFixture fixture;
    // The fixture's own backend is dropped, since this device runs on the one connected to the
    // mock.
    fixture.backend.reset();
    KVWIFIDeviceServices services;
    services.scheduler = &fixture.scheduler;
    services.defaults = &fixture.defaults;
    auto backend = std::make_shared<platform::NetworkManagerWifiBackend>(mock.bus(), QStringLiteral("wlan0"),
                                                                         std::chrono::seconds(10));
    // Saved before the join, so that the device finds a stored password to try.
    ASSERT_TRUE(backend->saveNetwork({"Home", 3, false}, QStringLiteral("saved")));
    fixture.device = std::make_unique<KVWIFIDevice>(QStringLiteral("wlan0"), backend, services);
    KVWIFIDevice& wifi = *fixture.device;
    EXPECT_EQ(wifi.macAddress(), "11:22:33:44:55:66");

    ASSERT_EQ(wifi.connectToProfile(fixture.request("Home", 3), &fixture.delegate, false), 1);
    QElapsedTimer waited;
    waited.start();
    // The bus answers in real time, which the virtual clock cannot move, so the loop polls for up
    // to 15 seconds and runs whatever has been queued.
    while (fixture.delegate.events.size() < 2 && waited.elapsed() < 15000) {
        fixture.scheduler.runPending();
        QThread::msleep(5);
    }
    EXPECT_EQ(fixture.delegate.events, QStringList({"stored-password", "failed"}));
    ASSERT_TRUE(fixture.delegate.lastError);
    const auto& retryCodes = KVNetworkManager::kWiFiWrongPasswordCodes;
    EXPECT_NE(std::find(std::begin(retryCodes), std::end(retryCodes), fixture.delegate.lastError->code),
              std::end(retryCodes));
    // The refusal must not erase or replace the stored password.
    EXPECT_EQ(backend->savedPassword("Home"), QStringLiteral("saved"));
}
