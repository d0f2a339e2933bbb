/*
 * Runs one whole hotspot login on the calling thread, blocking until it ends. login() first logs a
 * changed SIM off, then hands the landing page to converse(), which alternates between the rules,
 * which name the next request, and send(), which makes it and turns its outcome back into a reply
 * for the rules. All requests of an exchange draw on a deadline kept by converse(), and the stop
 * flag is looked at before and after the waits. The user defaults carry the IMSI and the log-off
 * address from one login to the next.
 */
#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::hotspots {

namespace {

// How often a wait for the results looks at the stop flag.
constexpr std::chrono::milliseconds kStopPollInterval{50};

using Outcome = KVSyncRequestDelegate::Outcome;

QString kindText(Outcome::Kind kind) {
    switch (kind) {
        case Outcome::Kind::Data:
            return QStringLiteral("answered");
        case Outcome::Kind::Error:
            return QStringLiteral("failed");
        case Outcome::Kind::Redirect:
            return QStringLiteral("redirected");
        case Outcome::Kind::TimedOut:
            return QStringLiteral("timed out");
    }
    // Reached just for a value outside the enum; the cases above return for each kind they name.
    return QStringLiteral("?");
}

// Status 0 means no HTTP answer came and is left out: an answer with status 200 and no error reads
// "answered (HTTP 200)".
QString outcomeText(const Outcome& outcome) {
    QString text = kindText(outcome.kind);
    if (outcome.status != 0) text += QStringLiteral(" (HTTP %1)").arg(outcome.status);
    if (!outcome.error.isEmpty()) text += QStringLiteral(": ") + outcome.error;
    return text;
}

// Status and body are kept for every kind, as a redirect's body may already hold the gateway's
// decision. Error and TimedOut set no kind, so they keep the default one of WisprReply and differ
// in their text.
WisprReply replyOf(const Outcome& outcome) {
    WisprReply reply;
    reply.status = outcome.status;
    reply.body = outcome.data;
    switch (outcome.kind) {
        case Outcome::Kind::Data:
            reply.kind = WisprReply::Kind::Answered;
            break;
        case Outcome::Kind::Redirect:
            reply.kind = WisprReply::Kind::Redirected;
            reply.location = outcome.redirect;
            break;
        case Outcome::Kind::Error:
            reply.error = outcome.error;
            break;
        case Outcome::Kind::TimedOut:
            reply.error = QStringLiteral("no answer within its wait");
            break;
    }
    return reply;
}

// Ends an exchange from this side, in the same form as a failure the rules report, so login()
// handles both alike.
WisprStep failedHere(const QString& why) {
    WisprStep failed;
    failed.kind = WisprStep::Kind::Failed;
    failed.note = why;
    return failed;
}

void logBlock(const QByteArray& body) {
    if (const std::optional<WisprBlock> block = wisprBlockFromReply(QString::fromUtf8(body)))
        LC_LOG_VERBOSE("WISPr block of the reply:\n%s", qUtf8Printable(block->textForLog()));
}

}  // namespace

void NimbusSyncLogin::setPartnerHostSuffixes(const QStringList& suffixes) {
    // The list is handed in from another thread while the worker may be reading it. Log-off and
    // login each take their own copy, so a change between the two applies to the login.
    const std::lock_guard lock(suffixesMutex_);
    settings_.partnerHostSuffixes = suffixes;
}

QStringList NimbusSyncLogin::partnerHostSuffixes() {
    const std::lock_guard lock(suffixesMutex_);
    return settings_.partnerHostSuffixes;
}

void NimbusSyncLogin::step(const QString& text) {
    LC_LOG_INFO("Harbourzone: %s", qUtf8Printable(text));
    // The report runs on the login's own thread, in the middle of the exchange, so a slow one uses
    // up the wait of the request under way.
    if (stepReport_) stepReport_(text);
}

bool NimbusSyncLogin::login(const std::optional<QString>& imsiArgument, const QString& mac, Error* error,
                            const std::atomic<bool>* stop) {
    // The waits below read the flag through this pointer, so it must live until login() returns.
    stop_ = stop;
    const std::optional<std::string> storedText =
        defaults_.string(kHarbourzoneLastDeviceImsiKey.toStdString());
    // An empty stored value counts as none, so it never causes a log-off.
    const std::optional<QString> stored = storedText && !storedText->empty()
                                              ? std::optional(QString::fromStdString(*storedText))
                                              : std::nullopt;
    // Without an argument the stored IMSI is used again; it then equals itself below and nothing
    // is logged off.
    const QString imsi = imsiArgument.value_or(stored.value_or(QString()));
    // With A stored and B handed in, A is logged off before B logs in. The outcome of the log-off
    // isn't looked at, so its failure doesn't hold B up. A stays stored until B is accepted, so
    // after a failed login the next attempt logs A off again.
    if (stored && *stored != imsi) {
        step(QStringLiteral("the SIM changed: logging the earlier one off"));
        logoutForImsi(*stored, mac);
    }
    if (stopped()) return false;

    WisprLoginRules rules(partnerHostSuffixes(), settings_.registrationUrl);
    const WisprStep end = converse(rules, rules.landing(settings_.landingPage), imsi, mac);
    // Taken before the outcome is weighed, so the address is there after a failed or stopped login
    // too.
    lastLoginUrl_ = rules.loginUrlText();
    // A stop during the last request wins over its outcome: false, with no error set and no IMSI
    // stored.
    if (stopped()) return false;
    switch (end.kind) {
        case WisprStep::Kind::LoggedIn:
            defaults_.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi.toStdString());
            return true;
        // A success without a login of this pair, so the stored IMSI stays as it was.
        case WisprStep::Kind::NoLoginNeeded:
        case WisprStep::Kind::PartnersPartner:
            return true;
        case WisprStep::Kind::NotPartner:
            if (error) *error = notPartnerError();
            return false;
        case WisprStep::Kind::RegistrationRefused:
            if (error) *error = networkError();
            return false;
        case WisprStep::Kind::RegistrationUnanswered:
            if (error) {
                *error = noReplyError();
                if (!end.redirect.isEmpty()) error->userInfo.insert(KVNimbusRedirectKey, end.redirect.toString());
            }
            return false;
        // A failure before the pair was registered is told by false alone; the caller's error is
        // left untouched.
        case WisprStep::Kind::Failed:
            // A registered pair the gateway still does not take: the user is told.
            if (error && rules.registered()) *error = networkError();
            return false;
        case WisprStep::Kind::Send:
        case WisprStep::Kind::LoggedOff:
            break;
    }
    return false;
}

// Loops until the rules name something other than a request. Each reply goes back to the same
// rules object, which holds what the exchange has learnt so far, so it must not be shared between
// exchanges.
WisprStep NimbusSyncLogin::converse(WisprLoginRules& rules, WisprStep next, const QString& imsi, const QString& mac) {
    // A manager of this thread: one made elsewhere cannot be used here.
    QNetworkAccessManager network;
    Clock::time_point deadline = Clock::now();
    while (true) {
        step(next.note);
        // Done before the kind is looked at, since the step that ends the exchange can carry the
        // address too.
        if (next.logoffUrl)
            defaults_.set(kHarbourzoneLastLogoffUrlKey.toStdString(), next.logoffUrl->toString().toStdString());
        if (next.kind != WisprStep::Kind::Send) return next;
        const WisprRequest& request = next.request;
        // Only such a request gets a new deadline; redirects and polls go on with the old one.
        // With a wait of 40 s, a redirect arriving after 15 s leaves 25 s for the rest.
        if (request.startsWait) {
            deadline = Clock::now() + (request.stage == WisprStage::Registration ? settings_.registrationTimeout
                                                                                   : settings_.requestTimeout);
        }
        std::optional<QByteArray> form;
        if (request.postsForm) {
            form = encodePostParameters(formOf(request, imsi, mac));
            if (!form) return failedHere(QStringLiteral("no IMSI or MAC to send"));
        }
        // The delay is taken from the running wait: with 12 s left, a delay of 5 s leaves 7 s for
        // the request itself.
        if (!waitUntil(Clock::now() + request.delay)) return failedHere(QStringLiteral("stopped"));
        const WisprReply reply = send(network, request, form, deadline);
        next = rules.next(reply, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    }
}

WisprReply NimbusSyncLogin::send(QNetworkAccessManager& network, const WisprRequest& request,
                                 const std::optional<QByteArray>& form, Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms still counts as 1 ms and not as a wait already over.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // The deadline can pass during a delay; the request is then not sent, and the rules get the
    // same text as for one that timed out.
    if (left <= std::chrono::milliseconds::zero()) {
        LC_LOG_WARN("No answer from %s within its wait", qUtf8Printable(urlForLog(request.url)));
        WisprReply timedOut;
        timedOut.error = QStringLiteral("no answer within its wait");
        return timedOut;
    }
    KVSyncRequestDelegate helper(network, left, settings_.maxReplyBytes, stop_);
    helper.setPlainHttpAllowed(request.plainHttpAllowed());
    const Outcome outcome = helper.sendSynchronousRequest(nimbusRequest(request.url, settings_, form),
                                                          form ? "POST" : "GET", form.value_or(QByteArray()));
    step(QStringLiteral("%1 %2").arg(urlForLog(request.url), outcomeText(outcome)));
    logBlock(outcome.data);
    return replyOf(outcome);
}

// Waits on this thread without blocking its events; false when stopped.
bool NimbusSyncLogin::waitUntil(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    // With nothing to wait for, no event loop is entered, but a stop still counts.
    if (left <= std::chrono::milliseconds::zero()) return !stopped();
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    // Setting an atomic flag wakes no event loop, so a timer looks at it; a stop is noticed after
    // about 50 ms.
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (stopped()) loop.quit();
    });
    end.start(left);
    if (stop_) stopPoll.start(kStopPollInterval);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Asked afresh whichever timer ended the loop, so a stop set just as the time ran out is not
    // missed.
    return !stopped();
}

void NimbusSyncLogin::logoutForImsi(const QString& imsi, const QString& mac) {
    const std::optional<std::string> stored = defaults_.string(kHarbourzoneLastLogoffUrlKey.toStdString());
    // The address comes from an earlier answer of the gateway; when none is stored, or it can't be
    // used as a web address, the default one takes its place.
    const QUrl url = (stored ? webAddress(QString::fromStdString(*stored)) : std::nullopt)
                         .value_or(settings_.defaultLogoffUrl);
    LC_LOG_INFO("Logging %s off at %s", qUtf8Printable(imsiForLog(imsi)), qUtf8Printable(urlForLog(url)));
    // Rules of its own, without a registration address, keep the log-off apart from the login that
    // follows.
    WisprLoginRules rules(partnerHostSuffixes(), std::nullopt);
    converse(rules, rules.logoff(url), imsi, mac);
}

namespace {
// The title and message are keys into the tables, looked up when the error is made; null tables
// mean the shared ones.
Error withTexts(Error error, const pn::StringsTables* strings, const char* title, const char* message) {
    const pn::StringsTables& tables = strings ? *strings : pn::StringsTables::shared();
    error.userInfo.insert(Error::kLocalizedDescriptionKey, tables.localizedString(QString::fromLatin1(title)));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, tables.localizedString(QString::fromLatin1(message)));
    return error;
}
}  // namespace

// Both codes tell the user the same: this network can't be used now.
Error NimbusSyncLogin::networkError() const {
    return withTexts(Error{KVNimbusErrorDomain, kNimbusNetworkErrorCode, {}}, strings_,
                     "harbourzone.network.error.title", "harbourzone.network.error.msg");
}

Error NimbusSyncLogin::noReplyError() const {
    return withTexts(Error{KVNimbusErrorDomain, kNimbusNoReplyErrorCode, {}}, strings_,
                     "harbourzone.network.error.title", "harbourzone.network.error.msg");
}

// Has texts of its own, unlike the two above, since here the hotspot isn't the partner's.
Error NimbusSyncLogin::notPartnerError() const {
    return withTexts(Error{KVNimbusErrorDomain, kNimbusNotPartnerErrorCode, {}}, strings_,
                     "harbourzone.not.partner.title", "harbourzone.not.partner.msg");
}

}  // namespace pn::hotspots
