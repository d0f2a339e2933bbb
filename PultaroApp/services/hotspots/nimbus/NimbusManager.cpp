#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"
#include "PultaroApp/services/hotspots/nimbus/WisprBlock.h"
#include "logcore/LCLogMacros.h"

namespace pn::hotspots {

namespace {
// Qt reads no further ahead than this, so a huge body never piles up in
// memory before the bound sees it.
constexpr qint64 kReplyReadAhead = 64 * 1024;
}  // namespace

NimbusManager::NimbusManager(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      detector_(services_.center),
      sync_(std::make_unique<NimbusSyncLogin>(services_.settings, services_.defaults, services_.strings)) {
    detector_.setDelegate(this);
}

NimbusManager::~NimbusManager() {
    detector_.stop();
    resetConnection();
}

void NimbusManager::setPartnerHostSuffixes(const QStringList& suffixes) {
    services_.settings.partnerHostSuffixes = suffixes;
    sync_->setPartnerHostSuffixes(suffixes);
}

void NimbusManager::setState(int state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged(state);
}

void NimbusManager::wifiNetworkChangend(const KVWifiInfo& info) {
    wifiNetworkChanged(info.enabled(), info.ssid().value_or(QString()));
}

void NimbusManager::wifiNetworkChanged(bool enabled, const QString& ssid) {
    if (enabled && supportsSSID(ssid)) {
        LC_LOG_INFO("Harbourzone  Detected");
        setState(kNimbusDetected);
    } else {
        setState(kNimbusNotSeen);
    }
}

bool NimbusManager::wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                                      const std::atomic<bool>* stop) {
    return sync_->login(imsi, mac, error, stop);
}

bool NimbusManager::loginWithImsi(const QString& imsi, const QString& mac) {
    // A new login starts over without telling the delegate of state 10.
    state_ = kNimbusDetected;
    deviceImsi_ = imsi;
    wifiMac_ = passwordFromMac(mac);
    loginAttempts_ = 0;
    if (!startRequest(services_.settings.landingPage, std::nullopt)) {
        setState(kNimbusFailed);
        return false;
    }
    return true;
}

// One wait covers the request and the redirects it is sent on.
bool NimbusManager::startRequest(const QUrl& url, const std::optional<QByteArray>& formBody) {
    resetConnection();
    if (!url.isValid() || url.isEmpty()) return false;
    formChain_ = formBody.has_value();
    formBody_ = formBody;
    formRedirects_ = 0;
    if (!sendRequest(url, formBody)) return false;
    timeout_ = services_.scheduler.after(services_.settings.requestTimeout, [this] {
        timeout_ = 0;
        if (!reply_) return;
        timedOut_ = true;
        reply_->abort();
    });
    return true;
}

bool NimbusManager::sendRequest(const QUrl& url, const std::optional<QByteArray>& formBody) {
    // The login and the registration carry the IMSI and the MAC: their
    // redirects are not left to the network manager, which drops a
    // redirect's body, where a gateway may have answered the login.
    const QNetworkRequest request = nimbusRequest(url, services_.settings, !formChain_, formBody);
    QNetworkReply* reply =
        formBody ? services_.network.post(request, *formBody) : services_.network.get(request);
    if (!reply) return false;
    reply->setReadBufferSize(kReplyReadAhead);
    LC_LOG_INFO("Launching url %s", qUtf8Printable(urlForLog(url)));
    reply_ = reply;
    receivedData_.clear();
    timedOut_ = false;
    tooLarge_ = false;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_) replyArrived();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) replyFinished();
    });
    return true;
}

// Each hop of a form's redirects must stay on the partner's https hosts, as
// on the background road, or it is not taken.
void NimbusManager::followFormRedirect(const QUrl& next, int status) {
    if (++formRedirects_ > kMaxNimbusRedirects) {
        resetConnection();
        return fail("the form's redirects do not end");
    }
    if (!isPartnerAddress(next, services_.settings.partnerHostSuffixes)) {
        LC_LOG_WARN("Harbourzone: a redirect off the partner's hosts (to %s) is not followed",
                    qUtf8Printable(urlForLog(next)));
        resetConnection();
        return setState(kNimbusFailed);
    }
    if (!redirectKeepsForm(status)) formBody_.reset();
    if (!sendRequest(next, formBody_)) {
        resetConnection();
        fail("the redirect could not be followed");
    }
}

void NimbusManager::resetConnection() {
    if (timeout_ != 0) services_.scheduler.cancel(timeout_);
    timeout_ = 0;
    dropReply();
}

void NimbusManager::dropReply() {
    receivedData_.clear();
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void NimbusManager::fail(const char* reason) {
    LC_LOG_WARN("Harbourzone login failed: %s", reason);
    setState(kNimbusFailed);
}

void NimbusManager::replyArrived() {
    QNetworkReply* reply = reply_;
    if (receivedData_.size() + reply->bytesAvailable() > services_.settings.maxReplyBytes) {
        tooLarge_ = true;
        reply->abort();
        return;
    }
    receivedData_ += reply->readAll();
}

void NimbusManager::replyFinished() {
    QNetworkReply* reply = reply_;
    if (!tooLarge_ && !timedOut_ && reply->error() == QNetworkReply::NoError) replyArrived();
    const QByteArray data = std::move(receivedData_);
    const bool timedOut = timedOut_;
    const bool tooLarge = tooLarge_;
    const QNetworkReply::NetworkError networkError = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool answered = !status.isNull();
    const QUrl redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl url = reply->url();
    const QString errorText = reply->errorString();
    const QString address = urlForLog(url);
    dropReply();

    // A gateway may answer a login in the body of a redirect that sends the
    // browser on (to the user's start page, or a page of its own): that
    // answer counts, and only a redirect without one is followed.
    if (formChain_ && !timedOut && !tooLarge && networkError == QNetworkReply::NoError && !redirect.isEmpty() &&
        !isAnswerInRedirect(QString::fromUtf8(data))) {
        followFormRedirect(url.resolved(redirect), status.toInt());
        return;
    }
    resetConnection();

    if (timedOut) {
        LC_LOG_WARN("Connection failed! Error - no answer within %lld s %s",
                    static_cast<long long>(services_.settings.requestTimeout.count() / 1000),
                    qUtf8Printable(address));
        setState(kNimbusFailed);
        return;
    }
    if (tooLarge) {
        LC_LOG_WARN("Connection failed! Error - reply larger than %lld bytes %s",
                    static_cast<long long>(services_.settings.maxReplyBytes), qUtf8Printable(address));
        setState(kNimbusFailed);
        return;
    }
    // An error status still carries the gateway's page; only a request that
    // got no answer (network, certificate, redirect loop) fails here.
    if (networkError != QNetworkReply::NoError &&
        (!answered || networkError == QNetworkReply::TooManyRedirectsError ||
         networkError == QNetworkReply::InsecureRedirectError)) {
        LC_LOG_WARN("Connection failed! Error - %s %s", qUtf8Printable(errorText), qUtf8Printable(address));
        setState(kNimbusFailed);
        return;
    }
    const QString text = QString::fromUtf8(data);
    LC_LOG_VERBOSE("Response: %lld bytes from %s", static_cast<long long>(data.size()),
                   qUtf8Printable(address));
    switch (state_) {
        case kNimbusDetected:
            handleDetected(text);
            break;
        case kNimbusLoginSent:
            handleUnlogged(text);
            break;
        case kNimbusRegistering:
            handleUnregistered(text);
            break;
        default:
            break;
    }
}

bool NimbusManager::startLoginRequest(const QString& loginUrl) {
    const std::optional<QUrl> url = webAddress(loginUrl);
    const std::optional<QByteArray> form = encodePostParameters(loginForm(deviceImsi_, wifiMac_));
    if (!url || !form) return false;
    if (!isPartnerAddress(*url, services_.settings.partnerHostSuffixes)) {
        LC_LOG_WARN("Harbourzone: not the partner's hotspot (login at %s)", qUtf8Printable(urlForLog(*url)));
        return false;
    }
    return startRequest(*url, form);
}

void NimbusManager::handleDetected(const QString& reply) {
    const std::optional<WisprBlock> block = wisprBlockFromReply(reply);
    if (!block) return fail("the landing page holds no WISPr block");
    LC_LOG_VERBOSE("WISPr block of the landing page:\n%s", qUtf8Printable(block->textForLog()));
    if (const std::optional<QString> location = block->field(kWisprAccessLocationField);
        location && isPartnersPartnerLocation(*location)) {
        setState(kNimbusPartnersPartner);
        return;
    }
    const std::optional<QString> loginUrl = block->field(kWisprLoginUrlField);
    if (!loginUrl) return fail("the landing page names no login address");
    lastLoginUrl_ = *loginUrl;
    setState(kNimbusLoginSent);
    if (!startLoginRequest(*loginUrl)) fail("the login could not be sent");
}

void NimbusManager::handleUnlogged(const QString& reply) {
    const std::optional<WisprBlock> block = wisprBlockFromReply(reply);
    if (!block) return fail("the login reply holds no WISPr block");
    LC_LOG_VERBOSE("WISPr block of the login reply:\n%s", qUtf8Printable(block->textForLog()));
    if (block->responseCode() == kWisprLoginSucceeded) {
        setState(kNimbusLoggedIn);
        return;
    }
    // A pair refused again after its registration is not logged in.
    if (loginAttempts_++ > 0) return fail("the login was refused after the registration");
    const std::optional<QString> message = block->field(kWisprReplyMessageField);
    const std::optional<QUrl> registrationUrl = message ? webAddress(*message) : std::nullopt;
    if (!registrationUrl) return fail("the refused login names no registration address");
    if (!isPartnerAddress(*registrationUrl, services_.settings.partnerHostSuffixes))
        return fail("not the partner's hotspot: the registration address is not the partner's");
    setState(kNimbusRegistering);
    const std::optional<QByteArray> form = encodePostParameters(registrationForm(deviceImsi_, wifiMac_));
    if (!form || !startRequest(*registrationUrl, form)) fail("the registration could not be sent");
}

void NimbusManager::handleUnregistered(const QString& reply) {
    if (reply != QLatin1String("00")) return fail("the registration was refused");
    setState(kNimbusLoginSent);
    if (!startLoginRequest(lastLoginUrl_)) fail("the login could not be sent");
}

}  // namespace pn::hotspots
