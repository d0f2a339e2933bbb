/*
 * Runs the balance and top-up requests of the prepay window, one at a time. recharge() and check()
 * pass through prepare(), which sets the progress texts and turns away a modem that is not ready,
 * then through send(), which starts the guard's timer and calls the modem. The answer, or an empty
 * text at the time-out, reaches voucherResponse() or voucherResponseBalance(). What the window
 * shows is kept in members here, and changed() tells it to read them again.
 */
#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"

#include "PultaroApp/services/prepay/cz/VoucherCode.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"

using State = pn::PrepayCZModem::State;

// request_ takes the scheduler out of services_, so services_ must stay declared before it in the
// class.
KVPrepayCZWindowController::KVPrepayCZWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), request_(services_.scheduler, kAnswerTimeout) {}

KVPrepayCZWindowController::~KVPrepayCZWindowController() = default;

// Without a localize function the key itself is shown.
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

// The texts are set before the state is looked at, because alert() uses progressTitle_ as its
// title. With Ready no changed() is emitted here: send() does that once the request is under way,
// so the texts and the progress panel appear together.
bool KVPrepayCZWindowController::prepare(const char* textKey, const char* titleKey) {
    textprogress_ = text(textKey);
    progressTitle_ = text(titleKey);
    switch (services_.modem.state()) {
        case State::Absent:
            // No alert for a missing modem: the signal makes the window read hasModem() again and
            // turn its buttons off.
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
    // Tested here as well as in enabledRecharge(), since the Return key in the text field calls
    // this without going through the button.
    if (voucherText_.isEmpty() || requestRunning()) return;
    if (!prepare("window.prepay.cz.progress.text", "window.prepay.cz.progress.title")) return;
    // The modem is checked before the voucher, so with the radio off and a mistyped code the user
    // gets the radio alert only.
    const std::optional<QString> voucher = pn::prepaycz::voucherCode(voucherText_);
    if (!voucher) {
        alert(text("window.prepay.cz.error.voucher"), text("OK"));
        return;
    }
    // The voucher is worth money: its length only.
    LC_LOG_INFO("Top-up with a voucher of %d digits", int(voucher->size()));
    send(
        [this, code = *voucher](pn::PrepayCZModem::AnswerHandler handler) {
            return services_.modem.requestRecharge(code, std::move(handler));
        },
        &KVPrepayCZWindowController::voucherResponse);
}

void KVPrepayCZWindowController::check() {
    if (requestRunning()) return;
    if (!prepare("window.prepay.cz.progress.balance.text", "window.prepay.cz.progress.balance.title")) return;
    LC_LOG_INFO("Balance requested");
    send(
        [this](pn::PrepayCZModem::AnswerHandler handler) {
            return services_.modem.requestBalance(std::move(handler));
        },
        &KVPrepayCZWindowController::voucherResponseBalance);
}

// Starts the guard first, because the modem needs the guarded handler, and only then makes the
// request. Both outcomes the guard can report, an answer and the time-out, end in the same
// `response` method, the time-out as an empty text.
void KVPrepayCZWindowController::send(const Request& request, Response response) {
    const auto handler =
        request_.start<QString>([this, response](const QString& answer) { (this->*response)(answer); },
                                [this, response] {
                                    LC_LOG_WARN("No answer from the network in time");
                                    (this->*response)(QString());
                                });
    if (!handler) return;
    if (!request(*handler)) {
        // The modem went or refused the line between the check and the send.
        request_.cancel();
        // Called directly and not through `response`, so the balance on show stays as it was.
        presentInvalidResponse();
    }
    emit changed();
}

void KVPrepayCZWindowController::voucherResponse(const QString& answer) {
    LC_LOG_INFO("Voucher response (%d characters)", int(answer.size()));
    // Trimming is for this test only. An empty answer to a top-up also clears the balance on show,
    // and changed() goes out before the error is presented so that the window is up to date by
    // then.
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
    if (answer.trimmed().isEmpty()) {
        balanceString_.clear();
        emit changed();
        presentInvalidResponse();
        return;
    }
    // The cut applies to the answer alone: "150" becomes "150 CZK", and 200 characters become 182
    // plus the 4 of the suffix, 186 in all.
    balanceString_ = answer.left(kMaxAnswerLength) + kCurrencySuffix;
    emit changed();
}

// The one error for an empty answer, a time-out and a request the modem did not take.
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
    // Emitted before the modal alert, so the window has followed the new state, its progress panel
    // included, by the time the alert opens.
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
