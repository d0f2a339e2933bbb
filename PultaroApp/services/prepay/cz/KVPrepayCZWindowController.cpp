#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"

#include <QPointer>

#include "PultaroApp/services/prepay/cz/VoucherCode.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"

using State = pn::PrepayCZModem::State;

KVPrepayCZWindowController::KVPrepayCZWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

KVPrepayCZWindowController::~KVPrepayCZWindowController() {
    if (timeout_) services_.scheduler.cancel(timeout_);
}

QString KVPrepayCZWindowController::text(const char* key) const {
    const QString name = QString::fromLatin1(key);
    return services_.localize ? services_.localize(name) : name;
}

bool KVPrepayCZWindowController::enabledRecharge() const {
    return !requestRunning() && hasModem() && !voucherText_.isEmpty();
}

bool KVPrepayCZWindowController::balanceEnabled() const { return !requestRunning() && hasModem(); }

void KVPrepayCZWindowController::setVoucherText(const QString& text) {
    if (text == voucherText_) return;
    voucherText_ = text;
    emit changed();
}

bool KVPrepayCZWindowController::prepare(const char* textKey, const char* titleKey) {
    textprogress_ = text(textKey);
    progressTitle_ = text(titleKey);
    switch (services_.modem.state()) {
        case State::Absent:
            emit changed();
            return false;
        case State::RadioOff:
            alert(text("window.prepay.cz.error.radio.off"), text("OK"));
            return false;
        case State::NoSim:
            alert(text("window.prepay.cz.error.no.sim"), text("OK"));
            return false;
        case State::Ready:
            return true;
    }
    return false;
}

void KVPrepayCZWindowController::recharge() {
    if (voucherText_.isEmpty() || requestRunning()) return;
    if (!prepare("window.prepay.cz.progress.text", "window.prepay.cz.progress.title")) return;
    const std::optional<QString> voucher = pn::prepaycz::voucherCode(voucherText_);
    if (!voucher) {
        alert(text("window.prepay.cz.error.voucher"), text("OK"));
        return;
    }
    // The voucher is worth money: its length only.
    LC_LOG_INFO("Top-up with a voucher of %d digits", int(voucher->size()));
    started(Pending::Recharge, services_.modem.requestRecharge(*voucher, answerHandler(Pending::Recharge)));
}

void KVPrepayCZWindowController::check() {
    if (requestRunning()) return;
    if (!prepare("window.prepay.cz.progress.balance.text", "window.prepay.cz.progress.balance.title")) return;
    LC_LOG_INFO("Balance requested");
    started(Pending::Balance, services_.modem.requestBalance(answerHandler(Pending::Balance)));
}

pn::PrepayCZModem::AnswerHandler KVPrepayCZWindowController::answerHandler(Pending pending) {
    const int request = ++request_;
    QPointer<KVPrepayCZWindowController> self(this);
    return [self, request, pending](const QString& answer) {
        if (!self || self->request_ != request || self->pending_ != pending) return;
        if (pending == Pending::Recharge)
            self->voucherResponse(answer);
        else
            self->voucherResponseBalance(answer);
    };
}

void KVPrepayCZWindowController::started(Pending pending, bool sent) {
    if (!sent) {
        // The modem went or refused the line between the check and the send.
        ++request_;
        presentInvalidResponse();
        emit changed();
        return;
    }
    pending_ = pending;
    const int request = request_;
    QPointer<KVPrepayCZWindowController> self(this);
    timeout_ = services_.scheduler.after(kAnswerTimeout, [self, request, pending] {
        if (!self || self->request_ != request) return;
        self->timeout_ = 0;
        LC_LOG_WARN("No answer from the network in time");
        if (pending == Pending::Recharge)
            self->voucherResponse(QString());
        else
            self->voucherResponseBalance(QString());
    });
    emit changed();
}

void KVPrepayCZWindowController::finished() {
    pending_ = Pending::None;
    ++request_;
    if (timeout_) services_.scheduler.cancel(std::exchange(timeout_, 0));
}

void KVPrepayCZWindowController::voucherResponse(const QString& answer) {
    LC_LOG_INFO("Voucher response (%d characters)", int(answer.size()));
    finished();
    if (answer.trimmed().isEmpty()) {
        balanceString_.clear();
        emit changed();
        presentInvalidResponse();
        return;
    }
    alert(answer.left(kMaxAnswerLength), text("button.label.accept"));
}

void KVPrepayCZWindowController::voucherResponseBalance(const QString& answer) {
    LC_LOG_INFO("Voucher response balance (%d characters)", int(answer.size()));
    finished();
    if (answer.trimmed().isEmpty()) {
        balanceString_.clear();
        emit changed();
        presentInvalidResponse();
        return;
    }
    balanceString_ = answer.left(kMaxAnswerLength) + kCurrencySuffix;
    emit changed();
}

void KVPrepayCZWindowController::presentInvalidResponse() {
    Error error{Error::kKOVAErrorDomain, kErrorInvalidResponse, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey, text("error.invalid.response.cz.title"));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, text("error.invalid.response.cz.msg"));
    if (services_.presentError)
        services_.presentError(error);
    else
        LC_LOG_WARN("The operator's answer was empty");
}

void KVPrepayCZWindowController::alert(const QString& message, const QString& button) {
    emit changed();
    if (!services_.alerts) {
        LC_LOG_WARN("Prepay: no one to show the alert to");
        return;
    }
    services_.alerts->runModalAlert(progressTitle_, message, button, {});
}

void KVPrepayCZWindowController::showHelp() {
    if (services_.openHelp) services_.openHelp();
}
