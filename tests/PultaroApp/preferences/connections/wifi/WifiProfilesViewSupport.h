#pragma once
// The Wi-Fi networks view over small fakes: a network controller that gives
// the Wi-Fi device the test makes, an editor that ends as the test says, and
// recorded alerts and announcements.

#include <QApplication>
#include <QStackedWidget>
#include <deque>
#include <memory>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/wifi/KVWiFiProfilePreferencesController.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace wifiviewtest {

inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "wifi_profiles_view_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed, as in every suite: destroyed at exit, after Qt's
    // per-thread font caches, it leaves them behind.
    new QApplication(argc, argv);
}

// Ends with the next scripted profile (the original as given), or is
// cancelled when none is left.
class ScriptedEditor final : public pn::WifiProfileEditing {
  public:
    struct Log {
        std::vector<std::optional<KVWirelessProfile>> opened;
        std::deque<KVWirelessProfile> answers;
    };
    explicit ScriptedEditor(Log& log) : log_(log) {}
    void run(const std::optional<KVWirelessProfile>& profile, QWidget*,
             std::function<void(const KVWirelessProfile&, const std::optional<KVWirelessProfile>&)> ended) override {
        log_.opened.push_back(profile);
        if (log_.answers.empty()) return;
        const KVWirelessProfile made = log_.answers.front();
        log_.answers.pop_front();
        ended(made, profile);
    }

  private:
    Log& log_;
};

inline KVWirelessProfile network(const QByteArray& ssid, int mode, std::optional<QString> password = {}) {
    KVWirelessProfile p;
    p.ssid = ssid;
    p.securityMode = mode;
    p.passphrase = std::move(password);
    return p;
}

// The view over a Wi-Fi device on `backend`, shown offscreen.
class ViewFixture {
  public:
    explicit ViewFixture(std::shared_ptr<platform::WifiBackend> wifiBackend)
        : defaults(platform::Defaults::inMemory()), center(scheduler), backend(std::move(wifiBackend)) {
        ensureApplication();
        KVWIFIDeviceServices services;
        services.scheduler = &scheduler;
        device = std::make_unique<KVWIFIDevice>(QStringLiteral("wlan0"), backend, services);
        scheduler.runPending();
        network.device = device.get();
        center.addObserver(nullptr, KVProfilesDefaultChanged, {},
                           [this](const platform::Notification&) { ++announcements; });
    }
    ~ViewFixture() {
        view.reset();
        device.reset();
    }

    KVWiFiProfilePreferencesController& makeView(const QString& subzone = QStringLiteral("mx")) {
        view = std::make_unique<KVWiFiProfilePreferencesController>(KVWiFiProfilePreferencesController::Services{
            .network = network,
            .scheduler = scheduler,
            .defaults = defaults,
            .center = &center,
            .workspace = workspace,
            .localize = [](const QString& key) { return pn::StringsTables::shared().localizedString(key); },
            .regionalWifiProfiles = [this] { return regional; },
            .subzone = subzone,
            .makeEditor = makeEditor ? makeEditor
                                     : pn::WifiProfileEditorMaker(
                                           [this] { return std::make_unique<ScriptedEditor>(editorLog); }),
            .showAlert = [this](const KVWiFiProfilePreferencesController::Alert& a) { alerts.push_back(a); },
        });
        view->view()->show();
        return *view;
    }

    std::vector<QByteArray> listed() const {
        std::vector<QByteArray> ssids;
        for (const KVWirelessProfile& p : view->preferredNetworks()) ssids.push_back(p.ssid);
        return ssids;
    }
    std::vector<QByteArray> saved() const {
        std::vector<QByteArray> ssids;
        for (const KVWirelessProfile& p : device->preferredNetworks()) ssids.push_back(p.ssid);
        return ssids;
    }
    // The page the tab shows: the list (0) or the text without NetworkManager (1).
    int page() const { return view->view()->findChild<QStackedWidget*>(QStringLiteral("tabs"))->currentIndex(); }

    platform::FakeScheduler scheduler;
    platform::Defaults defaults;
    platform::NotificationCenter center;
    platform::RecordingWorkspace workspace;
    std::shared_ptr<platform::WifiBackend> backend;
    std::unique_ptr<KVWIFIDevice> device;
    connectionstest::FakeConnectionsPaneNetwork network;
    std::vector<KVWirelessProfile> regional;
    ScriptedEditor::Log editorLog;
    // Set before the view is made: its editors instead of the scripted one.
    pn::WifiProfileEditorMaker makeEditor;
    std::vector<KVWiFiProfilePreferencesController::Alert> alerts;
    int announcements = 0;
    std::unique_ptr<KVWiFiProfilePreferencesController> view;
};

}  // namespace wifiviewtest
