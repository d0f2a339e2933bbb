#include "PultaroApp/services/planmanager/KVPlanManagerController.h"

#include <QPointer>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"

KVPlanManagerController::KVPlanManagerController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

KVPlanManagerController::~KVPlanManagerController() { dropPendingRequest(); }

QString KVPlanManagerController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void KVPlanManagerController::showWindow() {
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
    page_ = Page::Waiting;
    emit changed();
    const int request = request_;
    QPointer<KVPlanManagerController> self(this);
    services_.scheduler.soon([self, request, code] {
        // Closed, or another request came, before this one left.
        if (self && self->request_ == request && self->active_) self->sendUSSD(code);
    });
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
        active_ = false;
        emit closeRequested();
        return;
    }
    waitingResponse_ = true;
    const int request = ++request_;
    const bool sent = services_.ussd.sendUSSD(code, [self, request](const std::optional<QString>& answer) {
        if (self) self->networkResponse(request, answer);
    });
    if (!sent) {
        waitingResponse_ = false;
        showError(text(QStringLiteral("planmanager.error.not.sent")));
        return;
    }
    timeout_ = services_.scheduler.after(kAnswerTimeout, [self, request] {
        if (!self || self->request_ != request) return;
        LC_LOG_WARN("Plan manager: no answer to the USSD request");
        self->timeout_ = 0;
        self->dropPendingRequest();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kAnswerTimeout).count();
        self->showError(pn::fillLocalizedFormat(self->text(QStringLiteral("planmanager.error.timeout")),
                                                {QString::number(seconds)}));
    });
}

void KVPlanManagerController::networkResponse(int request, const std::optional<QString>& answer) {
    if (request != request_ || !waitingResponse_) return;
    LC_LOG_VERBOSE("Network reponse arrived");
    dropPendingRequest();
    if (const auto fault = pn::planAnswerFault(answer)) {
        showError(text(*fault == pn::PlanAnswerFault::Empty ? QStringLiteral("planmanager.error.empty")
                                                            : QStringLiteral("planmanager.error.garbled")));
        return;
    }
    menu_ = pn::planMenuLines(*answer);
    errorMessage_.clear();
    showResponsePage();
}

void KVPlanManagerController::showError(const QString& message) {
    menu_.clear();
    errorMessage_ = message;
    showResponsePage();
}

void KVPlanManagerController::showResponsePage() {
    page_ = Page::Response;
    emit changed();
}

void KVPlanManagerController::dropPendingRequest() {
    ++request_;
    waitingResponse_ = false;
    if (timeout_ != 0) services_.scheduler.cancel(timeout_);
    timeout_ = 0;
}
