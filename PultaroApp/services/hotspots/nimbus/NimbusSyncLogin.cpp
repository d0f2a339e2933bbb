#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTimer>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::hotspots {

namespace {

// A gateway still deciding after this many answers is not going to.
constexpr int kMaxResultPolls = 10;
// How often a wait for the results looks at the stop flag.
constexpr std::chrono::milliseconds kStopPollInterval{50};

std::optional<WisprBlock> loggedBlock(const QByteArray& body) {
    std::optional<WisprBlock> block = wisprBlockFromReply(QString::fromUtf8(body));
    if (block) LC_LOG_VERBOSE("WISPr block of the reply:\n%s", qUtf8Printable(block->textForLog()));
    return block;
}

// A reply that carries the gateway's word: an answer, or a redirect with
// the block in its body (fetch returns no other redirect).
bool isGatewayReply(const KVSyncRequestDelegate::Outcome& reply) {
    return reply.isData() || reply.kind == KVSyncRequestDelegate::Outcome::Kind::Redirect;
}

QString kindText(KVSyncRequestDelegate::Outcome::Kind kind) {
    using Kind = KVSyncRequestDelegate::Outcome::Kind;
    switch (kind) {
        case Kind::Data:
            return QStringLiteral("answered");
        case Kind::Error:
            return QStringLiteral("failed");
        case Kind::Redirect:
            return QStringLiteral("redirected");
        case Kind::TimedOut:
            return QStringLiteral("timed out");
    }
    return QStringLiteral("?");
}

QString outcomeText(const KVSyncRequestDelegate::Outcome& outcome) {
    QString text = kindText(outcome.kind);
    if (outcome.status != 0) text += QStringLiteral(" (HTTP %1)").arg(outcome.status);
    if (!outcome.error.isEmpty()) text += QStringLiteral(": ") + outcome.error;
    return text;
}

}  // namespace

void NimbusSyncLogin::setPartnerHostSuffixes(const QStringList& suffixes) {
    const std::lock_guard lock(suffixesMutex_);
    settings_.partnerHostSuffixes = suffixes;
}

void NimbusSyncLogin::step(const QString& text) {
    LC_LOG_INFO("Harbourzone: %s", qUtf8Printable(text));
    if (stepReport_) stepReport_(text);
}

bool NimbusSyncLogin::isPartner(const QUrl& url) {
    QStringList suffixes;
    {
        const std::lock_guard lock(suffixesMutex_);
        suffixes = settings_.partnerHostSuffixes;
    }
    if (isPartnerAddress(url, suffixes)) return true;
    step(QStringLiteral("not the partner's hotspot: %1 is not an https address of the partner").arg(urlForLog(url)));
    return false;
}

bool NimbusSyncLogin::login(const std::optional<QString>& imsiArgument, const QString& mac, Error* error,
                            const std::atomic<bool>* stop) {
    stop_ = stop;
    const std::optional<std::string> storedText =
        defaults_.string(kHarbourzoneLastDeviceImsiKey.toStdString());
    const std::optional<QString> stored = storedText && !storedText->empty()
                                              ? std::optional(QString::fromStdString(*storedText))
                                              : std::nullopt;
    const QString imsi = imsiArgument.value_or(stored.value_or(QString()));
    if (stored && *stored != imsi) {
        step(QStringLiteral("the SIM changed: logging the earlier one off"));
        logoutForImsi(*stored, mac);
    }
    if (stopped()) return false;

    step(QStringLiteral("fetching the landing page %1").arg(urlForLog(settings_.landingPage)));
    const LoginNeed need = isLoggingNeeded();
    if (stopped()) return false;
    if (!need.needed) return true;
    if (!need.loginUrl) {
        step(QStringLiteral("no login address: not logged in"));
        return false;
    }
    if (imsi.isEmpty()) {
        step(QStringLiteral("no IMSI to log in with"));
        return false;
    }
    if (!isPartner(*need.loginUrl)) {
        if (error) *error = notPartnerError();
        return false;
    }

    step(QStringLiteral("logging in at %1").arg(urlForLog(*need.loginUrl)));
    std::optional<QUrl> registrationUrl;
    switch (loginWith(imsi, mac, *need.loginUrl, &registrationUrl)) {
        case LoginOutcome::Accepted:
            step(QStringLiteral("logged in"));
            defaults_.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi.toStdString());
            return true;
        case LoginOutcome::NotPartner:
            if (error) *error = notPartnerError();
            return false;
        case LoginOutcome::Failed:
            step(QStringLiteral("the login did not complete: not logged in"));
            return false;
        case LoginOutcome::Refused:
            break;
    }
    if (stopped()) return false;
    if (!registrationUrl) {
        step(QStringLiteral("the refusal names no registration address: using the built-in one"));
        registrationUrl = settings_.registrationUrl;
    }
    if (!isPartner(*registrationUrl)) {
        if (error) *error = notPartnerError();
        return false;
    }
    step(QStringLiteral("login refused: registering at %1").arg(urlForLog(*registrationUrl)));
    if (!registerImsi(imsi, mac, *registrationUrl, error)) {
        step(QStringLiteral("the registration failed"));
        return false;
    }
    step(QStringLiteral("registered: logging in again"));
    if (stopped()) return false;
    // The registered pair is logged in only once the gateway takes it.
    std::optional<QUrl> ignored;
    const LoginOutcome again = loginWith(imsi, mac, *need.loginUrl, &ignored);
    if (again != LoginOutcome::Accepted) {
        if (stopped()) return false;
        step(QStringLiteral("the login was refused after the registration"));
        if (error) *error = again == LoginOutcome::NotPartner ? notPartnerError() : networkError();
        return false;
    }
    step(QStringLiteral("logged in"));
    defaults_.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi.toStdString());
    return true;
}

NimbusSyncLogin::LoginNeed NimbusSyncLogin::isLoggingNeeded() {
    const Outcome reply = fetch(settings_.landingPage, std::nullopt, true);
    step(QStringLiteral("landing page %1").arg(outcomeText(reply)));
    // The block may come with the redirect itself, where WISPr 1.0 puts it.
    const bool page = reply.kind == Outcome::Kind::Redirect || (reply.isData() && reply.status == 200);
    if (!page || reply.data.isEmpty()) return {true, std::nullopt};
    const std::optional<WisprBlock> block = loggedBlock(reply.data);
    if (!block) {
        step(QStringLiteral("no WISPr block on the landing page: no login needed"));
        return {false, std::nullopt};
    }
    const std::optional<QString> loginUrl = block->field(kWisprLoginUrlField);
    if (!loginUrl) {
        step(QStringLiteral("the WISPr block names no login address: no login needed"));
        return {false, std::nullopt};
    }
    if (const std::optional<QString> location = block->field(kWisprAccessLocationField);
        location && isPartnersPartnerLocation(*location)) {
        step(QStringLiteral("a partner's partner location: no login here"));
        return {false, std::nullopt};
    }
    lastLoginUrl_ = *loginUrl;
    const std::optional<QUrl> url = webAddress(*loginUrl);
    if (!url) step(QStringLiteral("the gateway's login address is not a web address"));
    return {true, url};
}

NimbusSyncLogin::LoginOutcome NimbusSyncLogin::loginWith(const QString& imsi, const QString& mac,
                                                         const QUrl& loginUrl,
                                                         std::optional<QUrl>* registrationUrl) {
    const std::optional<QByteArray> form = encodePostParameters(loginForm(imsi, mac));
    if (!form) return LoginOutcome::Failed;
    // The login's wait covers asking again while the gateway decides.
    const Clock::time_point deadline = Clock::now() + settings_.requestTimeout;
    formSentAway_ = false;
    const Outcome reply = fetch(loginUrl, form);
    step(QStringLiteral("login %1").arg(outcomeText(reply)));
    if (formSentAway_) return LoginOutcome::NotPartner;
    if (!isGatewayReply(reply) || reply.data.isEmpty()) return LoginOutcome::Failed;
    std::optional<WisprBlock> block = loggedBlock(reply.data);
    if (!block) {
        step(QStringLiteral("the login reply holds no WISPr block"));
        return LoginOutcome::Failed;
    }
    if (block->responseCode() == kWisprAuthenticationPending) {
        WisprBlock answer;
        if (const std::optional<LoginOutcome> undecided = pendingLogin(*block, deadline, &answer)) return *undecided;
        block = answer;
    }
    if (const std::optional<QString> logoff = block->field(kWisprLogoffUrlField)) {
        if (const std::optional<QUrl> url = webAddress(*logoff))
            defaults_.set(kHarbourzoneLastLogoffUrlKey.toStdString(), url->toString().toStdString());
    }
    if (block->responseCode() == kWisprLoginSucceeded) return LoginOutcome::Accepted;
    if (const std::optional<QString> message = block->field(kWisprReplyMessageField))
        *registrationUrl = webAddress(*message);
    return LoginOutcome::Refused;
}

// The gateway is deciding: its results address answers after the delay it
// names, perhaps with another delay; all within the login's wait.
std::optional<NimbusSyncLogin::LoginOutcome> NimbusSyncLogin::pendingLogin(const WisprBlock& first,
                                                                           Clock::time_point deadline,
                                                                           WisprBlock* answer) {
    WisprBlock pending = first;
    for (int poll = 0; poll < kMaxResultPolls; ++poll) {
        const std::optional<QString> resultsText = pending.field(kWisprLoginResultsUrlField);
        const std::optional<QUrl> resultsUrl = resultsText ? webAddress(*resultsText) : std::nullopt;
        if (!resultsUrl) {
            step(QStringLiteral("the login is pending but names no results address"));
            return LoginOutcome::Failed;
        }
        if (!isPartner(*resultsUrl)) return LoginOutcome::NotPartner;
        bool numeric = false;
        const int delay = pending.field(kWisprDelayField).value_or(QStringLiteral("0")).trimmed().toInt(&numeric);
        const auto wait = std::chrono::seconds(numeric && delay > 0 ? delay : 0);
        if (Clock::now() + wait >= deadline) {
            step(QStringLiteral("the login's results would come after its wait: not logged in"));
            return LoginOutcome::Failed;
        }
        step(QStringLiteral("the login is pending: asking %1 in %2 s")
                 .arg(urlForLog(*resultsUrl))
                 .arg(wait.count()));
        if (!waitUntil(Clock::now() + wait)) return LoginOutcome::Failed;
        const Outcome reply = fetch(*resultsUrl, std::nullopt, false, deadline);
        step(QStringLiteral("login results %1").arg(outcomeText(reply)));
        if (!isGatewayReply(reply)) return LoginOutcome::Failed;
        const std::optional<WisprBlock> block = loggedBlock(reply.data);
        if (!block) return LoginOutcome::Failed;
        if (block->responseCode() != kWisprAuthenticationPending) {
            *answer = *block;
            return std::nullopt;
        }
        pending = *block;
    }
    step(QStringLiteral("the gateway is still deciding: not logged in"));
    return LoginOutcome::Failed;
}

// Waits on this thread without blocking its events; false when stopped.
bool NimbusSyncLogin::waitUntil(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return !stopped();
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (stopped()) loop.quit();
    });
    end.start(left);
    if (stop_) stopPoll.start(kStopPollInterval);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !stopped();
}

bool NimbusSyncLogin::registerImsi(const QString& imsi, const QString& mac, const QUrl& registrationUrl,
                                   Error* error) {
    const std::optional<QByteArray> form = encodePostParameters(registrationForm(imsi, mac));
    if (!form) return false;
    // The helper stops at a redirect: the page the service wants shown is
    // handed to the caller, not followed here.
    QNetworkAccessManager network;
    KVSyncRequestDelegate helper(network, settings_.registrationTimeout, settings_.maxReplyBytes, stop_);
    const Outcome reply =
        helper.sendSynchronousRequest(nimbusRequest(registrationUrl, settings_, false, form), "POST", *form);
    step(QStringLiteral("registration %1").arg(outcomeText(reply)));
    if (stopped()) return false;
    if (reply.isData() && !reply.data.isEmpty()) {
        LC_LOG_VERBOSE("Registration answer: %s",
                       qUtf8Printable(QString::fromUtf8(reply.data.left(200)).simplified()));
        if (reply.data == "00") return true;
        if (error) *error = networkError();
        return false;
    }
    if (error) {
        *error = noReplyError();
        if (reply.kind == Outcome::Kind::Redirect)
            error->userInfo.insert(KVNimbusRedirectKey, reply.redirect.toString());
    }
    return false;
}

void NimbusSyncLogin::logoutForImsi(const QString& imsi, const QString& mac) {
    const std::optional<std::string> stored = defaults_.string(kHarbourzoneLastLogoffUrlKey.toStdString());
    const QUrl url = (stored ? webAddress(QString::fromStdString(*stored)) : std::nullopt)
                         .value_or(settings_.defaultLogoffUrl);
    if (!isPartner(url)) return;
    const std::optional<QByteArray> form = encodePostParameters(loginForm(imsi, mac));
    if (!form) return;
    LC_LOG_INFO("Logging %s off at %s", qUtf8Printable(imsiForLog(imsi)), qUtf8Printable(urlForLog(url)));
    const Outcome reply = fetch(url, form);
    step(QStringLiteral("log-off %1").arg(outcomeText(reply)));
    if (isGatewayReply(reply)) loggedBlock(reply.data);
}

namespace {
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

Error NimbusSyncLogin::notPartnerError() const {
    return withTexts(Error{KVNimbusErrorDomain, kNimbusNotPartnerErrorCode, {}}, strings_,
                     "harbourzone.not.partner.title", "harbourzone.not.partner.msg");
}

NimbusSyncLogin::Outcome NimbusSyncLogin::fetch(const QUrl& url, const std::optional<QByteArray>& formBody,
                                                bool landing, std::optional<Clock::time_point> until) {
    // A manager of this thread: one made elsewhere cannot be used here.
    QNetworkAccessManager network;
    QUrl address = url;
    std::optional<QByteArray> body = formBody;
    // One wait for the whole chain: a gateway redirecting slowly hop after
    // hop must not hold the worker a full wait per hop.
    const Clock::time_point deadline = until.value_or(Clock::now() + settings_.requestTimeout);
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            LC_LOG_WARN("No answer from %s within its wait", qUtf8Printable(urlForLog(url)));
            Outcome timedOut;
            timedOut.kind = Outcome::Kind::TimedOut;
            return timedOut;
        }
        KVSyncRequestDelegate helper(network, left, settings_.maxReplyBytes, stop_);
        // The landing page, and the way to the portal, are plain by nature.
        helper.setPlainHttpAllowed(landing);
        Outcome outcome = helper.sendSynchronousRequest(nimbusRequest(address, settings_, false, body),
                                                        body ? "POST" : "GET", body.value_or(QByteArray()));
        if (outcome.kind != Outcome::Kind::Redirect) return outcome;
        // The block is read before the redirect is followed or refused.
        if (landing ? wisprBlockFromReply(QString::fromUtf8(outcome.data)).has_value()
                    : isAnswerInRedirect(QString::fromUtf8(outcome.data)))
            return outcome;
        const std::optional<QUrl> next = webAddress(outcome.redirect.toString());
        const bool keepForm = body && redirectKeepsForm(outcome.status);
        if (redirects == kMaxNimbusRedirects)
            outcome.error = QStringLiteral("more than %1 redirects").arg(kMaxNimbusRedirects);
        else if (!next)
            outcome.error = QStringLiteral("a redirect to something other than a web page");
        else if (address.scheme() == QLatin1String("https") && next->scheme() != QLatin1String("https"))
            outcome.error = QStringLiteral("a redirect from a secure page to a plain one");
        else if (keepForm && !isPartner(*next)) {
            outcome.error = QStringLiteral("a redirect of the form away from the partner's hosts");
            formSentAway_ = true;
        }
        if (!outcome.error.isEmpty()) {
            outcome.kind = Outcome::Kind::Error;
            return outcome;
        }
        address = *next;
        if (!keepForm) body.reset();
    }
}

}  // namespace pn::hotspots
