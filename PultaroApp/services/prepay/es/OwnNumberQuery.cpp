/*
 * Runs the own-number query as a small state machine over attempt_: 0 when idle, 1 after the first
 * text, 2 after the resend. A query ends through the pipeline's notification or the timer, and
 * both paths meet in finish(), which resets the state and reports the outcome. The flag in the
 * defaults is shared with the SMS pipeline and must be set for as long as an answer is wanted.
 */
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"

#include "PultaroApp/services/prepay/es/OwnNumberModem.h"
#include "PultaroApp/sms/SMSNotifications.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn {

namespace {

// Read and cleared by the SMS pipeline when the answer comes.
const char* const kQueryingNumberKey = "KOVAIsQueryingNumber";
// Where the pipeline stores the number it accepted.
const char* const kBroadbandNumberKey = "billing_mobile_broadband_number";

}  // namespace

OwnNumberQuery::OwnNumberQuery(Services services, QObject* parent) : QObject(parent), services_(services) {
    services_.notifications.addObserver(this, kKOVAEndQueryingNumber, {}, [this](const platform::Notification& n) {
        endQueryingNumber(n.userInfo.value(kOwnNumberAcceptedKey).toBool());
    });
}

OwnNumberQuery::~OwnNumberQuery() {
    clearTimer();
    if (isAsking()) services_.defaults.set(kQueryingNumberKey, false);
}

void OwnNumberQuery::start() {
    if (isAsking()) return;
    switch (services_.modem.readiness()) {
        case OwnNumberModem::Readiness::NoModem:
            return;
        case OwnNumberModem::Readiness::NotRegistered:
            LC_LOG_VERBOSE("Not registered skiping SMS");
            return;
        case OwnNumberModem::Readiness::RadioOff:
            emit finished(Outcome::RadioOff);
            return;
        case OwnNumberModem::Readiness::NoSim:
            emit finished(Outcome::NoSim);
            return;
        case OwnNumberModem::Readiness::Ready:
            break;
    }
    // A failed first send is reported by finished alone: attempt_ is still 0, so askingChanged is
    // not emitted.
    if (!sendAttempt(kFirstRecipient)) {
        emit finished(Outcome::NoAnswer);
        return;
    }
    attempt_ = 1;
    emit askingChanged(true);
}

// Checks readiness again because a resend comes 25 s after the first check. On false the flag is
// not left set by this attempt and no timer runs.
bool OwnNumberQuery::sendAttempt(const QString& recipient) {
    if (services_.modem.readiness() != OwnNumberModem::Readiness::Ready) return false;
    // Set first: the answer may be read before the send returns.
    services_.defaults.set(kQueryingNumberKey, true);
    if (!services_.modem.sendText(kQueryText, recipient)) {
        LC_LOG_WARN("The modem refused the own-number query");
        services_.defaults.set(kQueryingNumberKey, false);
        return false;
    }
    timer_ = services_.scheduler.after(kAttemptTimeout, [this] {
        // Cleared before the call, as timerExpired() may start the second attempt; clearing it
        // afterwards would wipe out the new timer's id.
        timer_ = 0;
        timerExpired();
    });
    return true;
}

void OwnNumberQuery::timerExpired() {
    if (!isAsking()) return;
    // The pipeline cleared the flag: its notification ends the query.
    if (!services_.defaults.boolean(kQueryingNumberKey).value_or(false)) return;
    // With no answer at all, the resend goes out at 25 s and the query ends with NoAnswer at 50 s.
    if (attempt_ == 1) {
        attempt_ = 2;
        // Read before the resend, to explain a failure: radio off and no SIM have outcomes of
        // their own, while the other cases, a refusal by a ready modem among them, become
        // NoAnswer.
        const OwnNumberModem::Readiness readiness = services_.modem.readiness();
        if (sendAttempt(kResendRecipient)) return;
        finish(readiness == OwnNumberModem::Readiness::RadioOff ? Outcome::RadioOff
               : readiness == OwnNumberModem::Readiness::NoSim  ? Outcome::NoSim
                                                                : Outcome::NoAnswer);
        return;
    }
    finish(Outcome::NoAnswer);
}

void OwnNumberQuery::endQueryingNumber(bool accepted) {
    // A notification that arrives after the query has ended is ignored.
    if (!isAsking()) return;
    finish(accepted ? Outcome::Answered : Outcome::WrongAnswer);
}

// Resets everything before the signals go out, so a slot that calls start() on finished finds the
// query idle. An empty stored number is not announced, yet the outcome stays Answered.
void OwnNumberQuery::finish(Outcome outcome) {
    clearTimer();
    attempt_ = 0;
    services_.defaults.set(kQueryingNumberKey, false);
    emit askingChanged(false);
    if (outcome == Outcome::Answered) {
        const QString number = QString::fromStdString(services_.defaults.string(kBroadbandNumberKey).value_or(""));
        if (!number.isEmpty()) emit numberFound(number);
    }
    emit finished(outcome);
}

// Zero stands for no timer, so calling this twice does no harm.
void OwnNumberQuery::clearTimer() {
    if (timer_) services_.scheduler.cancel(timer_);
    timer_ = 0;
}

}  // namespace pn
