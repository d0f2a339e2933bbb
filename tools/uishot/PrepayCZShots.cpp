/*
 * Plays the Czech prepay window through its states and returns ten named pictures of the window,
 * its progress panel and its alerts. Each scene sits in its own block with a fresh PrepayScene,
 * drives the controller as a user would, and feeds it modem answers by hand or moves the fake
 * clock. Alerts don't open: PictureAlerts draws them at once and keeps the images, which the scene
 * then picks up. The last scene does without the window and runs the self-care service against the
 * same kind of alert recorder.
 */
#include "tools/uishot/PrepayCZShots.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/cz/KVSelfcareCZService.h"
#include "PultaroApp/services/prepay/cz/PrepayCZModem.h"
#include "PultaroApp/services/prepay/cz/ui/KVPrepayCZWindow.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

QString localized(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

const QColor kBackground(0xec, 0xec, 0xec);

// Events are processed between show() and drawing so that pending layout and polish work is done
// first. The widget is hidden again afterwards, which leaves it ready for a later shot, as with
// the window drawn after its progress panel.
QImage render(QWidget& widget, qreal scale) {
    widget.show();
    QCoreApplication::processEvents();
    QImage picture = renderWidget(widget, scale, kBackground);
    widget.hide();
    return picture;
}

// The box the application shows for an alert or a presented error, drawn.
QImage alertPicture(const QString& title, const QString& message, const QString& button, QMessageBox::Icon icon,
                    qreal scale) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(message);
    // Plain text keeps Qt from guessing the format: an operator's answer with angle brackets is
    // drawn as it came and not taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(icon);
    box.addButton(button, QMessageBox::AcceptRole);
    return render(box, scale);
}

// Draws each alert and presented error it is given.
class PictureAlerts final : public UserAlerts {
  public:
    explicit PictureAlerts(qreal scale) : scale_(scale) {}
    // Returns true straight away, as if the button had been pressed, so the controller carries on
    // without an event loop waiting for a click. Pictures are kept in the order in which the
    // alerts came.
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        pictures.push_back(alertPicture(title, message, button, QMessageBox::Warning, scale_));
        return true;
    }
    void presentErrorAndTerminate(const Error&) override {}
    // Not part of UserAlerts: errors arrive here through the lambdas that the scenes give to the
    // controller and to the self-care service. The description becomes the box's title, the
    // recovery suggestion its text.
    void presentError(const Error& error) {
        pictures.push_back(alertPicture(error.localizedDescription(), error.localizedRecoverySuggestion(),
                                        localized(QStringLiteral("OK")), QMessageBox::Critical, scale_));
    }
    QList<QImage> pictures;

  private:
    qreal scale_;
};

// A modem whose answers the scene gives by hand.
class SceneModem final : public pn::PrepayCZModem {
  public:
    State state() const override { return state_; }
    // Accepts the request and holds on to the handler until the scene calls answer. Balance and
    // top-up share this one slot, so a newer request replaces the older handler, and a scene must
    // make a request before it answers.
    bool requestBalance(AnswerHandler handler) override {
        answer = std::move(handler);
        return true;
    }
    bool requestRecharge(const QString&, AnswerHandler handler) override {
        answer = std::move(handler);
        return true;
    }
    State state_ = State::Ready;
    AnswerHandler answer;
};

// The order of the members matters: the controller is handed the scheduler, modem and alerts, and
// the window the controller, so each is built after what it uses and destroyed before it. The
// lambda holds this, so a scene must stay where it was built.
struct PrepayScene {
    explicit PrepayScene(qreal scale) : alerts(scale) { window->showWindow(); }
    platform::FakeScheduler scheduler;
    SceneModem modem;
    PictureAlerts alerts;
    KVPrepayCZWindowController controller{{scheduler, modem, &alerts,
                                           [this](const Error& error) { alerts.presentError(error); }, localized,
                                           {}}};
    std::unique_ptr<KVPrepayCZWindow> window = std::make_unique<KVPrepayCZWindow>(controller, localized);
};

}  // namespace

QList<std::pair<QString, QImage>> renderPrepayCZShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        PrepayScene scene(scale);
        shots.append({QStringLiteral("window"), render(*scene.window, scale)});
    }
    {
        PrepayScene scene(scale);
        // Leaves the balance request open, which is why the loading panel is drawn before any
        // answer is given.
        scene.controller.check();
        shots.append({QStringLiteral("progress"), render(*scene.window->loadingPanel(), scale)});
        // The operator's balance code answers the amount; the window adds the currency.
        scene.modem.answer(QStringLiteral("245,50"));
        scene.window->voucherText()->setText(QStringLiteral("12345678901234"));
        shots.append({QStringLiteral("window-balance"), render(*scene.window, scale)});
        // From here the handler in the modem is that of the top-up, no longer that of the balance.
        // value(0) takes the scene's first alert; had none been raised, it would give a null
        // image.
        scene.controller.recharge();
        scene.modem.answer(QStringLiteral("Dobiti 300 Kc probehlo uspesne. Novy kredit 545,50 Kc."));
        shots.append({QStringLiteral("topup-answer"), scene.alerts.pictures.value(0)});
    }
    {
        PrepayScene scene(scale);
        scene.window->voucherText()->setText(QStringLiteral("1234-5678*90#"));
        // One press gives both pictures: the window as the refusal leaves it and the alert that
        // explains it. No modem answer is played.
        scene.controller.recharge();
        shots.append({QStringLiteral("window-voucher-refused"), render(*scene.window, scale)});
        shots.append({QStringLiteral("voucher-refused"), scene.alerts.pictures.value(0)});
    }
    {
        PrepayScene scene(scale);
        scene.modem.state_ = pn::PrepayCZModem::State::RadioOff;
        scene.controller.check();
        shots.append({QStringLiteral("radio-off"), scene.alerts.pictures.value(0)});
    }
    {
        PrepayScene scene(scale);
        scene.controller.check();
        // No answer is given, so moving the fake clock by the controller's own time limit raises
        // the alert without a real wait.
        scene.scheduler.advance(KVPrepayCZWindowController::kAnswerTimeout);
        shots.append({QStringLiteral("no-answer"), scene.alerts.pictures.value(0)});
    }
    {
        PrepayScene scene(scale);
        scene.modem.state_ = pn::PrepayCZModem::State::Absent;
        // Setting state_ tells nobody, so the controller has to be notified before the window is
        // drawn.
        scene.controller.modemChanged();
        shots.append({QStringLiteral("window-nomodem"), render(*scene.window, scale)});
    }
    {
        // Pressed while connected through another operator's access point.
        PictureAlerts alerts(scale);
        platform::FakeScheduler scheduler;
        platform::NotificationCenter center{scheduler};
        platform::Defaults defaults = platform::Defaults::inMemory();
        platform::RecordingWorkspace workspace;
        LaunchRequestContext requests{defaults, center, workspace, nullptr, localized, {}};
        KVSelfcareCZService selfcare({{defaults, localized}, requests, [] { return QStringLiteral("web.other.cz"); },
                                      [&alerts](const Error& error) { alerts.presentError(error); }, {}},
                                     true);
        // The address is set before run(), so that the refusal comes from the access point,
        // web.other.cz, and not from a missing address.
        selfcare.setSelfCareUrlString(QStringLiteral("https://moje.operator.cz/"));
        selfcare.run();
        shots.append({QStringLiteral("selfcare-refused"), alerts.pictures.value(0)});
    }
    return shots;
}

}  // namespace uishot
