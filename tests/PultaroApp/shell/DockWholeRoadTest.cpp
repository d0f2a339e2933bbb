// The whole road driven from the dock window: a simulated modem (modemsim
// through the registry and the modem factory) joins the real device and
// network managers; the user sees it appear, types the PIN into the WWAN
// controller's PIN dialog (the only place that asks it), sees registration, signal and technology, presses connect, sees
// the link with moving transfer figures, disconnects, and pulls the modem.
// Widgets are reached by their object names and clicked with QTest. The
// helper tool is a recording stand-in and the dial-up connection a scripted
// one on the modem's virtual time; the AT side is real. A service's launch
// request travels the same road through the application delegate: it
// connects first, then opens the address.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <thread>

#include "DockTestSupport.h"
#include "PultaroApp/connection/helper/HelperToolError.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/manager/FakeNetworkDevices.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/connection/manager/KVSystemNetworkState.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/dock/NetworkManagerDockSource.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeNetworkControllerCallbacks.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeToasts.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/dynamicstore/InMemoryDynamicStore.h"
#include "platform/netconnection/ScriptedNetConnection.h"
#include "support/TempFolder.h"
#include "vantrel/VantrelTestSupport.h"
#include "wwan/ModalScript.h"
#include "wwan/WWANTestSupport.h"

using namespace std::chrono_literals;

namespace {

class OneProfile final : public KVWWANProfileSource {
  public:
    OneProfile() { profile->subProfile()->setApn(QStringLiteral("internet.norvane")); }
    QStringList profilesOrder() const override { return {profile->name()}; }
    std::vector<std::shared_ptr<KVProfilev2>> profiles() const override { return {profile}; }
    KVProfilev2* profileFromName(const QString& name) const override {
        return name == profile->name() ? profile.get() : nullptr;
    }
    std::shared_ptr<KVUserDefinedProfilev2> profile =
        std::make_shared<KVUserDefinedProfilev2>(QStringLiteral("Norvane Internet"));
};

// The live speed as the expenses window gives it, from the dock's source.
class SpeedExpenses final : public dockfakes::FakeExpenses {
  public:
    QString instantspeed() const override {
        return source ? QStringLiteral(" - ") + pn::speedText(source->instantSpeedInKilobits())
                      : QString();
    }
    pn::dock::DockNetworkSource* source = nullptr;
};

class DockWholeRoad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureDockApplication(); }

    void SetUp() override {
        pn::ThemeSettings settings;
        settings.zone = QStringLiteral("latam");
        settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
        modem = std::make_unique<modemtest::SimulatedDevice>(
            "pin 2468\npin-lock on", "generic", false, [this](KVWWANDeviceServices& services) {
                services.runHelperTool = [this](const plist::Dictionary&) {
                    ++helperRuns;
                    return helperAnswer;
                };
                services.makeConnection = [this, scheduler = &services.scheduler](const QString&) {
                    connection = std::make_shared<platform::ScriptedNetConnection>(*scheduler);
                    return connection;
                };
                services.networkPrefsRoot = QString::fromStdString(prefs.path());
            });
        vantrel_testing::writeStore(prefs.path(), modem->device().interfaceName().toStdString());
        // The system's view: the preferences above and the links of the
        // moment, no default route until a test gives one.
        networkState = std::make_unique<KVSystemNetworkState>(systemStore, prefs.path());
        networkState->setLinkServiceLookup(
            [](const QString& name) { return name == QLatin1String("ppp0") ? QStringLiteral("9") : QString(); });
        pn::setWidgetScheduler(&modem->scheduler());

        devices = std::make_unique<KVDeviceManager>(
            registry, modem->scheduler(), modem->center(),
            KVWWANDeviceServices{
                modem->scheduler(), modem->defaults(), modem->center(), nullptr, {}, nullptr},
            QStringLiteral("/nonexistent/WWANDevices.plist"));
        bool started = false;
        QObject::connect(devices.get(), &KVDeviceManager::hardwareMonitoringStarted,
                         [&started] { started = true; });
        devices->startHardwareMonitoring();
        ASSERT_TRUE(waitUntil([&] { return started; }));
        manager = std::make_unique<KVNetworkManager>(
            *devices, KVNetworkManagerServices{modem->scheduler(),
                                               modem->center(),
                                               modem->defaults(),
                                               toasts,
                                               networkState.get(),
                                               {},
                                               [] { return QStringLiteral("Pultaro Norvane Latam"); },
                                               {},
                                               {}});
        manager->setDelegate(&delegate);
        manager->setWwanProfileManger(&profiles);
        source = std::make_unique<pn::dock::NetworkManagerDockSource>(*manager);
        expenses.source = source.get();
        app.defaultProfile = profiles.profile->name();
        dock = std::make_unique<pn::dock::KVDockWindowController>(pn::dock::DockServices{
            modem->scheduler(),
            modem->center(),
            modem->defaults(),
            regional,
            app,
            expenses,
            alerts,
            tile,
            [](const QString& key) {
                return key == QLatin1String("dock.window.button.connected.status.tooltip.text")
                           ? QStringLiteral("%@ %@ %@ %@")
                           : key;
            },
            {},
            {}});
        dock->setNetworkControllerToDock(source.get());
        dock->showWindow();
        wwan = std::make_unique<KVWWANController>(KVWWANControllerServices{
            modem->scheduler(), modem->defaults(), modem->center(), userAlerts, {},
            KVWWANController::currentModemOf(*manager), KVWWANController::actualProfileOf(*manager), nullptr});
        source->setDeviceMenu(wwan->wwanDeviceMenu());
    }

    void TearDown() override {
        dock.reset();
        wwan.reset();
        source.reset();
        manager.reset();
        networkState.reset();
        devices.reset();
        connection.reset();
        modem.reset();
        pn::setWidgetScheduler(nullptr);
        pn::KVThemeManager::installShared(nullptr);
    }

    // Moves virtual time in small steps and lets the modem's port threads
    // answer (real time, bounded) until `done`.
    template <typename Done>
    bool waitUntil(Done done, std::chrono::seconds deadline = 30s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            modem->scheduler().advance(50ms);
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    template <typename T = QWidget>
    T* outlet(const char* name) {
        return qobject_cast<T*>(dock->outlet(QString::fromLatin1(name)));
    }
    QString text(const char* name) { return outlet<QLabel>(name)->text(); }
    // The modem plugged in, its PIN sent without the dialog, registered.
    void plugUnlockedModem() {
        devices->addDevice(modem->sharedDevice());
        ASSERT_TRUE(waitUntil([&] { return manager->wwanDevice() != nullptr; }));
        modem->activate();
        ASSERT_EQ(modem->device().sendPin(QStringLiteral("2468")), KVWWANDevice::kPinStatusReady);
        modem->device().turnOnDevice();
        ASSERT_TRUE(waitUntil([&] {
            modem->cycle();
            return !text("techLabel").isEmpty();
        }));
    }
    QString deviceTitle() { return outlet<pn::KVRollOverButtonDevice>("mydeviceButton")->title(); }
    QAbstractButton* connectButton() { return outlet<QAbstractButton>("connectButton"); }

    TempFolder prefs;
    std::unique_ptr<modemtest::SimulatedDevice> modem;
    std::shared_ptr<platform::ScriptedNetConnection> connection;
    int helperRuns = 0;
    std::int32_t helperAnswer = 0;
    std::shared_ptr<platform::FakeHardwareRegistry> registry =
        std::make_shared<platform::FakeHardwareRegistry>();
    std::unique_ptr<KVDeviceManager> devices;
    CallRecorder calls;
    FakeVisualNotificationFactory toasts{calls};
    FakeNetworkManagerDelegate delegate{calls};
    OneProfile profiles;
    std::shared_ptr<platform::InMemoryDynamicStore> systemStore = std::make_shared<platform::InMemoryDynamicStore>();
    std::unique_ptr<KVSystemNetworkState> networkState;
    std::unique_ptr<KVNetworkManager> manager;
    std::unique_ptr<pn::dock::NetworkManagerDockSource> source;
    dockfakes::FakeRegional regional;
    dockfakes::FakeAppModel app;
    SpeedExpenses expenses;
    dockfakes::FakeAlerts alerts;
    dockfakes::FakeTile tile;
    RecordingUserAlerts userAlerts;
    std::unique_ptr<KVWWANController> wwan;
    std::unique_ptr<pn::dock::KVDockWindowController> dock;
};

TEST_F(DockWholeRoad, FromPlugInToConnectedAndBack) {
    EXPECT_EQ(deviceTitle(), QStringLiteral("dock.window.nodevice.text"));

    // Plugged in: the device appears and its SIM asks for the PIN.
    devices->addDevice(modem->sharedDevice());
    ASSERT_TRUE(waitUntil([&] { return manager->wwanDevice() != nullptr; }));
    EXPECT_EQ(deviceTitle(), modem->device().name());
    ModalScript pinDialog;
    QString shownWhileAsked;
    pinDialog.then([&](QDialog& dialog) {
        shownWhileAsked = text("operatorName");
        ModalScript::type(dialog, "_pinField", QStringLiteral("2468"));
        ModalScript::press(dialog, "_acceptButton");
    });
    ASSERT_TRUE(wwan->initializeDevice(manager->wwanDevice()));
    EXPECT_EQ(pinDialog.shown(), 1);
    EXPECT_EQ(shownWhileAsked, QStringLiteral("dock.window.pin.required.text"));
    EXPECT_EQ(modem->device().pinStatus(), KVWWANDevice::kPinStatusReady);
    EXPECT_EQ(outlet("pinSheet"), nullptr);

    // Registration, signal and technology, as the maintenance cycle finds them.
    ASSERT_TRUE(waitUntil([&] {
        modem->cycle();
        return !text("techLabel").isEmpty() && !modem->device().carrierName().isEmpty();
    }));
    EXPECT_EQ(text("operatorName"), modem->device().carrierName());
    EXPECT_FALSE(outlet<QLabel>("signalImageView")->pixmap().isNull());
    EXPECT_FALSE(dock->isLogoAnimating());
    EXPECT_EQ(dock->connectLook(), pn::dock::ConnectLook::Connect);

    // A helper tool that can neither run nor be repaired: nothing starts,
    // and the alert says why.
    helperAnswer = pn::kHelperToolRepairCancelled;
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !alerts.texts.isEmpty(); }));
    EXPECT_EQ(alerts.titles, QStringList{QStringLiteral("error.failed.connection.start.title")});
    EXPECT_EQ(
        alerts.texts,
        QStringList{pn::helperToolError(pn::kHelperToolRepairCancelled)->localizedRecoverySuggestion()});
    EXPECT_EQ(connection, nullptr);
    ASSERT_TRUE(waitUntil([&] { return connectButton()->isEnabled(); }));
    alerts.titles.clear();
    alerts.texts.clear();
    helperAnswer = 0;
    helperRuns = 0;

    // Connect: one second later the attempt starts; the link comes up.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_FALSE(connectButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return connection != nullptr; }));
    EXPECT_EQ(helperRuns, 1);
    ASSERT_TRUE(waitUntil([&] { return modem->device().hasActiveLink(); }));
    ASSERT_TRUE(waitUntil([&] { return dock->connectLook() == pn::dock::ConnectLook::Disconnect; }));
    EXPECT_TRUE(connectButton()->isEnabled() || waitUntil([&] { return connectButton()->isEnabled(); }));
    EXPECT_TRUE(text("statusLabel").startsWith(QStringLiteral("Status.connected")));

    // Traffic: the figures move with the connection's counters.
    std::uint64_t bytes = 0;
    QStringList seen;
    for (int tick = 0; tick < 4; ++tick) {
        bytes += (tick + 1) * 256 * 1024;
        connection->setStatistics({bytes, bytes / 10, 0, 0});
        modem->scheduler().advance(2000ms);
        QCoreApplication::processEvents();
        seen << text("statusLabel");
    }
    seen.removeDuplicates();
    EXPECT_GE(seen.size(), 3) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(seen.last().contains(QStringLiteral("bits/s")));
    EXPECT_TRUE(dock->statusTooltipText().contains(QStringLiteral("bits/s")));

    // Disconnect, confirmed.
    alerts.answer = 0;
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(alerts.titles.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !modem->device().hasActiveLink(); }));
    ASSERT_TRUE(waitUntil([&] { return dock->connectLook() == pn::dock::ConnectLook::Connect; }));
    EXPECT_EQ(text("statusLabel"), QStringLiteral("Status.disconnected"));
    EXPECT_FALSE(dock->isSpeedTimerRunning());

    // Pulled out: back to "no device" without a stale figure.
    devices->removeDevice(modem->sharedDevice());
    ASSERT_TRUE(waitUntil([&] { return manager->wwanDevice() == nullptr; }));
    EXPECT_EQ(deviceTitle(), QStringLiteral("dock.window.nodevice.text"));
    EXPECT_EQ(text("operatorName"), QString());
    EXPECT_EQ(text("techLabel"), QString());
    EXPECT_TRUE(outlet<QLabel>("signalImageView")->pixmap().isNull());
}

TEST_F(DockWholeRoad, ModemPulledWhileConnectedLeavesNoStaleFigure) {
    plugUnlockedModem();
    ASSERT_FALSE(HasFatalFailure());
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return modem->device().hasActiveLink(); }));
    connection->setStatistics({4u << 20, 1u << 20, 0, 0});
    modem->scheduler().advance(2000ms);

    devices->removeDevice(modem->sharedDevice());
    ASSERT_TRUE(waitUntil([&] { return manager->wwanDevice() == nullptr; }));
    EXPECT_EQ(deviceTitle(), QStringLiteral("dock.window.nodevice.text"));
    EXPECT_EQ(text("operatorName"), QString());
    EXPECT_EQ(text("techLabel"), QString());
    EXPECT_FALSE(text("statusLabel").contains(QStringLiteral("bits/s")));
    EXPECT_FALSE(dock->isSpeedTimerRunning());
    EXPECT_EQ(dock->connectLook(), pn::dock::ConnectLook::Connect);
}

// A cable that has its service (a technology priority was saved) holds the
// default route while the modem is idle: the dock follows it and still dials
// the modem. Once connected, the modem's link takes the route when the modem
// comes first in the order, and the dock follows it; with the cable first
// the dock keeps following the cable. Either way the button then ends the
// modem's link, and the cable is left alone.
class DockBesideACable : public DockWholeRoad, public ::testing::WithParamInterface<bool> {
  protected:
    bool modemFirst() const { return GetParam(); }
    // The store with a service for the cable, in the priority's order.
    void writeCableService() {
        netprefs::Store store(prefs.path());
        ASSERT_EQ(store.lock(true), 0);
        ASSERT_EQ(store.load(), 0);
        plist::Value& content = store.edit();
        content.find("NetworkServices")
            ->set("L", plist::Dictionary{{"UserDefinedName", plist::Value("eth0")},
                                         {"Interface", plist::Dictionary{{"DeviceName", plist::Value("eth0")},
                                                                         {"Hardware", plist::Value("Ethernet")},
                                                                         {"Type", plist::Value("Ethernet")}}}});
        plist::Value& network = *content.find("Sets")->find("1")->find("Network");
        network.find("Service")->set("L", vantrel_testing::link("L"));
        network.find("Global")->find("IPv4")->set(
            "ServiceOrder", modemFirst() ? plist::Array{"9", "L", "7"} : plist::Array{"L", "9", "7"});
        ASSERT_EQ(store.commit(), 0);
    }
    // The default route's link as the system reports it.
    void routeThrough(const std::string& interfaceName) {
        systemStore->set(platform::kGlobalIPv4StateKey,
                         plist::Dictionary{{platform::kPrimaryInterfaceName, interfaceName}});
    }
};

TEST_P(DockBesideACable, TheButtonDialsTheModemAndThenEndsItsLink) {
    writeCableService();
    auto cable = std::make_shared<nmtest::FakeDevice>(modem->scheduler(), QStringLiteral("Ethernet"),
                                                      KVLANTechnology, QStringLiteral("eth0"));
    cable->setLink(true);
    devices->addDevice(cable);
    ASSERT_TRUE(waitUntil([&] { return manager->lanDevice() == cable; }));
    routeThrough("eth0");
    ASSERT_EQ(manager->primaryDevice(), cable.get());

    plugUnlockedModem();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(text("statusLabel"), QStringLiteral("Status.connected"));
    EXPECT_EQ(dock->connectLook(), pn::dock::ConnectLook::Connect);
    ASSERT_TRUE(connectButton()->isEnabled());

    QTest::mouseClick(connectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return modem->device().hasActiveLink(); }));
    EXPECT_EQ(helperRuns, 1);
    if (modemFirst()) routeThrough("ppp0");
    ASSERT_TRUE(waitUntil([&] { return dock->connectLook() == pn::dock::ConnectLook::Disconnect; }));
    EXPECT_TRUE(waitUntil([&] { return connectButton()->isEnabled(); }));
    connection->setStatistics({1u << 20, 1u << 18, 0, 0});
    modem->scheduler().advance(2000ms);
    QCoreApplication::processEvents();
    // The status line tells the followed link: the modem's speed, or the cable's "connected".
    EXPECT_EQ(text("statusLabel").contains(QStringLiteral("bits/s")), modemFirst())
        << text("statusLabel").toStdString();

    // The modem's link takes 3 s to go down: meanwhile the button is held
    // off as Cancel, whichever link the dock follows, and a press dials
    // nothing.
    connection->setStopSteps({{platform::Duration(0), platform::NetConnectionStatus::Disconnecting},
                              {std::chrono::seconds(3), platform::NetConnectionStatus::Disconnected}});
    alerts.answer = 0;
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(alerts.titles.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return modem->device().lastConnectionStatus() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return dock->connectLook() == pn::dock::ConnectLook::Cancel; }));
    EXPECT_FALSE(connectButton()->isEnabled());
    QKeyEvent commandC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(dock->window(), &commandC);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    modem->scheduler().advance(3000ms);
    ASSERT_TRUE(waitUntil([&] { return !modem->device().hasActiveLink(); }));
    ASSERT_TRUE(waitUntil([&] { return dock->connectLook() == pn::dock::ConnectLook::Connect; }));
    modem->scheduler().advance(2000ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(helperRuns, 1) << "dialled once";
    EXPECT_FALSE(manager->connecting());
    EXPECT_TRUE(cable->hasActiveLink()) << "the cable is left alone";
}

INSTANTIATE_TEST_SUITE_P(Order, DockBesideACable, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "ModemFirst" : "CableFirst"); });

// -------- A service's launch request on the same road --------

// Records each address it is asked to open with whether the modem's link
// was up at that moment.
class LinkAwareWorkspace final : public platform::Workspace {
  public:
    explicit LinkAwareWorkspace(std::function<bool()> linkUp) : linkUp_(std::move(linkUp)) {}
    bool openUrl(const QUrl& url) override {
        opened.push_back({url, linkUp_()});
        return true;
    }
    bool openFile(const QString&) override { return false; }
    bool composeMail(const platform::MailDraft&) override { return false; }
    bool launchApplication(const QString&, const QStringList&) override { return false; }
    std::optional<QList<platform::LoginItem>> loginItems() const override { return QList<platform::LoginItem>{}; }
    platform::WorkspaceError addLoginItem(const QString&, bool, const platform::LoginItemLabel&) override {
        return platform::WorkspaceError::IoError;
    }
    platform::WorkspaceError removeLoginItem(qsizetype) override { return platform::WorkspaceError::BadIndex; }
    std::vector<std::pair<QUrl, bool>> opened;

  private:
    std::function<bool()> linkUp_;
};

// The application delegate and the network controller joined to the dock's
// road, as the application assembles them, over the simulated modem's
// settings and notifications.
class ServiceLaunchRoad : public DockWholeRoad {
  protected:
    void SetUp() override {
        DockWholeRoad::SetUp();
        if (HasFatalFailure()) return;
        network = std::make_unique<KVNetworkController>(
            KVNetworkController::Services{modem->scheduler(), modem->center(), modem->defaults(), shellAlerts, {},
                                          [] { return QStringLiteral("Pultaro Norvane Latam"); }, {},
                                          QStringLiteral("mx"), false, {}, {}, {}},
            *devices, *manager, wwan.get());
        shellProfiles.names = {profiles.profile->name()};
        warnings = std::make_unique<PNWarningController>(modem->defaults(), panel);
        delegate = std::make_unique<PNPultaroNorvane>(PNPultaroNorvane::Services{
            modem->defaults(), modem->center(), modem->scheduler(), shellAlerts, *warnings, {}, &workspace});
        delegate->setOutlets({network.get(), dock.get(), &shellProfiles, &shellRegional, {}, nullptr, {}, {}});
        delegate->awakeFromNib();
        launchRequests = std::make_unique<LaunchRequestContext>(LaunchRequestContext{
            modem->defaults(), modem->center(), workspace, nullptr, {},
            [this](const QString& message) { reported << message; }});
    }
    void TearDown() override {
        delegate.reset();
        network.reset();
        DockWholeRoad::TearDown();
    }
    // The modem plugged in, its PIN typed into the dialog the network
    // controller has the WWAN controller show, and registered: ready to connect.
    void registeredModem() {
        ModalScript pinDialog;
        pinDialog.then([](QDialog& dialog) {
            ModalScript::type(dialog, "_pinField", QStringLiteral("2468"));
            ModalScript::press(dialog, "_acceptButton");
        });
        devices->addDevice(modem->sharedDevice());
        ASSERT_TRUE(waitUntil([&] { return manager->wwanDevice() != nullptr; }));
        ASSERT_EQ(pinDialog.shown(), 1);
        ASSERT_EQ(modem->device().pinStatus(), KVWWANDevice::kPinStatusReady);
        ASSERT_TRUE(waitUntil([&] {
            modem->cycle();
            return !text("techLabel").isEmpty();
        }));
        ASSERT_FALSE(modem->device().hasActiveLink());
    }
    std::shared_ptr<PNURLService> request(bool openBrowser) {
        auto made = std::make_shared<PNURLService>(*launchRequests, QStringLiteral("Recargas"),
                                                   QStringLiteral("recargas"),
                                                   QStringLiteral("https://recargas.example.com/mx/"), ImageRef{});
        if (!openBrowser) made->setOpenBrowser(false);
        return made;
    }

    FakeShellAlerts shellAlerts;
    FakeWarningPanelView panel;
    FakeShellProfiles shellProfiles;
    FakeShellRegional shellRegional;
    LinkAwareWorkspace workspace{[this] { return modem && modem->device().hasActiveLink(); }};
    QStringList reported;
    std::unique_ptr<PNWarningController> warnings;
    std::unique_ptr<LaunchRequestContext> launchRequests;
    std::unique_ptr<KVNetworkController> network;
    std::unique_ptr<PNPultaroNorvane> delegate;
};

TEST_F(ServiceLaunchRoad, ARequestPostedWhileDisconnectedConnectsFirstThenOpensItsAddressOnce) {
    registeredModem();
    QObject poster;
    postServiceRequest(modem->center(), platform::senderOf(&poster), request(true));
    EXPECT_TRUE(workspace.opened.empty()) << "nothing opens before the link is up";

    ASSERT_TRUE(waitUntil([&] { return connection != nullptr; }));
    EXPECT_EQ(helperRuns, 1);
    ASSERT_TRUE(waitUntil([&] { return !workspace.opened.empty(); }));
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0].first, QUrl(QStringLiteral("https://recargas.example.com/mx/")));
    EXPECT_TRUE(workspace.opened[0].second) << "opened once the connection was up";

    // Later turns of the road open nothing more.
    for (int tick = 0; tick < 4; ++tick) {
        modem->scheduler().advance(2000ms);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(workspace.opened.size(), 1u);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(shellAlerts.asked.empty()) << "the default connection needs no question";
}

TEST_F(ServiceLaunchRoad, ARequestThatOpensNoBrowserOnlyConnects) {
    registeredModem();
    postServiceRequest(modem->center(), {}, request(false));
    ASSERT_TRUE(waitUntil([&] { return modem->device().hasActiveLink(); }));
    for (int tick = 0; tick < 4; ++tick) {
        modem->scheduler().advance(2000ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(workspace.opened.empty());
    EXPECT_TRUE(reported.isEmpty());
}

}  // namespace
