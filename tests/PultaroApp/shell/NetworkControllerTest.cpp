// The network controller over the real device and network managers, with
// in-memory hardware, network state and devices, in virtual time.

#include <gtest/gtest.h>

#include <thread>

#include "PultaroApp/connection/manager/NetworkManagerTestSupport.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/ShellDefaults.h"
#include "PultaroApp/shell/ShellStatisticsSources.h"
#include "PultaroApp/foundation/system/OSVersion.h"
#include "fakes/FakeShell.h"

namespace {

using nmtest::FakeNetworkState;

class NetworkControllerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        deviceManager_ = std::make_unique<KVDeviceManager>(
            registry_, scheduler_, center_, KVWWANDeviceServices{scheduler_, defaults_, center_, nullptr, {}, nullptr},
            QStringLiteral("/nonexistent/WWANDevices.plist"));
        networkManager_ = std::make_unique<KVNetworkManager>(
            *deviceManager_,
            KVNetworkManagerServices{scheduler_, center_, defaults_, toasts_, &state_, {}, {},
                                     [this](const plist::Dictionary& request) {
                                         helperRequests_.push_back(request);
                                         return 0;
                                     },
                                     QStringLiteral("/resources/modem-scripts/PNGPRS")});
        bool started = false;
        QObject::connect(deviceManager_.get(), &KVDeviceManager::hardwareMonitoringStarted,
                         [&started] { started = true; });
        controller_ = std::make_unique<KVNetworkController>(
            KVNetworkController::Services{scheduler_, center_, defaults_, alerts_, {}, [] { return QStringLiteral("Pultaro"); },
                                          {}, QStringLiteral("mx"), false, {}},
            *deviceManager_, *networkManager_, &wwanController_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!started && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        ASSERT_TRUE(started);
    }
    // The devices go with the controller, before the managers.
    void TearDown() override {
        controller_.reset();
        networkManager_.reset();
        deviceManager_.reset();
    }

    template <class Device>
    std::shared_ptr<Device> plug() {
        auto device = std::make_shared<Device>(scheduler_);
        controller_->deviceManager().addDevice(device);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller_->deviceManager().devices().empty() && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        scheduler_.runPending();
        return device;
    }

    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    CallRecorder calls_;
    FakeVisualNotificationFactory toasts_{calls_};
    FakeShellAlerts alerts_;
    FakeWWANController wwanController_{calls_};
    FakeNetworkState state_;
    std::vector<plist::Dictionary> helperRequests_;
    std::shared_ptr<platform::FakeHardwareRegistry> registry_ = std::make_shared<platform::FakeHardwareRegistry>();
    std::unique_ptr<KVDeviceManager> deviceManager_;
    std::unique_ptr<KVNetworkManager> networkManager_;
    std::unique_ptr<KVNetworkController> controller_;
};

TEST_F(NetworkControllerFixture, TechnologyPrioritiesFollowTheFirstServiceOfEach) {
    state_.addService(QStringLiteral("lan1"), QStringLiteral("eth0"), QStringLiteral("Ethernet"));
    state_.addService(QStringLiteral("wwan"), QStringLiteral("ppp0"), QStringLiteral("Modem"));
    state_.addService(QStringLiteral("lan2"), QStringLiteral("eth1"), QStringLiteral("Ethernet"));
    state_.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    controller_->networkManager().updateOrderedInterfaces();
    EXPECT_EQ(controller_->technologyPriorities(), (QStringList{"LAN", "WWAN", "WI-FI"}));

    // Changing them keeps the order inside each technology.
    EXPECT_TRUE(controller_->changeTechPrioritiesTo({KVWIFITechnology, KVLANTechnology, KVWWANTechnology}));
    ASSERT_EQ(helperRequests_.size(), 1u);
    const plist::Value* order = helperRequests_[0].count("ServiceOrder") ? &helperRequests_[0].at("ServiceOrder") : nullptr;
    ASSERT_NE(order, nullptr);
    QStringList ids;
    for (const plist::Value& id : *order->asArray()) ids << QString::fromStdString(*id.asString());
    EXPECT_EQ(ids, (QStringList{"wifi", "lan1", "lan2", "wwan"}));
}

TEST_F(NetworkControllerFixture, ADirectConnectionWithoutProfilesOrWifiStartsNothing) {
    EXPECT_EQ(controller_->directConnection(), -1);
    EXPECT_TRUE(alerts_.asked.empty());  // no modem, no roaming question
}

TEST_F(NetworkControllerFixture, TakesOneWifiDeviceAndTheAccountingFollowsIt) {
    auto wifi = plug<nmtest::FakeWiFiDevice>();
    EXPECT_EQ(controller_->networkManager().wifiDevice().get(), wifi.get());
    // Without a primary device and a modem nothing is followed.
    EXPECT_EQ(controller_->monitorizedDevice(), nullptr);
    state_.addService(QStringLiteral("wifi"), QStringLiteral("wlan0"), QStringLiteral("AirPort"));
    state_.setPrimary(QStringLiteral("wifi"), QStringLiteral("wlan0"));
    state_.announce({QStringLiteral("State:/Network/Global/IPv4")});
    scheduler_.runPending();
    EXPECT_EQ(controller_->monitorizedDevice(), wifi.get());
    EXPECT_EQ(controller_->monitorizedForExpensesDevice(), wifi.get());
    EXPECT_FALSE(controller_->wwanHasActiveLink());
    EXPECT_TRUE(controller_->expectedDisconnection());  // no modem
}

TEST_F(NetworkControllerFixture, AModemThatIsNoUsbModemIsNotTaken) {
    plug<nmtest::FakeWWANDevice>();
    EXPECT_EQ(controller_->networkManager().wwanDevice(), nullptr);
    EXPECT_TRUE(calls_.callsStartingWith("wwanController").empty());
    EXPECT_EQ(controller_->wwanDevice(), nullptr);
}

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
    controller_->networkManager().setActualProfile(QStringLiteral("Work"));
    EXPECT_EQ(sources.wwanApn(), std::nullopt);  // no profile source yet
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
    EXPECT_EQ(sources.statisticsService().id, std::nullopt);
    controller_->setProfileManager(nullptr);
}

}  // namespace
