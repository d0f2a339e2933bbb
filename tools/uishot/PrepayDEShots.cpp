/*
 * Stages the German prepay window for two members, De and Tarvo, and returns their pictures under
 * prefixed names. TopUpScene ties the controller and window to a modem answered by hand, a page
 * probe that replies at once and an alert recorder. shootMember makes a new scene for each
 * situation, calls the controller as the window's buttons would, and draws a panel, the window or
 * the kept alert box. Both members share the top-up, refused voucher and radio-off scenes; the SMS
 * and bank transfer ones are for Tarvo alone.
 */
#include "tools/uishot/PrepayDEShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"
#include "PultaroApp/services/prepay/de/PrepayModem.h"
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "PultaroApp/services/prepay/de/ui/KVPrepayDEWindow.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using pn::prepay::KVPrepayWindowController;
using Member = KVPrepayWindowController::Member;

// A modem whose answers the scene gives by hand.
class SceneModem final : public pn::prepay::PrepayModem {
  public:
    bool hasModem() const override { return true; }
    bool radioEnabled() const override { return radio; }
    bool simReady() const override { return true; }
    bool attached() const override { return registered; }
    // Balance and top-up both come through here, so answer belongs to whichever code was sent
    // last. The scene has to trigger a request before it calls answer.
    bool sendUSSD(const QString&, AnswerHandler handler) override {
        answer = std::move(handler);
        return true;
    }
    bool requestMobilityPlan(pn::MobilityPlanRequest, PlanAnswerHandler) override { return false; }
    bool sendSMS(const QString&, const QString&) override { return true; }
    bool radio = true;
    bool registered = true;
    AnswerHandler answer;
};

// Reports its outcome inside probe() itself, so the page counts as loaded without network access
// and before the caller goes on. Nothing is ever left running, hence the empty cancel().
class SceneProbe final : public pn::prepay::PageProbe {
  public:
    void probe(const QUrl&, Outcome outcome) override { outcome(std::nullopt); }
    void cancel() override {}
};

// Keeps the alert the window would show, to render it as a message box.
class SceneAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        // Only the latest alert is kept; a new one deletes the box before it. The box has no
        // parent, so this pointer is its sole owner. It is null until an alert comes, so a scene
        // may draw it only after a step that raises one.
        box.reset(pn::prepay::makePrepayAlertBox(title, message, button, nullptr));
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    std::unique_ptr<QDialog> box;
};

// The controller is handed the members declared above it, so they must be built first and must not
// move. That is why make() puts the scene on the heap and returns a pointer. The window comes
// last, and so is destroyed before the controller it uses.
struct TopUpScene {
    explicit TopUpScene(Member member)
        : controller(member, {scheduler, modem, probe, workspace, &alerts, localized, [] {}}) {}
    // The window of a connected user whose top-up page loaded.
    static std::unique_ptr<TopUpScene> make(Member member) {
        auto scene = std::make_unique<TopUpScene>(member);
        scene->controller.setTopUpUrl(QStringLiteral("https://aufladen.example.de/"));
        scene->controller.awake(true);
        scene->window = std::make_unique<pn::prepay::KVPrepayDEWindow>(scene->controller, localized);
        return scene;
    }

    platform::FakeScheduler scheduler;
    SceneModem modem;
    SceneProbe probe;
    platform::RecordingWorkspace workspace;
    SceneAlerts alerts;
    KVPrepayWindowController controller;
    std::unique_ptr<pn::prepay::KVPrepayDEWindow> window;
};

void shootMember(Member member, const QString& prefix, qreal scale,
                 QList<std::pair<QString, QImage>>& shots) {
    {
        auto scene = TopUpScene::make(member);
        scene->controller.check();
        scene->modem.answer(QStringLiteral("Ihr Guthaben betraegt 12,50 EUR.\nGueltig bis 31.03.2027"));
        scene->controller.setVoucherText(QStringLiteral("0123456789012345"));
        // The panel is drawn while the top-up waits for its answer; once that is given, the window
        // and the alert are drawn. The picture named balance shows the last alert raised in this
        // scene.
        scene->controller.recharge();
        shots.append({prefix + QStringLiteral("progress"), render(*scene->window->loadingPanel(), scale)});
        scene->modem.answer(QStringLiteral("Aufladung erfolgreich. Neues Guthaben: 27,50 EUR"));
        shots.append({prefix + QStringLiteral("window"), render(*scene->window, scale)});
        shots.append({prefix + QStringLiteral("balance"), render(*scene->alerts.box, scale)});
    }
    {
        auto scene = TopUpScene::make(member);
        if (member == Member::De) {
            scene->controller.setVoucherText(QStringLiteral("12-34"));
            // For De the check comes when the button is pressed and ends in an alert, so a box is
            // drawn. The other branch never presses it and draws the window instead.
            scene->controller.recharge();
            shots.append({prefix + QStringLiteral("voucher-refused"), render(*scene->alerts.box, scale)});
        } else {
            // The Tarvo field refuses as the user types: a letter first
            // empties it, and the top-up button goes grey.
            scene->controller.setVoucherText(QStringLiteral("x123"));
            shots.append({prefix + QStringLiteral("voucher-refused"), render(*scene->window, scale)});
        }
    }
    {
        auto scene = TopUpScene::make(member);
        // The radio must be off before check() runs, as the controller asks the modem at that
        // moment.
        scene->modem.radio = false;
        scene->controller.check();
        shots.append({prefix + QStringLiteral("radio-off"), render(*scene->alerts.box, scale)});
    }
    if (member == Member::Tarvo) {
        auto scene = TopUpScene::make(member);
        // The modem double accepts the message, so the querying panel has something to wait for.
        // The bank transfer window is then opened from this same scene.
        scene->controller.sendRechargeSMS();
        shots.append({prefix + QStringLiteral("sms"), render(*scene->window->queryingPanel(), scale)});
        scene->controller.orderFrontBankkonto();
        shots.append(
            {prefix + QStringLiteral("bank-transfer"), render(*scene->window->bankTransferWindow(), scale)});
        // Needs a scene of its own, since the first one is registered and has already sent its
        // message. Here attached() gives false, and the outcome is an alert and not the panel.
        auto unregistered = TopUpScene::make(member);
        unregistered->modem.registered = false;
        unregistered->controller.sendRechargeSMS();
        shots.append({prefix + QStringLiteral("sms-not-sent"), render(*unregistered->alerts.box, scale)});
    }
}

}  // namespace

// The prefixes keep the shared scenes apart, as in de-radio-off and tarvo-radio-off. De adds five
// pictures and Tarvo eight, thirteen in all.
QList<std::pair<QString, QImage>> renderPrepayDEShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    shootMember(Member::De, QStringLiteral("de-"), scale, shots);
    shootMember(Member::Tarvo, QStringLiteral("tarvo-"), scale, shots);
    return shots;
}

}  // namespace uishot
