/*
 * Draws the hotspot login window in several situations and returns each picture paired with its
 * name. Each block builds a fresh scene, drives the window through its login call or its client,
 * and then draws it, so nothing carries over from one shot to the next. Time comes from a fake
 * scheduler that the scene moves by hand, while requests go through a real network manager to a
 * local server, which is why the failed login pumps the event loop as well as the clock.
 */
#include "tools/uishot/HotspotLoginShots.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/hotspots/ui/KVNimbusController.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// Keeps the alert the window asks for, to draw it as a critical message box.
class SceneAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        // The title serves as both window title and main text, with the message below it as
        // informative text. The box is kept rather than executed, so no modal loop stops the
        // scene; a second alert would replace the first.
        box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, title, QMessageBox::NoButton);
        box->setInformativeText(message);
        box->addButton(button, QMessageBox::AcceptRole);
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    std::unique_ptr<QMessageBox> box;
};

// The window over a gateway that takes the connection and never answers, so
// a login stays under way until the scene moves the clock past its time-out.
struct HotspotScene {
    // Builds new settings on each call, so the failed scene can call it again and read the same
    // time-out that the window was given.
    pn::hotspots::KVNimbusController::Services services() {
        pn::hotspots::NimbusSettings settings;
        settings.landingPage = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(silentGateway.serverPort()));
        return {{network, scheduler, defaults, center, settings, nullptr},
                alerts,
                localized,
                [] { return std::optional<QString>(QStringLiteral("234150123456789")); },
                [] { return std::optional<QString>(QStringLiteral("00:1b:63:84:45:e6")); }};
    }
    QTcpServer silentGateway;
    // Listening on no stated port lets the system pick a free one. This initializer must come
    // before the window's, because services() puts the port into the landing page address.
    bool listening = silentGateway.listen(QHostAddress::LocalHost);
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    QNetworkAccessManager network;
    SceneAlerts alerts;
    // Declared last because services() uses the members above, and so that the window is destroyed
    // before them.
    std::unique_ptr<pn::hotspots::KVNimbusController> window =
        std::make_unique<pn::hotspots::KVNimbusController>(services());
};

}  // namespace

QList<std::pair<QString, QImage>> renderHotspotLoginShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        HotspotScene scene;
        scene.window->client().wifiNetworkChanged(true, QStringLiteral("Harbourzone"));
        shots.append({QStringLiteral("detected"), render(*scene.window, scale)});
    }
    {
        HotspotScene scene;
        scene.window->login();
        QCoreApplication::processEvents();
        // The first event pump lets queued work from login() run before the time-out passes; the
        // second delivers whatever the time-out queued.
        scene.scheduler.advance(scene.services().client.settings.requestTimeout);
        QCoreApplication::processEvents();
        shots.append({QStringLiteral("failed"), render(*scene.window, scale)});
    }
    {
        HotspotScene scene;
        scene.window->login();
        // The state change is emitted by hand, since the gateway will never send the answer that
        // would cause it.
        emit scene.window->client().stateChanged(pn::hotspots::kNimbusLoggedIn);
        shots.append({QStringLiteral("logged-in"), render(*scene.window, scale)});
    }
    {
        HotspotScene scene;
        emit scene.window->client().stateChanged(pn::hotspots::kNimbusPartnersPartner);
        shots.append({QStringLiteral("partner"), render(*scene.window, scale)});
        // The box exists only if the window asked for an alert, so the list holds five pictures
        // with it and four without.
        if (scene.alerts.box)
            shots.append({QStringLiteral("partner-alert"), render(*scene.alerts.box, scale)});
    }
    return shots;
}

}  // namespace uishot
