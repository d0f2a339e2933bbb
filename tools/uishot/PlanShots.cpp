/*
 * Draws the plan manager's window and the mobility plan's window in the states a modem can put
 * them in. Each block makes a new scene over a SceneUssd, which stores the handler of a request
 * instead of answering. The block then decides what happens next: it calls the handler with a
 * reply, moves the fake clock to the time-out, or leaves the request open and draws the waiting
 * state.
 */
#include "tools/uishot/PlanShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"
#include "PultaroApp/services/planmanager/KVPlanManagerController.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "PultaroApp/services/planmanager/ui/KVPlanManagerWindow.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// A modem whose answers the scene gives by hand.
class SceneUssd final : public pn::ModemUssd {
  public:
    // Reads a field so that a scene can take the modem away.
    bool hasModem() const override { return modem; }
    // Ignores the code, keeps the handler and reports the request as accepted. Only the newest
    // handler is kept, and it may be called only after a request has been made.
    bool sendUSSD(const QString&, AnswerHandler handler) override {
        answer = std::move(handler);
        return true;
    }
    bool requestMobilityPlan(pn::MobilityPlanRequest, PlanAnswerHandler handler) override {
        planAnswer = std::move(handler);
        return true;
    }
    bool modem = true;
    AnswerHandler answer;
    PlanAnswerHandler planAnswer;
};

struct PlanManagerScene {
    PlanManagerScene() {
        window->showWindow();
        // Runs the work that opening the window has queued. The request must have reached the
        // modem by the end of this constructor, because the menu and refused scenes call its
        // handler straight away.
        scheduler.runPending();
    }
    platform::FakeScheduler scheduler;
    SceneUssd ussd;
    KVPlanManagerController controller{{scheduler, ussd, nullptr, localized}};
    std::unique_ptr<KVPlanManagerWindow> window = std::make_unique<KVPlanManagerWindow>(controller, localized);
};

struct MobilityPlanScene {
    explicit MobilityPlanScene(bool modem) {
        // The controller and window are already built at this point, with the modem field still
        // true, so the value has to change before showWindow().
        ussd.modem = modem;
        controller.setTitle(QStringLiteral("Pultaro Norvane Latam - ") + localized(QStringLiteral("MobilityPlanServiceName")));
        controller.showWindow();
    }
    platform::FakeScheduler scheduler;
    SceneUssd ussd;
    platform::RecordingWorkspace workspace;
    PNMobilityPlanWindowController controller{
        {scheduler, ussd, workspace, localized, QStringLiteral("https://cobertura.example.com/mx/wifi"), {}}};
    // Comes after the controller it refers to, so it is destroyed before it.
    std::unique_ptr<PNMobilityPlanWindow> window = std::make_unique<PNMobilityPlanWindow>(controller, localized);
};

}  // namespace

QList<std::pair<QString, QImage>> renderPlanShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        PlanManagerScene scene;
        shots.append({QStringLiteral("planmanager-waiting"), render(*scene.window, scale)});
    }
    {
        PlanManagerScene scene;
        // The reply mixes line forms: a heading without a number, one-digit choices, the two-digit
        // 12, and a 3 followed by a full stop.
        scene.ussd.answer(QStringLiteral("Planes Norvane\r\n1 Saldo y consumo\r\n2 Paquetes de datos\r\n"
                                         "12 Roaming internacional\r\n3. Marque *264 para ayuda"));
        shots.append({QStringLiteral("planmanager-menu"), render(*scene.window, scale)});
    }
    {
        PlanManagerScene scene;
        // Moves the clock by the controller's own constant, so the time-out falls due even if its
        // length is changed.
        scene.scheduler.advance(KVPlanManagerController::kAnswerTimeout);
        shots.append({QStringLiteral("planmanager-error"), render(*scene.window, scale)});
    }
    {
        PlanManagerScene scene;
        // A refusal arrives through the same handler as a text reply, so the clock need not move.
        scene.ussd.answer(pn::UssdReply::failed(pn::UssdReply::Outcome::Refused));
        shots.append({QStringLiteral("planmanager-refused"), render(*scene.window, scale)});
    }
    {
        MobilityPlanScene scene(true);
        shots.append({QStringLiteral("mobilityplan-window"), render(*scene.window, scale)});
    }
    {
        MobilityPlanScene scene(false);
        shots.append({QStringLiteral("mobilityplan-window-nomodem"), render(*scene.window, scale)});
    }
    {
        MobilityPlanScene scene(true);
        // The request must come first, as it stores the handler called below; the progress panel
        // is drawn while the answer is still pending.
        scene.controller.requestSessionKey();
        shots.append({QStringLiteral("mobilityplan-progress"), render(*scene.window->progressPanel(), scale)});
        scene.ussd.planAnswer(QStringLiteral("Su clave de acceso a las zonas Wi-Fi es 4711. Vigente 24 horas."));
        shots.append({QStringLiteral("mobilityplan-answer"), render(*scene.window->responseWindow(), scale)});
    }
    {
        MobilityPlanScene scene(true);
        scene.controller.requestSessionStatus();
        // An empty text is still delivered as an answer, so the response window is drawn with
        // nothing from the operator.
        scene.ussd.planAnswer(QString());
        shots.append({QStringLiteral("mobilityplan-answer-empty"), render(*scene.window->responseWindow(), scale)});
    }
    return shots;
}

}  // namespace uishot
