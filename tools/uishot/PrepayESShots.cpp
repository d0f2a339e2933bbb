/*
 * Draws the Spanish window and the stages of its own-number query as named images, with no real
 * modem and no real waiting. A scene holds a fake scheduler, a notification center and in-memory
 * defaults for the query, and the window shares the center. Asking is started through the window;
 * the answer is then either posted by hand on that center or held back while the fake clock moves
 * on. The alert in the second case is caught as a message box and drawn like the other widgets.
 */
#include "tools/uishot/PrepayESShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

class SceneModem final : public pn::OwnNumberModem {
  public:
    Readiness readiness() const override { return Readiness::Ready; }
    // Reports the text as sent, so the query is left waiting for an answer.
    bool sendText(const QString&, const QString&) override { return true; }
};

// Keeps the alert the window asks for, to draw it as a message box.
class SceneAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button, const QString&) override {
        box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, title, QMessageBox::NoButton);
        box->setInformativeText(message);
        box->addButton(button, QMessageBox::AcceptRole);
        // Returns at once, without a modal loop that would stop the run.
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    std::unique_ptr<QMessageBox> box;
};

// The order of the members matters: the query and the window take references to those above them,
// and destruction runs in reverse, so the window goes first.
struct PrepayScene {
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    SceneModem modem;
    platform::RecordingWorkspace workspace;
    SceneAlerts alerts;
    pn::OwnNumberQuery query{{scheduler, center, defaults, modem}};
    KVPrepayESWindowController window{{query, center, localized, &workspace, &alerts, {}}};
};

}  // namespace

QList<std::pair<QString, QImage>> renderPrepayESShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        PrepayScene scene;
        shots.append({QStringLiteral("window"), render(scene.window, scale)});
        scene.window.sendSMSToGetPhoneNumber();
        shots.append({QStringLiteral("query-asking"), render(*scene.window.queryingPanel(), scale)});
        scene.center.post(kKOVAEndQueryingNumber, {}, {{kOwnNumberAcceptedKey, true}});
        shots.append({QStringLiteral("query-answered"), render(scene.window, scale)});
    }
    {
        PrepayScene scene;
        scene.window.sendSMSToGetPhoneNumber();
        // No answer is posted here, so time alone ends the query.
        scene.scheduler.advance(2 * pn::OwnNumberQuery::kAttemptTimeout);
        if (scene.alerts.box) shots.append({QStringLiteral("query-failed"), render(*scene.alerts.box, scale)});
    }
    return shots;
}

}  // namespace uishot
