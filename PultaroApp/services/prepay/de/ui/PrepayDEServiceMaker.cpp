/*
 * Wires the German prepay service to its top-up window and to the notifications that concern it.
 * The modem adapter, page probe and window controller are made at once, the windows only when
 * first shown. The service's show function shares ownership of all these parts and so keeps them
 * alive, while the notification handlers hold the service weakly. Connection changes reach the
 * controller only after the window has been made; SIM and device changes reach the service from
 * the start.
 */
#include "PultaroApp/services/prepay/de/ui/PrepayDEServiceMaker.h"

#include <QApplication>
#include <QNetworkAccessManager>

#include "PultaroApp/connection/manager/KVDeviceManagerNotifications.h"
#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"
#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/services/planmanager/ui/KVPlanManagerWindow.h"
#include "PultaroApp/services/prepay/de/KVPrepayDEService.h"
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "PultaroApp/services/prepay/WWANDevicePrepayModem.h"
#include "PultaroApp/services/prepay/de/ui/KVPrepayDEWindow.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::prepay {

namespace {

// Widgets need a QApplication. The cast gives null for a plain QCoreApplication, and also when
// there is no application object yet.
bool hasDisplay() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The top-up window's parts, alive as long as the service.
struct TopUpWindowParts {
    // Copies what it needs out of `parts`, so that struct may go away afterwards; the objects it
    // refers to must stay. The controller keeps pointers and callbacks into this object, which
    // therefore must not be copied or moved.
    TopUpWindowParts(const PrepayDEServiceParts& parts, KVPrepayWindowController::Member member)
        : defaults(parts.defaults),
          notifications(parts.notifications),
          scheduler(parts.scheduler),
          localize(parts.localize),
          modem(parts.currentModem),
          probe(network, parts.scheduler),
          controller(member,
                     {parts.scheduler, modem, probe, parts.workspace, hasDisplay() ? &alerts : nullptr,
                      parts.localize, [this] { showPlanManager(); }}) {
        // The regional manager may bring the window forward before any press made it.
        QObject::connect(&controller, &KVPrepayWindowController::windowRequested, &controller,
                         [this] { show(); });
    }

    // The first call makes the window and brings the controller up to date; later calls only bring
    // the same window forward.
    void show() {
        if (!hasDisplay()) {
            LC_LOG_WARN("Prepay: there is no display to show the window on");
            return;
        }
        if (!window) {
            window = std::make_unique<KVPrepayDEWindow>(controller, localize);
            notifications.addObserver(
                &controller, PNNetworkControllerConnectedNotification, {},
                [this](const platform::Notification&) { controller.networkDidConnect(); });
            notifications.addObserver(
                &controller, PNNetworkControllerDisconnectedNotification, {},
                [this](const platform::Notification&) { controller.networkDidDisconnect(); });
            // The observers are in place before the stored state is read, so a connection change
            // after this point is reported to the controller. A missing value counts as not
            // connected.
            controller.awake(defaults.boolean(kKOVAIsConnected).value_or(false));
        }
        window->showWindow();
    }

    // The plan manager uses the same modem adapter and alerts as the top-up window, and is
    // likewise kept for the next call.
    void showPlanManager() {
        if (!planManager) {
            planManager = std::make_unique<KVPlanManagerController>(
                KVPlanManagerController::Services{scheduler, modem, &alerts, localize});
            planManagerWindow = std::make_unique<KVPlanManagerWindow>(*planManager, localize);
        }
        planManagerWindow->showWindow();
    }

    // The order of these members is part of the design. Each is made after the ones it uses:
    // network before probe, and modem, probe and alerts before controller. Destruction runs the
    // other way, so both windows go before the controllers they refer to.
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    platform::Scheduler& scheduler;
    std::function<QString(const QString&)> localize;
    WWANDevicePrepayModem modem;
    QNetworkAccessManager network;
    NetworkPageProbe probe;
    PrepayAlertBoxes alerts;
    KVPrepayWindowController controller;
    std::unique_ptr<KVPrepayDEWindow> window;
    std::unique_ptr<KVPlanManagerController> planManager;
    std::unique_ptr<KVPlanManagerWindow> planManagerWindow;
};

}  // namespace

std::shared_ptr<KVService> makePrepayDEService(const PrepayDEServiceParts& parts,
                                               KVPrepayWindowController::Member member,
                                               bool installedByDefault,
                                               const std::optional<QString>& topUpUrl) {
    auto window = std::make_shared<TopUpWindowParts>(parts, member);
    window->controller.setTopUpUrl(topUpUrl.value_or(QString()));
    // The service gets a bare pointer to the controller; the show function beside it holds the
    // shared pointer that keeps that controller alive.
    KVPrepayDEService::Services services{{parts.defaults, parts.localize},
                                         [window] { window->show(); },
                                         &window->controller,
                                         pn::services::plainSettingsViewMaker(parts.localize)};
    auto service = std::make_shared<KVPrepayDEService>(std::move(services), installedByDefault);
    // A shared pointer in the handlers would let the notification centre keep the service, and
    // with it the window, alive for as long as they are registered.
    std::weak_ptr<KVPrepayDEService> weak = service;
    parts.notifications.addObserver(
        &window->controller, parts.pinReadyNotification, {}, [weak](const platform::Notification& note) {
            // A sender that is no KVWWANDevice gives null, and the service is then told nullopt,
            // meaning not known, instead of a false that would claim a contract SIM.
            const auto* modem = qobject_cast<KVWWANDevice*>(note.sender.value<QObject*>());
            if (auto prepay = weak.lock())
                prepay->devicePinReady(modem ? std::optional(modem->isPrepaid()) : std::nullopt);
        });
    // Copied because the handler runs long after this function has returned, when `parts` may be
    // gone.
    const auto currentModem = parts.currentModem;
    parts.notifications.addObserver(
        &window->controller, KVDeviceManagerDidRemoveDeviceNofication, {},
        [weak, currentModem](const platform::Notification&) {
            // Passes on whether a modem is in use at that moment, not which one was removed: with
            // another device still current the service hears true.
            if (auto prepay = weak.lock())
                prepay->wwanDeviceChanged(currentModem && currentModem() != nullptr);
        });
    return service;
}

}  // namespace pn::prepay
