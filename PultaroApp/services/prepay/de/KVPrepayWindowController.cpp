/*
 * Drives the top-up windows from three independent flows that share the modem, the alerts and the
 * changed() signal. A USSD action passes run(), modemReady() and startRequest(), and its reply or
 * time-out ends in showAnswer(). The top-up SMS has no reply, so a timer alone takes its panel
 * down. The page probe is numbered, and an outcome whose number is out of date is dropped.
 * Callbacks that may outlive the controller hold it through a QPointer.
 */
#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"

#include <QPointer>
#include <QUrl>

#include "PultaroApp/services/prepay/de/PrepayCodes.h"
#include "PultaroApp/services/prepay/de/PrepayModem.h"
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

namespace pn::prepay {

namespace {

// The fields are keys for text(), not words to show. PlanManager leaves the progress keys empty
// because it starts no request.
struct ActionTexts {
    const char* progressText;
    const char* progressTitle;
    const char* modemFailure;  // the detail of the alert when the modem cannot take it
};

ActionTexts textsOf(KVPrepayWindowController::Action action) {
    using Action = KVPrepayWindowController::Action;
    switch (action) {
        case Action::Balance:
            return {"window.prepay.de.progress.balance.text", "window.prepay.de.progress.balance.title",
                    "window.error.de.prepay.check"};
        case Action::Recharge:
            return {"window.prepay.de.progress.recharge.text", "window.prepay.de.progress.recharge.title",
                    "window.error.de.prepay.credit"};
        case Action::Ussd:
            return {"window.prepay.de.progress.planmanager.text",
                    "window.prepay.de.progress.planmanager.title", "window.error.de.prepay.ussd"};
        case Action::PlanManager:
            return {"", "", "window.error.de.prepay.planmanager"};
    }
    return {"", "", ""};
}

const QString kModemAlertTitle = QStringLiteral("error.invalid.response.cz.title");

}  // namespace

// request_ takes the scheduler from services_, not from the parameter, which has been moved from
// by then; services_ must therefore stay declared before request_.
KVPrepayWindowController::KVPrepayWindowController(Member member, Services services, QObject* parent)
    : QObject(parent),
      member_(member),
      services_(std::move(services)),
      request_(services_.scheduler, kAnswerTimeout) {}

KVPrepayWindowController::~KVPrepayWindowController() {
    clearSmsTimer();
    services_.probe.cancel();
}

void KVPrepayWindowController::awake(bool connected) {
    pageState_ = PageState::Placeholder;
    if (connected) startPageProbe();
    emit changed();
}

void KVPrepayWindowController::networkDidConnect() {
    pageState_ = PageState::Placeholder;
    startPageProbe();
    emit changed();
}

// Raising the number makes pageProbed() drop an outcome of the old connection that still arrives,
// whatever the cancelled probe does.
void KVPrepayWindowController::networkDidDisconnect() {
    ++probe_;
    services_.probe.cancel();
    pageState_ = PageState::Placeholder;
    emit changed();
}

void KVPrepayWindowController::setVoucherText(const QString& text) {
    voucher_ = member_ == Member::Tarvo ? tarvoVoucherField(text) : text;
    emit changed();
}

// The order of checks counts: a press during a running request is ignored without an alert, and
// the modem is checked before the voucher or code, so with no modem the user hears of that first.
// Opening the plan manager passes the same checks.
void KVPrepayWindowController::run(Action action) {
    if (requestRunning()) return;
    if (!modemReady(action)) return;
    switch (action) {
        case Action::Balance:
            responseText_.clear();
            startRequest(action, kBalanceCode);
            return;
        case Action::Recharge: {
            responseText_.clear();
            // The voucher is joined as text, so "0123" becomes "*103*0123#" with its leading zero
            // kept.
            const auto code = rechargeCode(voucher_);
            if (!code) {
                LC_LOG_WARN("Prepay: the voucher is not a digit string, nothing sent");
                alert(QStringLiteral("window.prepay.de.voucher.invalid.title"),
                      text(QStringLiteral("window.prepay.de.voucher.invalid")));
                // The previous answer was cleared above, so the window must redraw even though
                // nothing was sent.
                emit changed();
                return;
            }
            startRequest(action, *code);
            return;
        }
        case Action::Ussd:
            if (!isSendableUssdCode(ussdText_)) {
                LC_LOG_WARN("Prepay: the USSD code holds characters USSD cannot carry, nothing sent");
                alert(QStringLiteral("window.prepay.de.ussd.invalid.title"),
                      text(QStringLiteral("window.prepay.de.ussd.invalid")));
                return;
            }
            startRequest(action, ussdText_);
            return;
        case Action::PlanManager:
            if (services_.showPlanManager) services_.showPlanManager();
            return;
    }
}

// Tells the user the first obstacle found. A missing modem or a radio that is off gets wording
// that depends on the action, while a SIM that is not ready gets the same wording for each action.
bool KVPrepayWindowController::modemReady(Action action) {
    const ActionTexts texts = textsOf(action);
    if (!services_.modem.hasModem() || !services_.modem.radioEnabled()) {
        LC_LOG_WARN("Prepay: no modem or its radio is off, nothing sent");
        alert(kModemAlertTitle, text(QString::fromLatin1(texts.modemFailure)));
        return false;
    }
    if (!services_.modem.simReady()) {
        LC_LOG_WARN("Prepay: the SIM is not ready, nothing sent");
        alert(kModemAlertTitle, text(QStringLiteral("window.error.de.prepay.nosim")));
        return false;
    }
    return true;
}

// Registers the reply and time-out handlers with request_, then hands the code to the modem
// together with the handler that start() returned. The progress texts are set first so that they
// are in place when the window redraws.
void KVPrepayWindowController::startRequest(Action action, const QString& code) {
    const ActionTexts texts = textsOf(action);
    progressText_ = text(QString::fromLatin1(texts.progressText));
    progressTitle_ = text(QString::fromLatin1(texts.progressTitle));
    // Running before it leaves: a modem may answer at once.
    const auto handler = request_.start<pn::UssdReply>(
        [this, action](const pn::UssdReply& reply) {
            showAnswer(action, reply, false);
            emit changed();
        },
        [this, action] {
            LC_LOG_WARN("Prepay: no answer to the USSD request");
            showAnswer(action, std::nullopt, true);
            emit changed();
        });
    if (!handler) return;
    if (!services_.modem.sendUSSD(code, *handler)) {
        LC_LOG_WARN("Prepay: the modem did not take the USSD request");
        // Ends the request before the failure is shown, so that no time-out follows for a code the
        // modem did not take.
        request_.cancel();
        showAnswer(action, std::nullopt, false);
        emit changed();
        return;
    }
    // If the modem answered inside sendUSSD(), the reply handler has already emitted changed();
    // this one brings up the progress panel for a request still waiting.
    if (requestRunning()) emit changed();
}

// Picks the operator's text or a failure message, then the place to show it: balance and free USSD
// answers go to an alert, a top-up answer to responseText_. It does not emit changed(); the
// callers do that afterwards.
void KVPrepayWindowController::showAnswer(Action action, const pn::UssdReply& reply, bool timedOut) {
    // Only the operator's own words are shown as its answer; anything else is
    // said in the zone's words (the modem's markers never reach the user).
    const std::optional<QString>& answer = reply.text;
    // A reply marked Answered but holding only blanks counts as having no text and gets the
    // general bad-response message. Trimming serves this test alone; the answer is shown
    // untrimmed.
    const bool hasText = reply.outcome == pn::UssdReply::Outcome::Answered && answer && !answer->trimmed().isEmpty();
    QString failureKey = QStringLiteral("error.ussd.bad.response");
    // The guard's own time-out is tested first, as no reply came with it and the outcome tells
    // nothing then.
    if (timedOut || reply.outcome == pn::UssdReply::Outcome::NoAnswer)
        failureKey = QStringLiteral("window.prepay.de.ussd.timeout");
    else if (reply.outcome == pn::UssdReply::Outcome::Refused)
        failureKey = QStringLiteral("window.prepay.de.ussd.refused");
    else if (reply.outcome == pn::UssdReply::Outcome::Undecodable)
        failureKey = QStringLiteral("window.prepay.de.ussd.unreadable");
    const QString failure = text(failureKey);
    switch (action) {
        case Action::Balance:
            LC_LOG_VERBOSE("Response check %s", hasText ? "received" : "missing");
            alert(QStringLiteral("prepay.balance.response.title"), hasText ? *answer : failure);
            return;
        case Action::Recharge:
            LC_LOG_VERBOSE("Response recharge %s", hasText ? "received" : "missing");
            responseText_ = hasText ? *answer : failure;
            // A top-up answer normally shows in the window alone; only the guard's time-out also
            // raises an alert.
            if (timedOut) alert(QStringLiteral("window.prepay.de.progress.recharge.title"), failure);
            return;
        case Action::Ussd:
            LC_LOG_VERBOSE("Response check %s", hasText ? "received" : "missing");
            alert(QStringLiteral("window.prepay.de.ussd.response.title"), hasText ? *answer : failure);
            return;
        case Action::PlanManager:
            return;
    }
}

// Tries to queue the SMS and, on success, shows the panel for a fixed time. The panel says the
// message was queued, not that the top-up went through.
void KVPrepayWindowController::sendRechargeSMS() {
    if (member_ != Member::Tarvo) return;
    bool sent = false;
    if (!services_.modem.attached())
        LC_LOG_VERBOSE("Not registered skiping SMS");
    else if (!(sent = services_.modem.sendSMS(kRechargeSmsText, kRechargeSmsRecipient)))
        LC_LOG_WARN("Prepay: the top-up SMS was not queued");
    // Dropping the earlier timer gives a repeated SMS its full time: with kSmsPanelTime at 25000,
    // a second one sent at 20000 keeps the panel until 45000 instead of losing it at 25000.
    clearSmsTimer();
    if (!sent) {
        // The panel would say the request is on its way: the user is told
        // it is not instead.
        smsPanelShown_ = false;
        alert(QStringLiteral("window.prepay.de.recharge.error"), text(QStringLiteral("window.prepay.tarvo.sms.not.sent")));
        emit changed();
        return;
    }
    smsPanelShown_ = true;
    QPointer<KVPrepayWindowController> self(this);
    smsTimer_ = services_.scheduler.after(kSmsPanelTime, [self] {
        if (!self) return;
        // Zero means no timer is pending, so clearSmsTimer() will not cancel one that has already
        // fired.
        self->smsTimer_ = 0;
        self->smsPanelShown_ = false;
        emit self->changed();
    });
    emit changed();
}

void KVPrepayWindowController::clearSmsTimer() {
    if (smsTimer_ != 0) services_.scheduler.cancel(smsTimer_);
    smsTimer_ = 0;
}

// Sets the page state without emitting changed(), which awake() and networkDidConnect() do after
// the call. With no address the state stays at the placeholder they set.
void KVPrepayWindowController::startPageProbe() {
    if (topUpUrl_.isEmpty()) return;
    const QUrl url(topUpUrl_);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        LC_LOG_WARN("Prepay: the top-up page's address is not a web address");
        pageState_ = PageState::Failed;
        return;
    }
    pageState_ = PageState::Probing;
    // If this probe is number 3 and the connection drops, probe_ becomes 4 and the outcome
    // carrying 3 is ignored.
    const int probe = ++probe_;
    QPointer<KVPrepayWindowController> self(this);
    services_.probe.probe(url, [self, probe](const std::optional<QString>& failure) {
        if (self) self->pageProbed(probe, failure);
    });
}

void KVPrepayWindowController::pageProbed(int probe, const std::optional<QString>& failure) {
    if (probe != probe_) return;
    if (!failure) {
        LC_LOG_VERBOSE("Http page from: %s", qPrintable(pn::net::loggableAddress(QUrl(topUpUrl_))));
        pageState_ = PageState::Loaded;
        emit changed();
        return;
    }
    LC_LOG_WARN("Connection failed! Error - %s %s", qPrintable(*failure),
                qPrintable(pn::net::loggableAddress(QUrl(topUpUrl_))));
    pageState_ = PageState::Failed;
    emit changed();
    // The window has been told of the failure before the alert runs. In the Tarvo window the
    // Failed state is the only sign of it.
    if (member_ == Member::De) alert(QStringLiteral("download.failed.error"), *failure);
}

bool KVPrepayWindowController::openTopUpPage() {
    if (pageState_ != PageState::Loaded) return false;
    return services_.workspace.openUrl(QUrl(topUpUrl_));
}

// The window is asked for whether or not the page can open; before a successful probe
// openTopUpPage() returns false and just the window comes forward.
void KVPrepayWindowController::orderFrontGuthabenAufladen() {
    emit windowRequested();
    openTopUpPage();
}

void KVPrepayWindowController::orderFrontBankkonto() {
    if (member_ != Member::Tarvo) return;
    emit windowRequested();
    emit bankTransferRequested();
}

// Takes a key for the title but a finished text for the message, because the message may be the
// operator's own words. Without an alert service the message is dropped.
void KVPrepayWindowController::alert(const QString& titleKey, const QString& message) {
    if (!services_.alerts) return;
    services_.alerts->runModalAlert(text(titleKey), message, text(QStringLiteral("button.label.accept")),
                                    QString());
}

// Without a localizer the key itself is shown.
QString KVPrepayWindowController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

}  // namespace pn::prepay
