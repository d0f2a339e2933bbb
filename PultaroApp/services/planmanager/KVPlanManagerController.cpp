/*
 * Drives a USSD menu dialogue as a small state machine and announces each new page through
 * changed(). requestMenu() drops what is under way, shows Waiting and leaves the code for the
 * scheduler's next turn, where sendUSSD() hands it to the modem under request_'s time limit. A
 * reply, a timeout or a failed send then ends in showResponsePage(). Codes leave only while
 * active_ is set, so showWindow() has to come first.
 */
#include "PultaroApp/services/planmanager/KVPlanManagerController.h"

#include <QPointer>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"

KVPlanManagerController::KVPlanManagerController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), request_(services_.scheduler, kAnswerTimeout) {}

KVPlanManagerController::~KVPlanManagerController() = default;

QString KVPlanManagerController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void KVPlanManagerController::showWindow() {
    // Showing a window that is already open keeps its current menu and any request under way.
    if (active_) return;
    active_ = true;
    requestMainMenu();
}

void KVPlanManagerController::windowWillClose() {
    active_ = false;
    dropPendingRequest();
}

void KVPlanManagerController::requestMainMenu() { requestMenu(kMainMenuCode); }

void KVPlanManagerController::requestMenu(const QString& code) {
    dropPendingRequest();
    // The latest code wins. If "1" and then "2" are asked for before the scheduler's turn, the
    // first callback sends "2" and the second finds codeToSend_ empty.
    codeToSend_ = code;
    page_ = Page::Waiting;
    emit changed();
    // The controller may be deleted before the scheduler runs the callback.
    QPointer<KVPlanManagerController> self(this);
    services_.scheduler.soon([self] {
        if (self) self->sendPendingCode();
    });
}

void KVPlanManagerController::sendPendingCode() {
    // Closed, or already sent by an earlier turn, before this one came.
    if (!codeToSend_ || !active_) return;
    sendUSSD(*std::exchange(codeToSend_, std::nullopt));
}

void KVPlanManagerController::sendUSSD(const QString& code) {
    QPointer<KVPlanManagerController> self(this);
    if (!services_.ussd.hasModem()) {
        if (services_.alerts) {
            services_.alerts->runModalAlert(text(QStringLiteral("window.prepay.planmanager.node.device.error.title")),
                                            text(QStringLiteral("window.prepay.planmanager.node.device.error.msg")),
                                            text(QStringLiteral("button.label.accept")), QString());
            // The alert's loop may have closed the window and deleted its controller.
            if (!self) return;
        }
        // Cleared before the signal, so that the next showWindow() starts again and asks for the
        // main menu.
        active_ = false;
        emit closeRequested();
        return;
    }
    const auto handler = request_.start<pn::UssdReply>(
        [this](const pn::UssdReply& reply) { networkResponse(reply); }, [this] { timedOut(); });
    if (!handler) return;
    if (!services_.ussd.sendUSSD(code, *handler)) {
        // The modem calls no handler after returning false. Without the cancel the request would
        // go on counting as running, and its timeout could replace the error shown here.
        request_.cancel();
        showError(text(QStringLiteral("planmanager.error.not.sent")));
    }
}

void KVPlanManagerController::timedOut() {
    LC_LOG_WARN("Plan manager: no answer to the USSD request");
    // Whole seconds for the message; a fraction would be cut off.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kAnswerTimeout).count();
    showError(pn::fillLocalizedFormat(text(QStringLiteral("planmanager.error.timeout")),
                                      {QString::number(seconds)}));
}

void KVPlanManagerController::networkResponse(const pn::UssdReply& reply) {
    LC_LOG_VERBOSE("Network reponse arrived");
    if (const auto fault = pn::planAnswerFault(reply)) {
        switch (*fault) {
            case pn::PlanAnswerFault::NoAnswer:
                LC_LOG_WARN("Plan manager: the modem heard no answer");
                showError(text(QStringLiteral("planmanager.error.no.answer")));
                return;
            case pn::PlanAnswerFault::Refused:
                LC_LOG_WARN("Plan manager: the network refused the code");
                showError(text(QStringLiteral("planmanager.error.refused")));
                return;
            case pn::PlanAnswerFault::Empty:
                showError(text(QStringLiteral("planmanager.error.empty")));
                return;
            case pn::PlanAnswerFault::Garbled:
                showError(text(QStringLiteral("planmanager.error.garbled")));
                return;
        }
    }
    // The text is present here: planAnswerFault() finds no fault only in an answered reply whose
    // text is more than blanks.
    menu_ = pn::planMenuLines(*reply.text);
    // The window takes a non-empty message as failure, so an old one would hide the new menu.
    errorMessage_.clear();
    showResponsePage();
}

void KVPlanManagerController::showError(const QString& message) {
    // Keeps the menu and the error from being set together.
    menu_.clear();
    errorMessage_ = message;
    showResponsePage();
}

void KVPlanManagerController::showResponsePage() {
    page_ = Page::Response;
    emit changed();
}

void KVPlanManagerController::dropPendingRequest() {
    codeToSend_.reset();
    request_.cancel();
}
