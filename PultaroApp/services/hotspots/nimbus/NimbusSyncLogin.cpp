#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"

#include <QNetworkAccessManager>
#include <chrono>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::hotspots {

namespace {

std::optional<WisprBlock> loggedBlock(const QByteArray& body) {
    std::optional<WisprBlock> block = wisprBlockFromReply(QString::fromUtf8(body));
    if (block) LC_LOG_VERBOSE("WISPr block of the reply:\n%s", qUtf8Printable(block->textForLog()));
    return block;
}

const char* kindText(KVSyncRequestDelegate::Outcome::Kind kind) {
    using Kind = KVSyncRequestDelegate::Outcome::Kind;
    switch (kind) {
        case Kind::Data:
            return "answered";
        case Kind::Error:
            return "failed";
        case Kind::Redirect:
            return "redirected";
        case Kind::TimedOut:
            return "timed out";
    }
    return "?";
}

}  // namespace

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
        LC_LOG_INFO("imsi changed login out first");
        logoutForImsi(*stored, mac);
    }
    if (stopped()) return false;

    LC_LOG_INFO("Getting Harbourzone login url");
    const LoginNeed need = isLoggingNeeded();
    if (stopped()) return false;
    if (!need.needed) return true;
    if (!need.loginUrl) {
        LC_LOG_WARN("Missing login url ");
        return false;
    }
    if (imsi.isEmpty()) {
        LC_LOG_WARN("No IMSI to log into the hotspot with");
        return false;
    }

    LC_LOG_INFO("Sending Harbourzone login to %s", qUtf8Printable(urlForLog(*need.loginUrl)));
    std::optional<QUrl> registrationUrl;
    if (loginWith(imsi, mac, *need.loginUrl, &registrationUrl) == LoginOutcome::Accepted) {
        LC_LOG_INFO("Harbourzone Login Succesfull");
        defaults_.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi.toStdString());
        return true;
    }
    if (stopped()) return false;
    if (!registrationUrl) {
        LC_LOG_INFO("Missing Harbourzone register url ");
        registrationUrl = settings_.registrationUrl;
    }
    LC_LOG_INFO("Sending Harbourzone register to %s", qUtf8Printable(urlForLog(*registrationUrl)));
    if (!registerImsi(imsi, mac, *registrationUrl, error)) {
        LC_LOG_WARN(" Harbourzone register tfailed!!! ");
        return false;
    }
    LC_LOG_INFO("Harbourzone register Succesfull");
    if (stopped()) return false;
    // The registered pair is logged in only once the gateway takes it.
    std::optional<QUrl> ignored;
    if (loginWith(imsi, mac, *need.loginUrl, &ignored) != LoginOutcome::Accepted) {
        if (stopped()) return false;
        LC_LOG_WARN("Harbourzone login refused after the registration");
        if (error) *error = networkError();
        return false;
    }
    LC_LOG_INFO("Harbourzone Login Succesfull");
    defaults_.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi.toStdString());
    return true;
}

NimbusSyncLogin::LoginNeed NimbusSyncLogin::isLoggingNeeded() {
    const Outcome reply = fetch(settings_.landingPage, std::nullopt);
    if (!reply.isData() || reply.status != 200 || reply.data.isEmpty()) {
        LC_LOG_WARN("Failed loginpage request with code %d (%s%s%s)", reply.status, kindText(reply.kind),
                    reply.error.isEmpty() ? "" : ": ", qUtf8Printable(reply.error));
        return {true, std::nullopt};
    }
    const std::optional<WisprBlock> block = loggedBlock(reply.data);
    if (!block) {
        LC_LOG_INFO("No WISPr block on the landing page: no login needed");
        return {false, std::nullopt};
    }
    const std::optional<QString> loginUrl = block->field(kWisprLoginUrlField);
    if (!loginUrl) return {false, std::nullopt};
    if (const std::optional<QString> location = block->field(kWisprAccessLocationField);
        location && isPartnersPartnerLocation(*location)) {
        LC_LOG_INFO("Partner network detected !!! ");
        return {false, std::nullopt};
    }
    lastLoginUrl_ = *loginUrl;
    const std::optional<QUrl> url = webAddress(*loginUrl);
    if (!url) LC_LOG_WARN("The gateway's login address is not a web address");
    return {true, url};
}

NimbusSyncLogin::LoginOutcome NimbusSyncLogin::loginWith(const QString& imsi, const QString& mac,
                                                         const QUrl& loginUrl,
                                                         std::optional<QUrl>* registrationUrl) {
    const std::optional<QByteArray> form = encodePostParameters(loginForm(imsi, mac));
    if (!form) return LoginOutcome::Failed;
    const Outcome reply = fetch(loginUrl, form);
    if (!reply.isData() || reply.data.isEmpty()) {
        LC_LOG_WARN("Harbourzone login %s%s%s", kindText(reply.kind), reply.error.isEmpty() ? "" : ": ",
                    qUtf8Printable(reply.error));
        return LoginOutcome::Failed;
    }
    const std::optional<WisprBlock> block = loggedBlock(reply.data);
    if (!block) {
        LC_LOG_WARN("Harbourzone login reply without a WISPr block");
        return LoginOutcome::Failed;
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
    if (stopped()) return false;
    if (reply.isData() && !reply.data.isEmpty()) {
        LC_LOG_INFO("Registration answered %lld bytes", static_cast<long long>(reply.data.size()));
        LC_LOG_VERBOSE("Registration answer: %s",
                       qUtf8Printable(QString::fromUtf8(reply.data.left(200)).simplified()));
        if (reply.data == "00") return true;
        if (error) *error = networkError();
        return false;
    }
    LC_LOG_WARN("Harbourzone register %s%s%s", kindText(reply.kind), reply.error.isEmpty() ? "" : ": ",
                qUtf8Printable(reply.error));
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
    const std::optional<QByteArray> form = encodePostParameters(loginForm(imsi, mac));
    if (!form) return;
    LC_LOG_INFO("Logging %s off at %s", qUtf8Printable(imsiForLog(imsi)), qUtf8Printable(urlForLog(url)));
    const Outcome reply = fetch(url, form);
    if (reply.isData()) loggedBlock(reply.data);
}

namespace {
// Both codes tell the user the same: this network can't be used now.
Error withNetworkErrorTexts(Error error, const pn::StringsTables* strings) {
    const pn::StringsTables& tables = strings ? *strings : pn::StringsTables::shared();
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          tables.localizedString(QStringLiteral("harbourzone.network.error.title")));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          tables.localizedString(QStringLiteral("harbourzone.network.error.msg")));
    return error;
}
}  // namespace

Error NimbusSyncLogin::networkError() const {
    return withNetworkErrorTexts(Error{KVNimbusErrorDomain, kNimbusNetworkErrorCode, {}}, strings_);
}

Error NimbusSyncLogin::noReplyError() const {
    return withNetworkErrorTexts(Error{KVNimbusErrorDomain, kNimbusNoReplyErrorCode, {}}, strings_);
}

NimbusSyncLogin::Outcome NimbusSyncLogin::fetch(const QUrl& url, const std::optional<QByteArray>& formBody) {
    // A manager of this thread: one made elsewhere cannot be used here.
    QNetworkAccessManager network;
    QUrl address = url;
    std::optional<QByteArray> body = formBody;
    // One wait for the whole chain: a gateway redirecting slowly hop after
    // hop must not hold the worker a full wait per hop.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + settings_.requestTimeout;
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            LC_LOG_WARN("No answer from %s within %lld ms", qUtf8Printable(urlForLog(url)),
                        static_cast<long long>(settings_.requestTimeout.count()));
            Outcome timedOut;
            timedOut.kind = Outcome::Kind::TimedOut;
            return timedOut;
        }
        KVSyncRequestDelegate helper(network, left, settings_.maxReplyBytes, stop_);
        Outcome outcome = helper.sendSynchronousRequest(nimbusRequest(address, settings_, false, body),
                                                        body ? "POST" : "GET", body.value_or(QByteArray()));
        if (outcome.kind != Outcome::Kind::Redirect) return outcome;
        const std::optional<QUrl> next = webAddress(outcome.redirect.toString());
        if (redirects == kMaxNimbusRedirects)
            outcome.error = QStringLiteral("more than %1 redirects").arg(kMaxNimbusRedirects);
        else if (!next)
            outcome.error = QStringLiteral("a redirect to something other than a web page");
        else if (address.scheme() == QLatin1String("https") && next->scheme() != QLatin1String("https"))
            outcome.error = QStringLiteral("a redirect from a secure page to a plain one");
        if (!outcome.error.isEmpty()) {
            outcome.kind = Outcome::Kind::Error;
            return outcome;
        }
        // As browsers do, the page redirected to is fetched without the form.
        address = *next;
        body.reset();
    }
}

}  // namespace pn::hotspots
