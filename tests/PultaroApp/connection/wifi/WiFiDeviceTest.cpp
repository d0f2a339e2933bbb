// The Wi-Fi device over the in-memory backend: signal levels, scan rows,
// joins with saved and prompted passwords, the open-network warning, the
// password retry, the hotspot login and the signal refresh.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "PultaroApp/connection/wifi/KVWiFiNetworkRows.h"
#include "WiFiDeviceTestSupport.h"

namespace {

// googletest builds a new fixture for each test, so saved networks, scripted answers and counters
// start fresh. The usual order is to fill the backend, call makeDevice(), act on the device, then
// settle() before checking, because results come back through the worker and the scheduler.
class WiFiDeviceTest : public ::testing::Test, public WiFiDeviceFixture {};

// Compares the raw SSID bytes and returns the first match. A missing row gives an empty map, whose
// value() lookups convert to 0, false or an empty text, so a test that expects one of those should
// also know the row exists.
QVariantMap rowNamed(const QVariantList& rows, const QByteArray& ssid) {
    for (const QVariant& row : rows)
        if (row.toMap().value(QStringLiteral("ssid")).toByteArray() == ssid) return row.toMap();
    return {};
}

}  // namespace

TEST(WiFiSignal, RSSIToBars) {
    // The values sit on both sides of each step: -51 gives five bars and -52 four, -75 four and
    // -76 three, -83 three and -84 two, -89 two and -90 one, -98 one and -99 none. Zero gives no
    // bars although it is above -30, while a positive 30 gives five.
    const std::pair<int, int> cases[] = {{0, 0},   {-30, 5}, {-51, 5}, {-52, 4},  {-75, 4},   {-76, 3}, {-83, 3},
                                         {-84, 2}, {-89, 2}, {-90, 1}, {-98, 1},  {-99, 0},   {-100, 0}, {-120, 0},
                                         {30, 5}};
    for (const auto& [rssi, bars] : cases) EXPECT_EQ(normalizeRSSI(rssi), bars) << rssi;
    // The level is padded to two digits in the image name, so 3 becomes 03.
    EXPECT_EQ(signalImageName(3), "03_icn_cobertura_WiFi");
}

TEST_F(WiFiDeviceTest, AliasesAreForDisplayOnly) {
    KVWIFIDevice& wifi = makeDevice();
    addInRange("Harbourzone", 0);
    // The result tells whether a join was started: 1 here, 0 when the user declines a prompt or
    // warning, -1 for a request that cannot be used. Whether the join worked is known after
    // settle(), from the delegate.
    ASSERT_EQ(wifi.connectToProfile(request("Harbourzone", 0), &delegate, false), 1);
    settle();
    EXPECT_EQ(wifi.aliasForCurrentSSID(), "Kyra UK Wi-Fi");
    // Code that joins or looks up a network needs these bytes. The alias would match no network in
    // range.
    EXPECT_EQ(wifi.currentRawSSID(), QByteArray("Harbourzone"));
    EXPECT_EQ(wifi.aliasForSSID(QStringLiteral("Other")), "Other");
}

TEST_F(WiFiDeviceTest, ScanRowsCarryBarsSecurityAndTheConnectedNetwork) {
    addInRange("Home", 3, QStringLiteral("pw"), -51);
    addInRange("Cafe", 0, {}, -84);
    addInRange("Secret", 2, QStringLiteral("pw"), -70, /*hidden*/ true);
    addInRange("Lost", 2, QStringLiteral("pw"), -70, /*hidden*/ true);
    // Secret and Lost are set up alike except for this entry, so it alone decides which of the two
    // the scan finds.
    backend->saveNetwork({"Secret", 2, true}, QStringLiteral("pw"));
    KVWIFIDevice& wifi = makeDevice();
    // Home is protected and not saved, so the join prompts. Without a scripted answer the prompt
    // counts as cancelled and the result would be 0.
    delegate.passwords = {QStringLiteral("pw")};
    ASSERT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 1);
    settle();

    QVariantList rows;
    bool called = false;
    // The callback writes to locals by reference, so it has to run before the test ends; settle()
    // sees to that. The called flag tells an empty result from a callback that did not run.
    wifi.scanForNetworks([&](const QVariantList& r) {
        rows = r;
        called = true;
    });
    settle();
    ASSERT_TRUE(called);
    EXPECT_EQ(rows.size(), 3) << "the unsaved hidden network is not found";
    const QVariantMap home = rowNamed(rows, "Home");
    // -51 dBm is the weakest value that still gives five bars; Cafe's -84 is the strongest that
    // gives two.
    EXPECT_EQ(home.value("signal").toInt(), 5);
    EXPECT_EQ(home.value("securityType").toInt(), 3);
    EXPECT_EQ(home.value("technology").toString(), KVWIFITechnology);
    EXPECT_EQ(home.value("device").value<QObject*>(), &wifi);
    EXPECT_EQ(rowNamed(rows, "Cafe").value("signal").toInt(), 2);
    EXPECT_EQ(rowNamed(rows, "Cafe").value("securityMode").toString(), "unlock");
    EXPECT_FALSE(rowNamed(rows, "Cafe").value("isConnected").toBool());
    EXPECT_FALSE(rowNamed(rows, "Secret").isEmpty()) << "a saved hidden network is looked for by name";
    EXPECT_TRUE(home.value("isConnected").toBool());
    // The connected state takes the place of the security icon here, although Home is protected by
    // a password. Cafe, not connected and open, shows "unlock".
    EXPECT_EQ(home.value("securityMode").toString(), "status.connected");
    // The tooltips are the zone's texts, never their keys.
    EXPECT_EQ(home.value("tooltip").toString(), "Connected Wi-Fi network, protected by a password");
    EXPECT_EQ(rowNamed(rows, "Cafe").value("tooltip").toString(),
              "Wi-Fi network, open: others nearby can read what is sent");
}

TEST_F(WiFiDeviceTest, JoinsWithTheSavedPasswordAndPutsTheNetworkFirst) {
    addInRange("Home", 3, QStringLiteral("pw"));
    // Work is saved before Home, so the list starts as Work, Home. The successful join has to move
    // Home up for the order checked below.
    backend->saveNetwork({"Work", 3, false}, QStringLiteral("w"));
    backend->saveNetwork({"Home", 3, false}, QStringLiteral("pw"));
    KVWIFIDevice& wifi = makeDevice();
    int statistics = 0;
    center.addObserver(nullptr, KVSSIDChangedNotificationStatistics, {},
                       [&](const platform::Notification&) { ++statistics; });

    ASSERT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 1);
    settle();
    // "stored-password" is recorded when the device takes the saved password; the missing
    // "asked-password" shows that no prompt came up.
    EXPECT_EQ(delegate.events, QStringList({"stored-password", "succeeded"}));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"Home", "Work"}));
    EXPECT_TRUE(wifi.hasActiveLink());
    EXPECT_EQ(wifi.currentSSID(), "Home");
    // One join posts this notification once, so an observer that counts joins does not count one
    // twice.
    EXPECT_EQ(statistics, 1);
}

TEST_F(WiFiDeviceTest, APasswordPromptCancelledStartsNothing) {
    addInRange("New", 3, QStringLiteral("pw"));
    addInRange("Before", 0);
    KVWIFIDevice& wifi = makeDevice();
    ASSERT_EQ(wifi.connectToProfile(request("Before", 0), &delegate, false), 1);
    settle();
    // Drops the first join's events, so the comparison below sees the cancelled attempt alone.
    delegate.events.clear();

    // The delegate has no scripted password, so its prompt returns nullopt, which the device takes
    // as a cancel. It must find this out before it touches the present link.
    EXPECT_EQ(wifi.connectToProfile(request("New", 3), &delegate, false), 0);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"asked-password"}));
    EXPECT_EQ(wifi.currentSSID(), "Before");
    // The single join is the one to Before; the cancelled attempt did not reach the backend.
    EXPECT_EQ(backend->joinCount(), 1);
}

TEST_F(WiFiDeviceTest, AWrongPasswordKeepsTheSavedOneAndTheRetryAsksAgain) {
    // The network accepts new-pw while the saved entry still holds old-pw, as after a password
    // change on the router.
    addInRange("Home", 3, QStringLiteral("new-pw"));
    backend->saveNetwork({"Home", 3, false}, QStringLiteral("old-pw"));
    KVWIFIDevice& wifi = makeDevice();

    ASSERT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"stored-password", "failed"}));
    ASSERT_TRUE(delegate.lastError);
    EXPECT_EQ(delegate.lastError->code, KVWIFIDevice::kWrongPasswordError);
    EXPECT_EQ(backend->savedPassword("Home"), QStringLiteral("old-pw")) << "a failed join deletes nothing";

    // The network manager marks the network; the next join asks even though a password is saved.
    const QVariantMap retry = wifi.removeWiFiPasswordForSSID(request("Home", 3));
    delegate.events.clear();
    // One answer for one prompt: the delegate removes it from the queue when it is used.
    delegate.passwords = {QStringLiteral("still-wrong")};
    ASSERT_EQ(wifi.connectToProfile(retry, &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"asked-password", "failed"}));
    // A typed password replaces the saved one after a join that worked. Storing it earlier would
    // lose old-pw to a typing mistake.
    EXPECT_EQ(backend->savedPassword("Home"), QStringLiteral("old-pw"));

    delegate.events.clear();
    delegate.passwords = {QStringLiteral("new-pw")};
    // The same request is used again and still prompts, so a failed join leaves the mark in place.
    ASSERT_EQ(wifi.connectToProfile(retry, &delegate, true), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"asked-password", "succeeded"}));
    EXPECT_EQ(backend->savedPassword("Home"), QStringLiteral("new-pw")) << "replaced once it worked";

    // The mark went with the success: the next join takes the saved password.
    delegate.events.clear();
    ASSERT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"stored-password", "succeeded"}));
}

TEST_F(WiFiDeviceTest, ACancelledRetryClearsTheMark) {
    addInRange("Home", 3, QStringLiteral("pw"));
    backend->saveNetwork({"Home", 3, false}, QStringLiteral("pw"));
    KVWIFIDevice& wifi = makeDevice();
    // The returned request is not used. The fresh request below still prompts, so the device
    // itself remembers the mark for this SSID.
    wifi.removeWiFiPasswordForSSID(request("Home", 3));
    // No password is scripted, so the prompt is cancelled and nothing starts. Had the mark been
    // missed, the saved password would have been used and the result would be 1.
    EXPECT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 0);
    delegate.events.clear();
    // With the mark cleared by the cancel, an equal request goes back to the saved password
    // without a prompt.
    ASSERT_EQ(wifi.connectToProfile(request("Home", 3), &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"stored-password", "succeeded"}));
}

TEST_F(WiFiDeviceTest, FailuresOfAnOrderedAttemptGoToTheNextProfile) {
    KVWIFIDevice& wifi = makeDevice();
    // The last argument marks an attempt that belongs to an ordered series. Its failure goes to
    // deviceSmartConnectionFailed_NextProfile, so that the next profile can be tried, and not to
    // the plain failure call. The network is not in range, yet the call returns 1, as that is
    // found out during the join.
    ASSERT_EQ(wifi.connectToProfile(request("Gone", 0), &delegate, true), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"failed-next"}));
    EXPECT_EQ(delegate.lastError->code, KVWIFIDevice::kNetworkNotFoundError);
    EXPECT_EQ(wifi.connectToProfile({}, &delegate, false), -1);
    // An SSID holds at most 32 bytes, so 33 is refused at once, like the empty request above.
    EXPECT_EQ(wifi.connectToProfile(request(QByteArray(33, 'x'), 0), &delegate, false), -1);
}

TEST_F(WiFiDeviceTest, TheOpenNetworkWarning) {
    addInRange("Cafe", 0);
    addInRange("Bar", 0);
    addInRange("Saved", 0);
    backend->saveNetwork({"Saved", 0, false}, std::nullopt);
    KVWIFIDevice& wifi = makeDevice();

    EXPECT_EQ(wifi.connectToProfile(request("Saved", 0), &delegate, false), 1) << "saved networks don't ask";
    settle();
    EXPECT_TRUE(warning.asked.isEmpty());

    warning.accept = false;
    // A declined warning returns 0 like a cancelled password prompt, and the link to Saved stays
    // up.
    EXPECT_EQ(wifi.connectToProfile(request("Cafe", 0), &delegate, false), 0);
    EXPECT_EQ(warning.asked, QStringList({"Cafe"}));
    EXPECT_EQ(wifi.currentSSID(), "Saved");

    warning.accept = true;
    // The tick is sent along with an accepted warning this time. Cafe is asked about a second time
    // because the declined round did not tick the box.
    warning.tickDontAskAgain = true;
    EXPECT_EQ(wifi.connectToProfile(request("Cafe", 0), &delegate, false), 1);
    settle();
    EXPECT_EQ(wifi.connectToProfile(request("Bar", 0), &delegate, false), 1);
    settle();
    // The two questions are both for Cafe, one declined and one accepted. Bar added none.
    EXPECT_EQ(warning.asked.size(), 2) << "not asked once the box was ticked";
    // The choice is kept in the defaults, where later joins find it.
    EXPECT_EQ(defaults.boolean("PNSkipWiFiWarningConnectOpen"), true);
}

TEST_F(WiFiDeviceTest, AFailedHotspotLoginFailsTheJoinAndLeavesLater) {
    addInRange("Harbourzone", 0);
    addInRange("Home", 0);
    backend->saveNetwork({"Harbourzone", 0, false}, std::nullopt);
    backend->saveNetwork({"Home", 0, false}, std::nullopt);
    KVWIFIDevice& wifi = makeDevice();
    // The Wi-Fi join itself still works; the login that follows it on this SSID is what fails.
    hotspot.succeeds = false;
    QVariantMap hotspotRequest = request("Harbourzone", 0);
    hotspotRequest.insert(QStringLiteral("imsi"), QStringLiteral("214011234567890"));

    ASSERT_EQ(wifi.connectToProfile(hotspotRequest, &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"failed"}));
    // The request's IMSI reaches the login, and the MAC address is passed in upper case without
    // colons: 00:1b:63:84:45:e6 becomes 001B638445E6.
    EXPECT_EQ(hotspot.logins, QStringList({"214011234567890 001B638445E6"}));
    // Stops one tick before the delay ends, then goes that last tick, so both a disassociation
    // that is too early and one that is too late would fail the test.
    scheduler.advance(KVWIFIDevice::kFailedLoginDisassociateDelay - platform::Duration(1));
    settle();
    EXPECT_EQ(backend->disassociateCount(), 0);
    scheduler.advance(platform::Duration(1));
    settle();
    EXPECT_EQ(backend->disassociateCount(), 1);
    EXPECT_FALSE(wifi.hasActiveLink());

    // Joined elsewhere meanwhile: the planned disassociation is dropped.
    ASSERT_EQ(wifi.connectToProfile(hotspotRequest, &delegate, false), 1);
    settle();
    // Home has no hotspot login, so the scripted failure does not touch this join. It happens
    // before the delay has run, while the disassociation from the second failed login is still
    // planned.
    ASSERT_EQ(wifi.connectToProfile(request("Home", 0), &delegate, false), 1);
    settle();
    scheduler.advance(KVWIFIDevice::kFailedLoginDisassociateDelay);
    settle();
    // Still the one from the first half. A second one here would have cut the new link to Home.
    EXPECT_EQ(backend->disassociateCount(), 1);
    EXPECT_EQ(wifi.currentSSID(), "Home");
    EXPECT_TRUE(wifi.hasActiveLink());
}

TEST_F(WiFiDeviceTest, AHotspotLoginThatWorksJoins) {
    addInRange("Harbourzone", 0);
    backend->saveNetwork({"Harbourzone", 0, false}, std::nullopt);
    KVWIFIDevice& wifi = makeDevice();
    ASSERT_EQ(wifi.connectToProfile(request("Harbourzone", 0), &delegate, false), 1);
    settle();
    EXPECT_EQ(delegate.events, QStringList({"succeeded"}));

    // The login runs on the worker: the call returns while it is held there.
    hotspot.hold();
    std::optional<bool> loggedIn;
    wifi.extendedLoginForImsi(std::nullopt, [&](bool ok, const Error&) { loggedIn = ok; });
    // Not settle(): that waits for the worker, which is held inside the login. This runs just what
    // is queued for the main thread.
    scheduler.runPending();
    // Checks that the optional is still empty, meaning no answer yet, not that the login failed.
    EXPECT_FALSE(loggedIn);
    hotspot.release();
    settle();
    EXPECT_EQ(loggedIn, true);
    // The join made the first login by itself; the explicit call is the second.
    EXPECT_EQ(hotspot.logins.size(), 2);

    // A failed login answers its error and leaves the network later.
    hotspot.succeeds = false;
    std::optional<Error> failure;
    wifi.extendedLoginForImsi(QStringLiteral("214011234567890"), [&](bool ok, const Error& error) {
        if (!ok) failure = error;
    });
    settle();
    ASSERT_TRUE(failure);
    // The code set by the scripted login comes through to the callback unchanged.
    EXPECT_EQ(failure->code, 20);
    scheduler.advance(KVWIFIDevice::kFailedLoginDisassociateDelay);
    settle();
    EXPECT_EQ(backend->disassociateCount(), 1);
}

// Waits (real time, bounded) until the worker is inside a held login.
bool loginEntered(const ScriptedHotspotLogin& hotspot, int count) {
    // The worker is a real thread, so virtual time cannot move it along and the wait uses the
    // steady clock. The count covers all logins of the test, including the one a join makes. After
    // five seconds the result is false, and the caller's ASSERT_TRUE ends the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hotspot.entered < count && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return hotspot.entered >= count;
}

// The link moved to another network while the login ran: the failed login
// leaves only the network it was for.
TEST_F(WiFiDeviceTest, AFailedLoginLeavesTheNetworkItWasForNotTheCurrentOne) {
    addInRange("Harbourzone", 0);
    addInRange("Home", 0);
    backend->saveNetwork({"Harbourzone", 0, false}, std::nullopt);
    backend->saveNetwork({"Home", 0, false}, std::nullopt);
    KVWIFIDevice& wifi = makeDevice();
    ASSERT_EQ(wifi.connectToProfile(request("Harbourzone", 0), &delegate, false), 1);
    settle();
    // The join's own login is the first, so the held one below is number 2.
    ASSERT_EQ(hotspot.entered, 1);

    hotspot.succeeds = false;
    hotspot.hold();
    std::optional<bool> loggedIn;
    wifi.extendedLoginForImsi(QStringLiteral("214011234567890"), [&](bool ok, const Error&) { loggedIn = ok; });
    ASSERT_TRUE(loginEntered(hotspot, 2));
    // Joins through the backend directly, so the link moves while the device's worker is still
    // inside the login. The login must already have begun, or it would not be tied to Harbourzone.
    ASSERT_TRUE(backend->join({"Home", 0, 0}, std::nullopt).joined());
    hotspot.release();
    settle();
    EXPECT_EQ(loggedIn, false);
    scheduler.advance(KVWIFIDevice::kFailedLoginDisassociateDelay);
    settle();
    // When the delay ends, the current network is Home and not the one whose login failed, so
    // nothing is disassociated.
    EXPECT_EQ(backend->disassociateCount(), 0);
    EXPECT_EQ(backend->currentSSID(), QByteArray("Home"));
}

// A login held by a silent gateway does not hold the device's end (the
// application's quit joins the worker).
TEST_F(WiFiDeviceTest, TheDeviceGoingStopsALoginUnderWay) {
    addInRange("Harbourzone", 0);
    backend->saveNetwork({"Harbourzone", 0, false}, std::nullopt);
    KVWIFIDevice& wifi = makeDevice();
    ASSERT_EQ(wifi.connectToProfile(request("Harbourzone", 0), &delegate, false), 1);
    settle();
    hotspot.hold();
    bool answered = false;
    wifi.extendedLoginForImsi(std::nullopt, [&](bool, const Error&) { answered = true; });
    // The device must go while the login is held. If it went earlier, the login might not begin
    // and the stop would have nothing to end.
    ASSERT_TRUE(loginEntered(hotspot, 2));
    const auto start = std::chrono::steady_clock::now();
    // Destroys the device, so the wifi reference must not be used from here on.
    device.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Set just on the path that saw the stop, which tells it apart from a login that left the gate
    // because its own five seconds ran out.
    EXPECT_TRUE(hotspot.stopped);
    // Runs what may still be queued for the main thread. The callback must not be among it, since
    // its device is gone.
    scheduler.runPending();
    EXPECT_FALSE(answered);
    hotspot.release();
}

TEST_F(WiFiDeviceTest, TheSignalIsRefreshedEveryTenSecondsWhileLinked) {
    addInRange("Home", 0);
    backend->saveNetwork({"Home", 0, false}, std::nullopt);
    // -90 dBm is one bar and the -40 set later is five, so an old reading and a new one cannot be
    // confused.
    backend->setRssi(-90);
    KVWIFIDevice& wifi = makeDevice();
    ASSERT_EQ(wifi.connectToProfile(request("Home", 0), &delegate, false), 1);
    settle();
    EXPECT_EQ(wifi.signalLevelImage(), "01_icn_cobertura_WiFi");
    backend->setRssi(-40);
    scheduler.advance(KVWIFIDevice::kSignalRefreshInterval - platform::Duration(1));
    settle();
    // One tick before the interval ends the level is still the one read at the join, although the
    // backend already reports -40.
    EXPECT_EQ(wifi.signalStrength(), 1);
    scheduler.advance(platform::Duration(1));
    settle();
    EXPECT_EQ(wifi.signalStrength(), 5);
    EXPECT_EQ(wifi.signalLevelImage(), "05_icn_cobertura_WiFi");
}

TEST_F(WiFiDeviceTest, PowerAndIdentity) {
    KVWIFIDevice& wifi = makeDevice();
    EXPECT_EQ(wifi.name(), "Airport (wlan0)");
    EXPECT_EQ(wifi.deviceFile(), "/dev/wlan0");
    EXPECT_TRUE(wifi.containsInterfaceNamed(QStringLiteral("wlan0")));
    EXPECT_EQ(wifi.macAddress(), "00:1b:63:84:45:e6");
    EXPECT_TRUE(wifi.isActiveAirport());
    // True means the change was accepted. The device's own state is read after settle(), when the
    // worker's result has arrived.
    EXPECT_TRUE(wifi.setPower(false));
    settle();
    EXPECT_FALSE(wifi.isActiveAirport());
}

TEST_F(WiFiDeviceTest, TheDataSessionCountsTheInterfaceAndAnnouncesTheLinkWhileItIsUp) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    addInRange("Home", 0);
    backend->saveNetwork({"Home", 0, false}, std::nullopt);
    QStringList announced;
    // The two names share one list, so the order in which they are posted is checked too.
    for (const QString& name : {PNNetworkControllerConnectedNotification, PNNetworkControllerDisconnectedNotification})
        center.addObserver(nullptr, name, {}, [&announced](const platform::Notification& n) {
            announced << n.name + QLatin1Char(' ') + n.sender.toString();
        });
    KVWIFIDevice& wifi = makeDevice();
    KVDataSession* session = wifi.dataSession();
    ASSERT_NE(session, nullptr);
    // As a child of the device, the session is deleted with it and must not be kept longer.
    EXPECT_EQ(session->parent(), &wifi);
    EXPECT_FALSE(session->isMonitoring()) << "not joined yet";

    // Traffic from before the join: 5 MiB received and 1 MiB sent. The session has to leave it
    // out.
    counters["wlan0"] = {5 * kMiB, kMiB, 0, 0};
    ASSERT_EQ(wifi.connectToProfile(request("Home", 0), &delegate, false), 1);
    settle();
    ASSERT_TRUE(wifi.hasActiveLink());
    EXPECT_TRUE(session->isMonitoring());
    EXPECT_EQ(session->mode(), KVDataSession::Mode::Interface);
    EXPECT_EQ(session->ethernetPort(), "wlan0");
    scheduler.advance(KVDataSession::kTickInterval);  // the baseline
    // The counters go from 5 to 7 MiB received and from 1 to 2 MiB sent. Measured from the
    // baseline, that is 2.0 and 1.0.
    counters["wlan0"].receivedBytes += 2 * kMiB;
    counters["wlan0"].sentBytes += kMiB;
    scheduler.advance(KVDataSession::kTickInterval);
    EXPECT_DOUBLE_EQ(session->megaBytesReceived(), 2.0);
    EXPECT_DOUBLE_EQ(session->megaBytesSent(), 1.0);

    // The backend drops the link on its own, so updateSSID() is called to make the device look
    // again.
    backend->disassociate();
    wifi.updateSSID();
    settle();
    ASSERT_FALSE(wifi.hasActiveLink());
    EXPECT_FALSE(session->isMonitoring());
    EXPECT_EQ(announced, (QStringList{"PNNetworkControllerConnectedNotification WI-FI",
                                      "PNNetworkControllerDisconnectedNotification WI-FI"}));
}
