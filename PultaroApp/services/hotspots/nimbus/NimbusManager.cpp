/*
 * Carries the hotspot login through on the event loop, one request at a time, and publishes its
 * progress as a state number. loginWithImsi gets the first step from the rules; take carries a
 * step out through send and issue, and the reply or the time-out goes back to the rules for the
 * next one, until a step ends the login. These methods share the current reply, its buffer and two
 * timers, which resetConnection clears. The blocking login runs in a separate helper.
 */
#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "PultaroApp/foundation/network/FetchRules.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSyncLogin.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::hotspots {

namespace {
// Qt reads no further ahead than this, so a huge body never piles up in
// memory before the bound sees it.
constexpr qint64 kReplyReadAhead = 64 * 1024;
}  // namespace

// The argument is moved from, so the later members are built from services_, which must therefore
// be declared before them.
NimbusManager::NimbusManager(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      detector_(services_.center),
      sync_(std::make_unique<NimbusSyncLogin>(services_.settings, services_.defaults, services_.strings)) {
    detector_.setDelegate(this);
}

// The timers' tasks capture this object, so they are cancelled before it goes.
NimbusManager::~NimbusManager() {
    detector_.stop();
    resetConnection();
}

// Passed on to the blocking login too, so both ways of logging in judge hosts by the same list.
void NimbusManager::setPartnerHostSuffixes(const QStringList& suffixes) {
    services_.settings.partnerHostSuffixes = suffixes;
    sync_->setPartnerHostSuffixes(suffixes);
}

// A repeated state emits nothing, and the new value is stored first, so a slot that asks for the
// state gets the current one.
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

// Leaves the state, timers and reply of this object alone, so it emits no stateChanged.
bool NimbusManager::wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                                      const std::atomic<bool>* stop) {
    return sync_->login(imsi, mac, error, stop);
}

// Returns while the login is still going on: true says no more than that it has not failed yet,
// and the outcome comes through stateChanged. A login under way is dropped first, so its late
// reply or timer cannot reach the new rules.
bool NimbusManager::loginWithImsi(const QString& imsi, const QString& mac) {
    resetConnection();
    // A new login starts over without telling the delegate of state 10.
    state_ = kNimbusDetected;
    deviceImsi_ = imsi;
    wifiMac_ = passwordFromMac(mac);
    rules_.emplace(services_.settings.partnerHostSuffixes, std::nullopt);
    take(rules_->landing(services_.settings.landingPage));
    return state_ != kNimbusFailed;
}

// A step that sends returns early and keeps the connection's timers and reply. Any other step
// clears them before the final state is set, so a slot that starts a new login on stateChanged
// does not have it torn down afterwards.
void NimbusManager::take(const WisprStep& step) {
    LC_LOG_INFO("Harbourzone: %s", qUtf8Printable(step.note));
    lastLoginUrl_ = rules_->loginUrlText();
    if (step.logoffUrl)
        services_.defaults.set(kHarbourzoneLastLogoffUrlKey.toStdString(), step.logoffUrl->toString().toStdString());
    if (step.kind == WisprStep::Kind::Send) {
        const WisprRequest& request = step.request;
        // Announced before the request goes out; a request without startsWait runs within the
        // current wait and leaves the state as it is.
        if (request.startsWait && request.stage == WisprStage::Login) setState(kNimbusLoginSent);
        if (request.startsWait && request.stage == WisprStage::Registration) setState(kNimbusRegistering);
        if (send(request)) return;
        LC_LOG_WARN("Harbourzone login failed: the request could not be sent");
    }
    // A request that could not be sent arrives here as well, and its kind, Send, falls to the
    // default case below.
    resetConnection();
    switch (step.kind) {
        case WisprStep::Kind::LoggedIn:
            setState(kNimbusLoggedIn);
            break;
        case WisprStep::Kind::PartnersPartner:
            setState(kNimbusPartnersPartner);
            break;
        default:
            // Here a landing page that asks for no login is a failure too.
            setState(kNimbusFailed);
            break;
    }
}

// Replaces whatever was running or delayed. False means that the form could not be encoded or no
// reply was made, and take then ends the login.
bool NimbusManager::send(const WisprRequest& request) {
    dropReply();
    if (delayed_ != 0) services_.scheduler.cancel(delayed_);
    delayed_ = 0;
    std::optional<QByteArray> form;
    if (request.postsForm) {
        form = encodePostParameters(formOf(request, deviceImsi_, wifiMac_));
        if (!form) return false;
    }
    // The wait starts before the delay, which therefore counts against it: with a time-out of 40 s
    // and a delay of 10 s, 30 s remain for the answer.
    if (request.startsWait) restartWait();
    if (request.delay <= std::chrono::seconds::zero()) return issue(request, form);
    // Request and form are copied into the task, as this call has returned when it runs. A failure
    // can no longer be returned by then, so the task sets the failed state itself.
    delayed_ = services_.scheduler.after(request.delay, [this, request, form] {
        delayed_ = 0;
        if (issue(request, form)) return;
        resetConnection();
        setState(kNimbusFailed);
    });
    return true;
}

bool NimbusManager::issue(const WisprRequest& request, const std::optional<QByteArray>& form) {
    const QNetworkRequest networkRequest = nimbusRequest(request.url, services_.settings, form);
    QNetworkReply* reply = form ? services_.network.post(networkRequest, *form) : services_.network.get(networkRequest);
    if (!reply) return false;
    reply->setReadBufferSize(kReplyReadAhead);
    LC_LOG_INFO("Launching url %s", qUtf8Printable(urlForLog(request.url)));
    reply_ = reply;
    receivedData_.clear();
    tooLarge_ = false;
    // Comparing with reply_ keeps a signal of a replaced reply away from the buffer of the current
    // one.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == reply_) replyArrived();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) replyFinished();
    });
    return true;
}

// Requests without startsWait share the deadline set here. It is kept beside the timer so that
// timeLeft can work out the rest.
void NimbusManager::restartWait() {
    if (wait_ != 0) services_.scheduler.cancel(wait_);
    waitEnds_ = services_.scheduler.clock().monotonicNow() + services_.settings.requestTimeout;
    wait_ = services_.scheduler.after(services_.settings.requestTimeout, [this] {
        // Cleared first, because the next step may start a new wait and must not cancel a timer
        // that has already fired.
        wait_ = 0;
        waitEnded();
    });
}

// Hands the rules an unanswered reply, so a time-out takes the same path as a network failure. The
// address is read before dropReply clears reply_.
void NimbusManager::waitEnded() {
    const QString address = reply_ ? urlForLog(reply_->url()) : QString();
    dropReply();
    if (delayed_ != 0) services_.scheduler.cancel(delayed_);
    delayed_ = 0;
    WisprReply none;
    none.error = QStringLiteral("no answer within %1 s").arg(services_.settings.requestTimeout.count() / 1000);
    LC_LOG_WARN("Connection failed! Error - %s %s", qUtf8Printable(none.error), qUtf8Printable(address));
    take(rules_->next(none, std::chrono::milliseconds::zero()));
}

// Turns negative once the deadline has passed.
std::chrono::milliseconds NimbusManager::timeLeft() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(waitEnds_ -
                                                                 services_.scheduler.clock().monotonicNow());
}

void NimbusManager::resetConnection() {
    for (platform::TimerId* timer : {&wait_, &delayed_}) {
        if (*timer != 0) services_.scheduler.cancel(*timer);
        *timer = 0;
    }
    dropReply();
}

void NimbusManager::dropReply() {
    receivedData_.clear();
    if (QNetworkReply* reply = reply_) {
        // Cleared and disconnected before abort(), which emits finished and would otherwise lead
        // back into replyFinished. Deletion waits for the event loop, as this can run inside one
        // of the reply's own signals.
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void NimbusManager::replyArrived() {
    QNetworkReply* reply = reply_;
    if (receivedData_.size() + reply->bytesAvailable() > services_.settings.maxReplyBytes) {
        // Set before abort(), since replyFinished reads the flag to tell this end from a network
        // failure.
        tooLarge_ = true;
        reply->abort();
        return;
    }
    receivedData_ += reply->readAll();
}

void NimbusManager::replyFinished() {
    QNetworkReply* reply = reply_;
    // Takes the bytes still buffered at the end; they can pass the bound too, so tooLarge_ is
    // tested again below.
    if (!tooLarge_) replyArrived();
    const QNetworkReply::NetworkError networkError = reply->error();
    WisprReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = std::move(receivedData_);
    answer.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QString address = urlForLog(reply->url());
    // Tested first because the abort leaves a network error on the reply, which would hide the
    // real reason.
    if (tooLarge_) {
        answer.error = QStringLiteral("a reply larger than %1 bytes").arg(services_.settings.maxReplyBytes);
    } else if (networkError != QNetworkReply::NoError && !pn::net::isStatusOnlyError(networkError)) {
        answer.error = pn::net::loggableError(*reply);
    } else {
        // An error status still carries the gateway's page.
        answer.kind = answer.location.isEmpty() ? WisprReply::Kind::Answered : WisprReply::Kind::Redirected;
    }
    // Done before the rules are asked: take may issue the next request, whose reply must not be
    // dropped here.
    dropReply();
    if (answer.kind == WisprReply::Kind::NotAnswered)
        LC_LOG_WARN("Connection failed! Error - %s %s", qUtf8Printable(answer.error), qUtf8Printable(address));
    else
        LC_LOG_VERBOSE("Response: HTTP %d, %lld bytes from %s", answer.status,
                       static_cast<long long>(answer.body.size()), qUtf8Printable(address));
    take(rules_->next(answer, timeLeft()));
}

}  // namespace pn::hotspots
