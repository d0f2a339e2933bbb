// The network controller (and the Connections pane's view of it) over the
// real device and network managers, with in-memory hardware, network state
// and devices, in virtual time.

#include <gtest/gtest.h>

#include <QProcess>
#include <cerrno>
#include <thread>

#include "PultaroApp/connection/manager/NetworkManagerTestSupport.h"
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceControls.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/ShellConnectionsPaneNetwork.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/ShellStatisticsSources.h"
#include "PultaroApp/foundation/system/OSVersion.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeShell.h"
#include "sysconfig/PrivExecProtocol.h"

namespace {

using nmtest::FakeNetworkState;

// Wires the real device and network managers to fakes the tests can steer. A test changes the
// fakes' fields, lets the scheduler run, and then reads the controller or what the fakes recorded.
// The managers are built once in SetUp, while the controller can be replaced through
// makeController.
class NetworkControllerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        deviceManager_ = std::make_unique<KVDeviceManager>(
            registry_, scheduler_, center_, KVWWANDeviceServices{scheduler_, defaults_, center_, nullptr, {}, nullptr},
            QStringLiteral("/nonexistent/WWANDevices.plist"));
        // The network manager works on the device manager by reference, so it is built after it
        // and torn down before it.
        networkManager_ = std::make_unique<KVNetworkManager>(
            *deviceManager_,
            KVNetworkManagerServices{scheduler_, center_, defaults_, toasts_, &state_, {}, {},
                                     [this](const plist::Dictionary& request) {
                                         // Every request to the helper is kept, and the answer is
                                         // read at the time of the call, so a test can set
                                         // helperAnswer_ between two calls and get a different
                                         // result.
                                         helperRequests_.push_back(request);
                                         return helperAnswer_;
                                     },
                                     QStringLiteral("/resources/modem-scripts/PNGPRS")});
        // Tests start with a controller for mx. Those about the UK scan replace it with one for gb
        // before they plug a device.
        makeController(QStringLiteral("mx"));
    }
    // A controller for the subzone; the one before goes first.
    void makeController(const QString& subzone) {
        // Assigning the new controller alone would build it while the old one was still alive, and
        // both would be attached to the same managers and notification center.
        controller_.reset();
        bool started = false;
        // Connected before the controller exists, so a start announced during its construction is
        // not missed.
        const QMetaObject::Connection startedConnection = QObject::connect(
            deviceManager_.get(), &KVDeviceManager::hardwareMonitoringStarted, [&started] { started = true; });
        KVNetworkController::Services services{scheduler_, center_, defaults_, alerts_, {}, [] { return QStringLiteral("Pultaro"); },
                                               {}, subzone, false, {}, {}, {}};
        // These callbacks read the fixture's members each time they are called. A test can
        // therefore clear cloud_ or fill regionalWifi_ later, and the controller sees the change
        // without being rebuilt.
        services.cloudManager = [this] { return cloud_; };
        services.wifiProfiles = [this] { return regionalWifi_; };
        services.presentError = [this](const Error& error) { presented_.push_back(error); };
        controller_ = std::make_unique<KVNetworkController>(services, *deviceManager_, *networkManager_, &wwanController_);
        // The limit is in real time and independent of the fake scheduler's clock, so a start that
        // never comes fails after ten seconds instead of hanging. The yield gives other threads a
        // chance to run between turns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!started && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        // The slot writes to a local variable of this function, so it must not outlive the call.
        // The device manager does outlive it.
        QObject::disconnect(startedConnection);
        // A fatal assertion needs a function that returns void, and it leaves just this function.
        // A test that calls makeController itself goes on to its next line after a failure here.
        ASSERT_TRUE(started);
    }
    // The devices go with the controller, before the managers.
    void TearDown() override {
        controller_.reset();
        networkManager_.reset();
        deviceManager_.reset();
    }

    // Adds a device and turns the scheduler until the manager lists one. The wait ends as soon as
    // the list is not empty, so it suits the first device; with another device already listed a
    // test has to wait for its own condition, as the cable tests do.
    template <class Device>
    std::shared_ptr<Device> plug(std::function<void(Device&)> configure = {}) {
        auto device = std::make_shared<Device>(scheduler_);
        // Configured before it is added, because the controller may scan the device or read its
        // saved networks as soon as it arrives.
        if (configure) configure(*device);
        controller_->deviceManager().addDevice(device);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller_->deviceManager().devices().empty() && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        // One more turn for work that was queued while the device was being listed.
        scheduler_.runPending();
        return device;
    }

    // The service order of the helper request at `index`.
    QStringList sentServiceOrder(std::size_t index) const {
        QStringList ids;
        const plist::Dictionary& request = helperRequests_.at(index);
        // A request without the key gives an empty list, while an index beyond the recorded
        // requests throws from at().
        if (!request.count("ServiceOrder")) return ids;
        for (const plist::Value& id : *request.at("ServiceOrder").asArray()) ids << QString::fromStdString(*id.asString());
        return ids;
    }

    // Members are built in this order and destroyed in reverse. The scheduler comes before the
    // notification center that uses it, and the call recorder before the fakes that write to it.
    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    CallRecorder calls_;
    FakeVisualNotificationFactory toasts_{calls_};
    FakeShellAlerts alerts_;
    FakeWWANController wwanController_{calls_};
    FakeNetworkState state_;
    std::vector<plist::Dictionary> helperRequests_;
    // Zero is the answer of a helper that did the work. Other values make the change of service
    // order fail.
    std::int32_t helperAnswer_ = 0;
    FakeNimbusManager nimbus_{calls_};
    // What the controller gets as its login manager; null means there is none.
    KVNimbusManager* cloud_ = &nimbus_;
    // An empty list means the regional networks are known and there are none. No value at all
    // means they have not been read yet, and the import then has to wait.
    std::optional<std::vector<KVWirelessProfile>> regionalWifi_ = std::vector<KVWirelessProfile>{};
    std::vector<Error> presented_;
    std::shared_ptr<platform::FakeHardwareRegistry> registry_ = std::make_shared<platform::FakeHardwareRegistry>();
    std::unique_ptr<KVDeviceManager> deviceManager_;
    std::unique_ptr<KVNetworkManager> networkManager_;
    std::unique_ptr<KVNetworkController> controller_;
};

// The services are listed as lan1, wwan, lan2, bt, wifi. The first service of each technology sets
// its rank: LAN from place one, WWAN from place two, WI-FI from place five. The second Ethernet
// service changes nothing, and the Bluetooth one adds no technology of its own.
TEST_F(NetworkControllerFixture, TechnologyPrioritiesFollowTheFirstServiceOfEach) {
    state_.addService(QStringLiteral("lan1"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    state_.addService(QStringLiteral("wwan"), QStringLiteral("ppp0"), QStringLiteral("Modem"));
    state_.addService(QStringLiteral("lan2"), QStringLiteral("eth1"), QStringLiteral("Ethernet"));
    state_.addService(QStringLiteral("bt"), QStringLiteral("bnep0"), QStringLiteral("Ethernet"),
                      QStringLiteral("Bluetooth PAN"));
    state_.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    controller_->networkManager().updateOrderedInterfaces();
    EXPECT_EQ(controller_->technologyPriorities(), (QStringList{"LAN", "WWAN", "WI-FI"}));

    // Changing them keeps the order inside each technology, and the services
    // of other kinds after them.
    EXPECT_TRUE(controller_->changeTechPrioritiesTo({KVWIFITechnology, KVLANTechnology, KVWWANTechnology}));
    ASSERT_EQ(helperRequests_.size(), 1u);
    // Wi-Fi moves to the front, lan1 stays before lan2 although wwan stood between them, and bt,
    // which belongs to none of the three technologies, ends up last.
    EXPECT_EQ(sentServiceOrder(0), (QStringList{"wifi", "lan1", "lan2", "wwan", "bt"}));
}

TEST_F(NetworkControllerFixture, TheConnectionsPaneWritesTheServiceOrderThroughTheManager) {
    ShellConnectionsPaneNetwork pane(*controller_);
    int announced = 0;
    // Connected before the services are added, so that the count covers the whole update.
    QObject::connect(&pane, &pn::ConnectionsPaneNetwork::orderedInterfacesChanged, [&announced] { ++announced; });
    state_.addService(QStringLiteral("wwan"), QStringLiteral("ppp0"), QStringLiteral("Modem"));
    state_.addService(QStringLiteral("lan"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    controller_->networkManager().updateOrderedInterfaces();
    // Two services were added but the order was read once, so there is one announcement.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(pane.orderedInterfaces(), controller_->networkManager().orderedInterfaces());
    ASSERT_EQ(pane.orderedInterfaces().size(), 2);

    QString reason;
    // The reverse of the order in the network state, so the request can only match if the pane's
    // argument was passed on.
    EXPECT_TRUE(pane.changeServiceOrder({"lan", "wwan"}, &reason));
    ASSERT_EQ(helperRequests_.size(), 1u);
    EXPECT_EQ(sentServiceOrder(0), (QStringList{"lan", "wwan"}));
    EXPECT_TRUE(reason.isEmpty());
    // No device was plugged in, so the pane reports neither a modem nor a Wi-Fi device.
    EXPECT_FALSE(pane.wwanModem());
    EXPECT_EQ(pane.wifiDevice(), nullptr);
}

// Runs one refused change for each helper answer. A denied authorization and a system error such
// as EIO must give a text to show; a canceled authorization fails as well, but without a reason.
TEST_F(NetworkControllerFixture, TheConnectionsPaneIsToldWhyTheHelperRefusedTheOrder) {
    ShellConnectionsPaneNetwork pane(*controller_);
    const struct {
        std::int32_t answer;
        std::optional<std::int32_t> reasonOf;  // the answer whose text is the reason; none: no reason
    } cases[] = {{sysconfig::kPrivExecAuthorizationDenied, sysconfig::kPrivExecAuthorizationDenied},
                 {EIO, EIO},
                 {sysconfig::kPrivExecAuthorizationCanceled, std::nullopt}};
    for (const auto& c : cases) {
        helperAnswer_ = c.answer;
        // Filled beforehand so that the canceled case shows the old text being cleared and not
        // merely left alone.
        QString reason = QStringLiteral("stale");
        EXPECT_FALSE(pane.changeServiceOrder({"lan", "wwan"}, &reason)) << c.answer;
        const QString expected =
            c.reasonOf ? pn::helperToolError(*c.reasonOf)->localizedRecoverySuggestion() : QString();
        EXPECT_EQ(reason, expected) << c.answer;
        // Without this check two empty strings would compare equal and a missing text would go
        // unnoticed.
        if (c.reasonOf) {
            EXPECT_FALSE(reason.isEmpty()) << c.answer;
        }
    }
    // All three changes reached the helper, so the refusals come from its answers and not from an
    // earlier check.
    EXPECT_EQ(helperRequests_.size(), 3u);
}

TEST_F(NetworkControllerFixture, ADirectConnectionWithoutProfilesOrWifiStartsNothing) {
    // With no modem, no Wi-Fi device and no profiles there is nothing to connect with, and the
    // result is -1.
    EXPECT_EQ(controller_->directConnection(), -1);
    EXPECT_TRUE(alerts_.asked.empty());  // no modem, no roaming question
}

TEST_F(NetworkControllerFixture, TakesOneWifiDeviceAndTheAccountingFollowsIt) {
    // The device is taken by the network manager as soon as it arrives, but being plugged in does
    // not make it the followed one. That takes the system's primary service, which the test sets
    // next.
    auto wifi = plug<nmtest::FakeWiFiDevice>();
    EXPECT_EQ(controller_->networkManager().wifiDevice().get(), wifi.get());
    // Without a primary device and a modem nothing is followed.
    EXPECT_EQ(controller_->monitorizedDevice(), nullptr);
    state_.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    state_.setPrimary(QStringLiteral("wifi"), QStringLiteral("wlan0"));
    // Setting the primary service changes the stored state alone. The announced key is what makes
    // the managers read it again, and the change is then handled on the scheduler.
    state_.announce({QStringLiteral("State:/Network/Global/IPv4")});
    scheduler_.runPending();
    EXPECT_EQ(controller_->monitorizedDevice(), wifi.get());
    // With Wi-Fi followed and no modem present, the accounting uses the same device.
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), wifi.get());
    EXPECT_FALSE(controller_->wwanHasActiveLink());
    EXPECT_TRUE(controller_->expectedDisconnection());  // no modem
}

// This fake is a modem by its technology but not a KVWWANDevice. The network manager must leave it
// out, and the WWAN controller must not hear of it; the cable test further down plugs a modem that
// is taken.
TEST_F(NetworkControllerFixture, AModemThatIsNoUsbModemIsNotTaken) {
    plug<nmtest::FakeWWANDevice>();
    EXPECT_EQ(controller_->networkManager().wwanDevice(), nullptr);
    EXPECT_TRUE(calls_.callsStartingWith("wwanController").empty());
    EXPECT_EQ(controller_->wwanDevice(), nullptr);
}

// A service that has nothing but an identifier, which also serves as its name. An empty identifier
// is allowed and is used to test a service without one.
class IdentifiedService final : public ShellService {
  public:
    explicit IdentifiedService(QString id) : id_(std::move(id)) {}
    QString name() const override { return id_; }
    QString serviceIdentifier() const override { return id_; }
    bool requiresConnection() const override { return true; }
    bool useDefaultConnection() const override { return true; }
    int selectedConnectionIndex() const override { return kNotFound; }
    void setSelectedConnectionIndex(int) override {}
    void run() override {}

  private:
    QString id_;
};

TEST_F(NetworkControllerFixture, StatisticsSourcesAnswerFromTheManagerAndTheDelegate) {
    ShellServicePtr statistics;
    ShellServicePtr current;
    // The callbacks capture both pointers by reference, so assigning a service later in the test
    // changes what the sources answer.
    ShellStatisticsSources sources(*controller_, [&statistics] { return statistics; }, [&current] { return current; });

    // Nothing connected, no modem, no profile.
    EXPECT_FALSE(sources.statisticsService().present);
    EXPECT_EQ(sources.currentServiceId(), std::nullopt);
    EXPECT_EQ(sources.wwanApn(), std::nullopt);
    EXPECT_FALSE(sources.hasWwanDevice());
    EXPECT_FALSE(sources.wwanIsPrepaid());
    EXPECT_EQ(sources.deviceName(), QString());
    EXPECT_EQ(sources.currentSSIDAlias(), QString());
    EXPECT_EQ(sources.sessionTraffic(true), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(sources.sessionTraffic(false), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    EXPECT_EQ(sources.osVersionId(), osVersionId());

    // The APN is the current WWAN profile's, and only while the manager knows it.
    nmtest::FakeProfiles profiles;
    profiles.add(QStringLiteral("Home"), QStringLiteral("home.apn"));
    profiles.add(QStringLiteral("Work"), QStringLiteral("work.apn"));
    // The name alone is not enough: the APN is looked up in the profile manager, which is set two
    // lines below. The same lookup fails again for the name Gone, which no profile has.
    controller_->networkManager().setActualProfile(QStringLiteral("Work"));
    EXPECT_EQ(sources.wwanApn(), std::nullopt);  // no profile source yet
    // The controller keeps a pointer to a local object, which is why it is set back to null at the
    // end of the test.
    controller_->setProfileManager(&profiles);
    EXPECT_EQ(sources.wwanApn(), QStringLiteral("work.apn"));
    controller_->networkManager().setActualProfile(QStringLiteral("Gone"));
    EXPECT_EQ(sources.wwanApn(), std::nullopt);

    // The delegate's services: one without an identifier counts as present without id.
    statistics = std::make_shared<IdentifiedService>(QStringLiteral("pnintranet"));
    current = std::make_shared<IdentifiedService>(QStringLiteral("pnmail"));
    EXPECT_TRUE(sources.statisticsService().present);
    EXPECT_EQ(sources.statisticsService().id, QStringLiteral("pnintranet"));
    EXPECT_EQ(sources.currentServiceId(), QStringLiteral("pnmail"));
    statistics = std::make_shared<IdentifiedService>(QString());
    EXPECT_TRUE(sources.statisticsService().present);
    // The empty string turns into no value, while present stays true. Callers can thus tell a
    // service without an identifier from no service at all.
    EXPECT_EQ(sources.statisticsService().id, std::nullopt);
    // The profiles die when the test body ends, before TearDown destroys the controller, so the
    // pointer has to be cleared here.
    controller_->setProfileManager(nullptr);
}

// The Wi-Fi device with the calls the controller makes beyond the network
// manager's: hotspot logins, saved networks added, the network chosen.
class ControlledWiFi final : public nmtest::FakeWiFiDevice, public KVWIFIDeviceControls {
  public:
    using FakeWiFiDevice::FakeWiFiDevice;
    // Answers at once, as the real device does a turn later.
    void extendedLoginForImsi(const std::optional<QString>& imsi, HotspotLoginDone done) override {
        // A login without an IMSI is logged as (none), so the list shows both how many logins were
        // made and what they were made with.
        logins << imsi.value_or(QStringLiteral("(none)"));
        // Success is the absence of loginError. The callback always gets an Error object, a
        // default one if the login succeeded.
        done(!loginError, loginError.value_or(Error{}));
    }
    bool addPreferredProfile(const KVWirelessProfile& profile, bool appending) override {
        // Additions that were not appended carry a mark, so the plain names expected by the import
        // tests also show that the networks were added at the end. The preferred list is not
        // touched.
        added << displayTextOfSSID(profile.ssid) + (appending ? "" : " (first)");
        return true;
    }
    // Like the real device, choosing a network announces it.
    void updatetothisSSID(const QString& ssid) override {
        // Set before the notification goes out, so an observer that asks for the current network
        // gets the new one.
        current = ssid;
        // Without a center the device stays silent, and the tests post the notification
        // themselves.
        if (center) center->post(KVSSIDChangedNotification, platform::senderOf(this));
    }
    // A device that goes away never answers its scan.
    void scanForNetworks(ScanHandler done) override {
        // The handler is dropped without being called, which leaves the scan open. It is counted
        // here because the base class, which counts the other scans, is not reached.
        if (!answerScans) {
            ++scans;
            return;
        }
        FakeWiFiDevice::scanForNetworks(std::move(done));
    }
    QMetaObject::Connection observePower(QObject*, std::function<void()> changed) override {
        // The callback is kept so a test can see that the power is being watched. The returned
        // connection is empty, and disconnecting it does nothing.
        powerChanged = std::move(changed);
        return {};
    }

    QStringList logins;
    QStringList added;
    std::optional<Error> loginError;
    std::function<void()> powerChanged;
    platform::NotificationCenter* center = nullptr;
    bool answerScans = true;
};

// An open network without further settings; the tests here care about its name.
KVWirelessProfile network(const char* ssid) { return KVWirelessProfile{ssid, platform::kWifiOpen, {}, false, false}; }

// The Wi-Fi device becomes the followed device as the system's primary one.
void makeWifiPrimary(nmtest::FakeNetworkState& state, platform::FakeScheduler& scheduler) {
    // The service and the primary entry must use the same identifier and interface, since that is
    // how the Wi-Fi device is recognized as the primary one.
    state.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    state.setPrimary(QStringLiteral("wifi"), QStringLiteral("wlan0"));
    state.announce({QStringLiteral("State:/Network/Global/IPv4")});
    scheduler.runPending();
}

// A login needs three things here: the Wi-Fi device is followed, the notification comes from that
// very device, and it has a link. The exception is becoming the primary device, which logs in at
// once even without a link.
TEST_F(NetworkControllerFixture, HotspotLoginWhileWifiIsFollowed) {
    auto wifi = plug<ControlledWiFi>();
    // Not followed yet: a change of network logs nothing in.
    center_.post(KVSSIDChangedNotification, platform::senderOf(wifi.get()));
    EXPECT_TRUE(wifi->logins.isEmpty());

    // Becoming the primary device logs in (no modem: no IMSI), and so does
    // each change of its network; another device's change does not.
    makeWifiPrimary(state_, scheduler_);
    ASSERT_EQ(controller_->monitorizedDevice(), wifi.get());
    EXPECT_EQ(wifi->logins, QStringList{"(none)"});
    // Without a link the network is only chosen, not joined.
    center_.post(KVSSIDChangedNotification, platform::senderOf(wifi.get()));
    // Still the one login from becoming primary, because the link is down.
    EXPECT_EQ(wifi->logins.size(), 1);
    wifi->setLink(true);
    center_.post(KVSSIDChangedNotification, platform::senderOf(wifi.get()));
    EXPECT_EQ(wifi->logins.size(), 2);
    // Any object will do as a foreign sender, since the notification has the right name and just
    // the sender differs.
    QObject other;
    center_.post(KVSSIDChangedNotification, platform::senderOf(&other));
    EXPECT_EQ(wifi->logins.size(), 2);
    EXPECT_TRUE(presented_.empty());
}

TEST_F(NetworkControllerFixture, HotspotLoginErrorsArePresentedButCode30AfterAPrimaryChange) {
    auto wifi = plug<ControlledWiFi>();
    makeWifiPrimary(state_, scheduler_);
    // The cases without a primary change go through the notification, which logs in only when
    // there is a link.
    wifi->setLink(true);
    struct Case {
        int code;
        bool afterPrimaryChange;
        bool presented;
        const char* redirect = nullptr;
    };
    // Code 30 is kept quiet in one combination: after a primary change and without a redirect
    // address. The same code after a change of network is presented, and so is code 30 with a
    // redirect. Codes 20 and 21 are presented on either path.
    const Case cases[] = {{30, true, false},
                          {30, false, true},
                          {20, true, true},
                          {21, false, true},
                          {30, true, true, "https://register.example.com/terms"}};
    for (const Case& c : cases) {
        // Errors from the case before would otherwise be counted again.
        presented_.clear();
        QVariantMap info;
        if (c.redirect) info.insert(KVNimbusRedirectKey, QString::fromLatin1(c.redirect));
        wifi->loginError = Error{KVNimbusErrorDomain, c.code, info};
        // The direct call takes the path of a primary change, and the notification takes that of a
        // changed network.
        if (c.afterPrimaryChange)
            controller_->loginHarbourzoneIfNeeded();
        else
            center_.post(KVSSIDChangedNotification, platform::senderOf(wifi.get()));
        // Fatal, because the next check reads the first element.
        ASSERT_EQ(presented_.size(), c.presented ? 1u : 0u) << c.code << " " << c.afterPrimaryChange;
        if (c.presented) {
            EXPECT_EQ(presented_[0].code, c.code);
        }
    }
}

TEST_F(NetworkControllerFixture, WithoutAHotspotLoginManagerNothingIsLoggedInto) {
    // Cleared before the device arrives, so neither the primary change nor the later notification
    // finds a login manager. Both would log in otherwise, as the link is up.
    cloud_ = nullptr;
    auto wifi = plug<ControlledWiFi>();
    makeWifiPrimary(state_, scheduler_);
    wifi->setLink(true);
    center_.post(KVSSIDChangedNotification, platform::senderOf(wifi.get()));
    EXPECT_TRUE(wifi->logins.isEmpty());
    EXPECT_TRUE(presented_.empty());
}

TEST_F(NetworkControllerFixture, OperatorWifiNetworksAreImportedOnceSkippingSavedOnes) {
    // Of the four networks two are added: Saved is already in the device's list, and OstradaEAP is
    // left out although it is not saved.
    regionalWifi_ = std::vector<KVWirelessProfile>{network("Harbourzone"), network("OstradaEAP"), network("Saved"),
                                                   network("Cafe")};
    auto wifi = plug<ControlledWiFi>([](ControlledWiFi& device) { device.preferred = QStringList{"Saved"}; });
    EXPECT_EQ(wifi->added, (QStringList{"Harbourzone", "Cafe"}));
    EXPECT_TRUE(controller_->wifiImported());
    EXPECT_TRUE(wifi->powerChanged) << "the Wi-Fi power is followed";
    // The fake does not put added networks into its preferred list, so a second import that ran in
    // full would add Harbourzone and Cafe again.
    controller_->importWifiProfiles();
    EXPECT_EQ(wifi->added.size(), 2) << "once per run";
}

TEST_F(NetworkControllerFixture, OperatorWifiNetworksWaitForTheSavedListAndTheRegionalNetworks) {
    // Both inputs are missing at first and become available one at a time. The import must stay
    // undone until both are there, and a failed attempt must not count as the one import of this
    // run.
    regionalWifi_.reset();  // the regional document is not read yet
    auto wifi = plug<ControlledWiFi>([](ControlledWiFi& device) { device.preferred.reset(); });
    EXPECT_FALSE(controller_->wifiImported());
    regionalWifi_ = std::vector<KVWirelessProfile>{network("Harbourzone")};
    controller_->importWifiProfiles();
    // The saved list can't be read: a network of the same name could be the user's own.
    EXPECT_TRUE(wifi->added.isEmpty());
    EXPECT_FALSE(controller_->wifiImported());
    // An empty list is a list that was read: nothing is saved, so nothing can clash and the import
    // goes ahead.
    wifi->preferred = QStringList{};
    controller_->importWifiProfiles();
    EXPECT_EQ(wifi->added, QStringList{"Harbourzone"});
    EXPECT_TRUE(controller_->wifiImported());
}

// No networks are in range, so each scan comes back empty. The first scan and its two repeats make
// three; after that both searching flags must be down again, or later scans would be held up.
TEST_F(NetworkControllerFixture, AnEmptyUKScanIsRepeatedTwiceBeforeGivingUp) {
    makeController(QStringLiteral("gb"));
    auto wifi = plug<ControlledWiFi>();
    scheduler_.runPending();
    EXPECT_EQ(wifi->scans, 3);
    EXPECT_FALSE(controller_->searchingWiFiDefaultUK());
    EXPECT_FALSE(controller_->networkManager().searchingWiFi());
    EXPECT_EQ(controller_->monitorizedDevice(), nullptr);
}

TEST_F(NetworkControllerFixture, AUKScanMakesTheWifiOfTheFirstNetworkTheFollowedDevice) {
    makeController(QStringLiteral("gb"));
    // Another scan runs when the Wi-Fi device arrives: the UK scan waits for it.
    controller_->networkManager().setSearchingWiFi(true);
    auto wifi = plug<ControlledWiFi>([this](ControlledWiFi& device) {
        device.preferred = QStringList{"Home"};
        // Lets the device announce its chosen network, so the check for logins at the end covers a
        // notification that really was posted.
        device.center = &center_;
    });
    // Street has the stronger signal, 5 against 2, and is listed first, but Home is in the saved
    // list. Choosing Home shows that saved networks outrank signal strength.
    wifi->inRange = {QVariantMap{{"name", "Street"}, {"alias", "Street"}, {"signal", 5},
                                 {"device", KVNetworkManager::deviceValue(wifi.get())}},
                     QVariantMap{{"name", "Home"}, {"alias", "Home"}, {"signal", 2},
                                 {"device", KVNetworkManager::deviceValue(wifi.get())}}};
    scheduler_.runPending();
    EXPECT_EQ(wifi->scans, 0);
    controller_->networkManager().setSearchingWiFi(false);
    // The postponed scan is tried again after this delay, and by now the other scan is over.
    scheduler_.advance(KVNetworkController::kUKScanRetryDelay);
    scheduler_.runPending();
    EXPECT_EQ(wifi->scans, 1);
    EXPECT_EQ(controller_->monitorizedDevice(), wifi.get());
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), wifi.get());
    EXPECT_EQ(wifi->current, QStringLiteral("Home")) << "the saved network comes first";
    EXPECT_FALSE(controller_->searchingWiFiDefaultUK());
    // The chosen network is not joined yet: no hotspot login.
    EXPECT_TRUE(wifi->logins.isEmpty());
}

// The other scan never ends here. The loop goes three turns past the allowed number of retries,
// enough for any further attempt to show up as a scan or as work left in the scheduler.
TEST_F(NetworkControllerFixture, AUKScanWaitsForAnotherScanOnlyAFewTimes) {
    makeController(QStringLiteral("gb"));
    controller_->networkManager().setSearchingWiFi(true);
    auto wifi = plug<ControlledWiFi>();
    for (int i = 0; i <= KVNetworkController::kUKBusyScanRetries + 2; ++i) {
        scheduler_.advance(KVNetworkController::kUKScanRetryDelay);
        scheduler_.runPending();
    }
    EXPECT_EQ(wifi->scans, 0);
    // A retry still waiting would be counted here, so zero means the controller stopped asking and
    // not just that no scan was made yet.
    EXPECT_EQ(scheduler_.pendingCount(), 0u) << "the UK scan gave up";
    EXPECT_FALSE(controller_->searchingWiFiDefaultUK());
}

TEST_F(NetworkControllerFixture, AUKScanOfAWifiDeviceThatGoesIsForgotten) {
    makeController(QStringLiteral("gb"));
    auto wifi = plug<ControlledWiFi>([](ControlledWiFi& device) { device.answerScans = false; });
    // The scan was started and stays open, which is the state the removal has to clean up. The
    // test still holds the device, so the object itself survives being removed.
    ASSERT_EQ(wifi->scans, 1);
    ASSERT_TRUE(controller_->searchingWiFiDefaultUK());
    ASSERT_TRUE(controller_->networkManager().searchingWiFi());

    controller_->deviceManager().removeDevice(wifi);
    scheduler_.runPending();
    // No answer will ever lower these flags, so the removal has to. If they stayed up, the next
    // device would not be scanned.
    EXPECT_FALSE(controller_->searchingWiFiDefaultUK());
    EXPECT_FALSE(controller_->networkManager().searchingWiFi());

    // The next Wi-Fi device is scanned for the default device again.
    auto next = plug<ControlledWiFi>();
    EXPECT_EQ(next->scans, 3) << "an empty scan and its two repeats";
    EXPECT_FALSE(controller_->searchingWiFiDefaultUK());
}

TEST_F(NetworkControllerFixture, AUKDefaultDeviceIsNotLookedForWhileConnecting) {
    makeController(QStringLiteral("gb"));
    // Set before the device arrives, since its arrival is what would start the scan.
    controller_->networkManager().setConnecting(true);
    auto wifi = plug<ControlledWiFi>();
    scheduler_.runPending();
    EXPECT_EQ(wifi->scans, 0);
    EXPECT_EQ(controller_->defaultDeviceForUK(), nullptr);
}

// The dial-up service the system made primary names the profile of a
// connection the application did not start.
TEST_F(NetworkControllerFixture, TheSystemsPrimaryDialupServiceGivesNameAndAccessPoint) {
    EXPECT_EQ(controller_->systemConnectionName(), QString());
    state_.addService(QStringLiteral("dial"), QStringLiteral("ttyUSB2"), QStringLiteral("Modem"));
    // The PPP settings are stored under the service's identifier, which the primary entry has to
    // name for them to be found.
    state_.ppp.insert(QStringLiteral("dial"), {{KVUserDefinedNameKey, "Home"}, {KVCommRemoteAddressKey, "home.apn"}});
    state_.addService(QStringLiteral("lan"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    state_.setPrimary(QStringLiteral("lan"), QStringLiteral("eth0"));
    EXPECT_EQ(controller_->systemConnectionName(), QString()) << "the primary service dials nothing";
    EXPECT_EQ(controller_->systemConnectionAPN(), QString());
    // No announcement is needed here, unlike for the followed device: name and access point are
    // read from the network state when asked for.
    state_.setPrimary(QStringLiteral("dial"), QStringLiteral("ppp0"));
    EXPECT_EQ(controller_->systemConnectionName(), QStringLiteral("Home"));
    EXPECT_EQ(controller_->systemConnectionAPN(), QStringLiteral("home.apn"));
}

// The system's captive-network page is stopped only on the operator's
// hotspot, where the application logs in itself.
// An Ethernet port as the device manager lists it.
class FakeLAN final : public nmtest::FakeDevice {
  public:
    // Uses eth0, the interface the tests give their Ethernet service, so that the service and the
    // device belong together.
    explicit FakeLAN(platform::Scheduler& scheduler)
        : FakeDevice(scheduler, QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0")) {}
};

TEST_F(NetworkControllerFixture, TheCableAlertFollowsTheCablesLinkOnly) {
    auto wifi = plug<nmtest::FakeWiFiDevice>();
    auto lan = std::make_shared<FakeLAN>(scheduler_);
    controller_->deviceManager().addDevice(lan);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The Wi-Fi device is already listed, so plug would return before the cable had arrived. The
    // loop waits for the network manager to take this very device.
    while (controller_->networkManager().lanDevice() != lan && std::chrono::steady_clock::now() < deadline) {
        scheduler_.runPending();
        std::this_thread::yield();
    }
    ASSERT_EQ(controller_->networkManager().lanDevice(), lan);
    // Wi-Fi ranks above the cable and is the followed device, with a link.
    state_.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    state_.addService(QStringLiteral("lan"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    controller_->networkManager().updateOrderedInterfaces();
    makeWifiPrimary(state_, scheduler_);
    ASSERT_EQ(controller_->monitorizedDevice(), wifi.get());
    wifi->setLink(true);
    scheduler_.runPending();
    // The Wi-Fi link has just come up and nobody was asked anything, so the alert below can only
    // come from the cable.
    ASSERT_TRUE(alerts_.asked.empty());

    // The cable's link comes up: the user is told once.
    lan->setLink(true);
    scheduler_.runPending();
    ASSERT_EQ(alerts_.asked.size(), 1u);
    EXPECT_EQ(alerts_.asked[0].title, QStringLiteral("dialog.alert.lan.plugged.priority.title"));

    // The followed device reconnecting while the cable stays plugged says nothing.
    wifi->setLink(false);
    // The link goes down and up again while the cable's link stays up. An alert tied to any link
    // change would make a second entry here.
    wifi->setLink(true);
    scheduler_.runPending();
    EXPECT_EQ(alerts_.asked.size(), 1u);
}

// The accounting (and the speed the dock shows from it) follows the modem
// also while the followed device stays a cable: the modem that comes and
// goes beside it is the one whose session counts.
TEST_F(NetworkControllerFixture, TheAccountingFollowsTheModemBesideAFollowedCable) {
    auto lan = std::make_shared<FakeLAN>(scheduler_);
    controller_->deviceManager().addDevice(lan);
    // Returns the condition's final value, so a timeout fails the surrounding assertion instead of
    // passing unnoticed.
    const auto waitFor = [this](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return controller_->networkManager().lanDevice() == lan; }));
    state_.addService(QStringLiteral("lan"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    state_.setPrimary(QStringLiteral("lan"), QStringLiteral("eth0"));
    state_.announce({QStringLiteral("State:/Network/Global/IPv4")});
    scheduler_.runPending();
    ASSERT_EQ(controller_->monitorizedDevice(), lan.get());
    // A followed cable is not accounted for, so there is no device until a modem appears.
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), nullptr);
    // Counting starts once the cable is settled, so the changes seen are those caused by the
    // modem.
    int changes = 0;
    QObject::connect(controller_.get(), &KVNetworkController::monitorizedForExpensesDeviceChanged,
                     [&changes] { ++changes; });

    auto usb = std::make_shared<platform::FakeHwObject>(platform::kUsbDeviceClass, "/usb1", nullptr,
                                                        platform::HwProperties{{platform::kVendorIDKey, 4817}});
    // The serial port is a child of the USB device, and the modem is created from the port. The
    // vendor is set on the parent and the device path on the port.
    auto tty = std::make_shared<platform::FakeHwObject>(
        "serial", "/usb1/tty", usb, platform::HwProperties{{platform::kCalloutDeviceKey, "/dev/ttyUSB0"}});
    // A real KVWWANDevice, because the network manager does not take the fake modem used earlier.
    auto modem = std::make_shared<KVWWANDevice>(
        tty, plist::Dictionary{{KVWWANDevice::kKVAutoselect, plist::Value(true)}},
        KVWWANDeviceServices{scheduler_, defaults_, center_, nullptr, {}, nullptr});
    controller_->deviceManager().addDevice(modem);
    ASSERT_TRUE(waitFor([&] { return controller_->networkManager().wwanDevice() == modem; }));
    EXPECT_EQ(controller_->monitorizedDevice(), lan.get());
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), modem.get());
    // The followed device stayed the cable, so the accounting has to announce its own change, and
    // do so once.
    EXPECT_EQ(changes, 1);

    // Unplugged, its session no longer counts, though the object lives on.
    controller_->deviceManager().removeDevice(modem);
    ASSERT_TRUE(waitFor([&] { return controller_->networkManager().wwanDevice() == nullptr; }));
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(NetworkControllerFixture, TheCaptiveNetworkAssistantIsStoppedOnTheOperatorsHotspotOnly) {
    auto wifi = plug<ControlledWiFi>();
    // The unrelated network comes first, then the operator's. Each round starts its own process,
    // since the second one is expected to be stopped.
    for (const char* ssid : {"Cafe", "Harbourzone"}) {
        QProcess assistant;
        // A real process takes the assistant's part, so there is a real process id to stop. It
        // runs for 30 seconds, longer than both waits below, so an early end means it was stopped.
        assistant.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(assistant.waitForStarted(5000));
        wifi->current = QString::fromLatin1(ssid);
        controller_->processMonitorDidDectectProcessWithName(KVNetworkController::kCaptiveNetworkAssistant,
                                                             assistant.processId());
        // On the operator's network the wait ends as soon as the process does. On the other one
        // the full time always passes in a good run, so it is kept to 200 milliseconds. The name
        // is compared as a std::string because comparing two char pointers would compare
        // addresses.
        const bool stopped = assistant.waitForFinished(ssid == std::string("Harbourzone") ? 5000 : 200);
        EXPECT_EQ(stopped, ssid == std::string("Harbourzone")) << ssid;
        if (stopped) {
            EXPECT_EQ(assistant.exitStatus(), QProcess::CrashExit) << "ended by a signal";
        } else {
            // The process that was rightly left alone is ended here and waited for, so that it is
            // gone before its QProcess is destroyed at the end of the round.
            assistant.kill();
            assistant.waitForFinished(5000);
        }
    }
}

}  // namespace
