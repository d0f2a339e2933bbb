// Connection attempts: one request, or an ordered list of requests tried one
// after another until one succeeds; the devices' callbacks, cancel, the
// Wi-Fi password retry, failure toasts and connection-log lines.

#include <algorithm>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

const QString kName = QStringLiteral("name");
const QString kTechnology = QStringLiteral("technology");

QString nameOf(const QVariantMap& request) { return request.value(kName).toString(); }
QString technologyOf(const QVariantMap& request) { return request.value(kTechnology).toString(); }

// The bytes come back by value, so constData() on them holds only until the end of the full
// expression; the log calls therefore use it inline.
QByteArray utf8(const QVariant& value) { return value.toString().toUtf8(); }

bool isWrongWiFiPassword(int code) {
    const auto& codes = KVNetworkManager::kWiFiWrongPasswordCodes;
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

// ---- Single attempt ----

int KVNetworkManager::connectToProfile(const QVariantMap& request, bool asFirstAttemp) {
    // A cancel meant for an attempt that ended without a callback must not
    // reach this one.
    isCancelConnectionProcess_ = false;
    // Only a first attempt starts the count anew. The retry from failSingleAttempt passes false,
    // so the prompts of one request add up until the limit stops them.
    if (asFirstAttemp) passwordRetryCount_ = 0;
    const QString technology = technologyOf(request);
    setConnectingTechnology(technology);
    QVariantMap attempt = request;
    // A WWAN request is started only while the profile manager knows a profile of its name; a
    // Wi-Fi request skips this check.
    if (technology == KVWWANTechnology && (profiles_ == nullptr || !profiles_->profileFromName(nameOf(request))))
        return 0;
    // The IMSI goes into the copy that the device gets and awaited_ keeps; the caller's request
    // stays unchanged. While the IMSI is unknown, a value the request already carries is left in
    // place.
    if (wwanModem_) {
        const QString imsi = wwanModem_->imsi();
        if (!imsi.isEmpty()) attempt.insert(QStringLiteral("imsi"), imsi);
    }
    if (technology == KVWIFITechnology) setConnecting(true);
    // A single attempt must leave no list behind: a non-empty orderedProfiles_ is how
    // deviceSmartConnectionFailed_NextProfile and endCancelledAttemptThatSucceeded recognise an
    // ordered attempt.
    orderedProfiles_.clear();
    orderNumber_ = 0;
    // From here a late callback of an earlier attempt finds nothing awaited and is ignored.
    awaited_.reset();

    logConnectionsStartConnectionInfo(attempt);
    const KVNetworkDevicePtr device = deviceOfRequest(request);
    // The answer 1 means under way with a callback to follow, 0 means declined, and other values
    // mean failed at once. A missing device counts as -1. The last argument is false here and true
    // for a request of an ordered list.
    const int result = device ? device->connectToProfile(attempt, this, false) : -1;
    if (result == 0) {
        setConnectingTechnology(QString());
        endAttempt();
        post(KVConnectionCanceledByUserNotification);
        return 0;
    }
    if (result == 1) {
        // The attempt is recorded only after the device returns, so a device must call back later:
        // a callback made from inside its connectToProfile would find awaited_ empty and be
        // ignored.
        awaited_ = AwaitedAttempt{attempt, device.get()};
        setActualProfile(nameOf(request));
        setConnecting(true);
        return 1;
    }
    // The caller learns of an immediate failure from the returned code; no toast is queued on this
    // path, unlike a failure that arrives by callback.
    setActualProfile(QString());
    setConnecting(false);
    return result;
}

void KVNetworkManager::deviceConnectionFailedToProfile(const QVariantMap& request, const std::optional<Error>& error) {
    if (!isAwaited(request)) {
        LC_LOG_WARN("A failure of '%s' that no attempt waits for is ignored", utf8(request.value(kName)).constData());
        return;
    }
    // This must come before failSingleAttempt, which may start a password retry that fills
    // awaited_ again; a reset afterwards would make the retry's callbacks be ignored.
    awaited_.reset();
    failSingleAttempt(request, error);
}

// Ends a single attempt in one of three ways: a cancel, a new try after a wrong Wi-Fi password, or
// a failure toast. It also serves a cancelled attempt that succeeded, with the cancel flag raised
// beforehand.
void KVNetworkManager::failSingleAttempt(const QVariantMap& request, const std::optional<Error>& error) {
    // The cancel is looked at first, so that a cancelled attempt neither shows a failure toast nor
    // asks for a password again.
    if (isCancelConnectionProcess_) {
        LC_LOG_CONNECTION("Connection canceled by the user ");
        isCancelConnectionProcess_ = false;
        setConnectingTechnology(QString());
        endAttempt();
        post(KVConnectionCanceledByUserNotification);
        return;
    }
    LC_LOG_CONNECTION("Connection failed");
    isCancelConnectionProcess_ = false;
    setConnectingTechnology(QString());
    setActualProfile(QString());
    setConnecting(false);

    const int code = error ? error->code : 0;
    // An absent security type counts as a secured network.
    const bool secured = !request.contains(QStringLiteral("securityType")) ||
                         request.value(QStringLiteral("securityType")).toInt() != 0;
    // The limit is inclusive: with a limit of 3, a count of 3 still retries and a count of 4 goes
    // on to the toast. The count grows in passwordForProfile, once per prompt, not here. A
    // securityType of 0 never retries.
    if (technologyOf(request) == KVWIFITechnology && isWrongWiFiPassword(code) &&
        passwordRetryCount_ <= kMaxPasswordRetries && secured) {
        const KVNetworkDevicePtr device = deviceOfRequest(request);
        if (auto* wifi = dynamic_cast<KVNetworkManagerWiFi*>(device.get())) {
            // The retry has to use the request returned here, not the failed one.
            const QVariantMap retry = wifi->removeWiFiPasswordForSSID(request);
            setConnectingTechnology(KVWIFITechnology);
            connectToProfile(retry, false);
            return;
        }
    }
    queueFailureToast(error, request);
    post(KVProfilesDefaultChanged);
}

// ---- Ordered attempt ----

int KVNetworkManager::connectToProfiles(const QVariantList& requests) {
    isCancelConnectionProcess_ = false;
    // Both resets come before the check for an empty list, so even an empty list makes callbacks
    // of an earlier attempt go unheeded.
    awaited_.reset();
    if (requests.isEmpty()) {
        LC_LOG_WARN("Profilelist ()");
        return -1;
    }
    orderedProfiles_.clear();
    QStringList names;
    for (const QVariant& request : requests) {
        orderedProfiles_.append(request.toMap());
        names << nameOf(orderedProfiles_.back());
    }
    orderNumber_ = 0;
    LC_LOG_VERBOSE("Profilelist (%s)", qUtf8Printable(names.join(QStringLiteral(", "))));
    // This reference points into orderedProfiles_, which tryOrderedRequests clears when the
    // attempt ends, so it may be read only before that call.
    const QVariantMap& first = orderedProfiles_.front();
    setConnectingTechnology(technologyOf(first));
    if (technologyOf(first) == KVWIFITechnology) setConnecting(true);
    return tryOrderedRequests(true);
}

// Starts at orderNumber_ and moves on until a device answers 1 or 0 or the list runs out. With
// three requests where the first fails at once and the second answers 1, it returns 1 with
// orderNumber_ at 1; if that one fails later, failOrderedRequest raises it to 2 and calls again
// with false.
int KVNetworkManager::tryOrderedRequests(bool first) {
    // A loop, not a recursion: a long list whose devices all fail at once
    // costs one pass.
    for (;;) {
        // The index must be in range: connectToProfiles sets it to 0 on a non-empty list, and each
        // increment is checked against the size before the next pass. A copy is taken, so the
        // request outlives a clearing of the list.
        const QVariantMap request = orderedProfiles_.at(orderNumber_);
        const QString technology = technologyOf(request);
        // connectToProfiles has already announced the technology of the first request, so only the
        // later ones are announced here.
        if (!first) {
            if (technology == KVWWANTechnology) setActualProfile(nameOf(request));
            setConnecting(true);
            setConnectingTechnology(technology);
            post(KVNextTryConnectionProcess, {{kName, nameOf(request)}});
        }
        logConnectionsStartConnectionInfo(request);
        const KVNetworkDevicePtr device = deviceOfRequest(request);
        const int result = device ? device->connectToProfile(request, this, true) : -1;
        if (result == 1) {
            awaited_ = AwaitedAttempt{request, device.get()};
            setConnecting(true);
            if (first && technology == KVWWANTechnology) setActualProfile(nameOf(request));
            return 1;
        }
        if (result == 0) {
            // The user declined at the device (its password prompt or warning).
            setConnectingTechnology(QString());
            // A refusal ends the whole list; the requests after this one are not tried.
            endAttempt();
            post(KVConnectionCanceledByUserNotification);
            return 0;
        }
        // Failed at once: no callback follows, so the list moves on here.
        LC_LOG_CONNECTION("Error conectando: %d-%s", result, "(null)");
        // The device gave only a number, so the toast is built without an error.
        queueFailureToast(std::nullopt, request);
        // With three requests, a failure at index 2 raises the number to 3 and ends the attempt.
        // The caller gets the code of the last request, and the notification is the same one a
        // cancel posts.
        if (++orderNumber_ >= orderedProfiles_.size()) {
            setConnectingTechnology(QString());
            endAttempt();
            post(KVConnectionCanceledByUserNotification);
            return result;
        }
        first = false;
    }
}

void KVNetworkManager::deviceSmartConnectionFailed_NextProfile(const QVariantMap& request,
                                                               const std::optional<Error>& error) {
    // The list must not be empty either: the failure of a single attempt belongs to
    // deviceConnectionFailedToProfile.
    if (!isAwaited(request) || orderedProfiles_.isEmpty()) {
        LC_LOG_WARN("A failure of '%s' that no attempt waits for is ignored", utf8(request.value(kName)).constData());
        return;
    }
    // Reset first, because failOrderedRequest may start the next request and fill awaited_ again.
    awaited_.reset();
    failOrderedRequest(request, error);
}

void KVNetworkManager::failOrderedRequest(const QVariantMap& request, const std::optional<Error>& error) {
    LC_LOG_CONNECTION("Error conectando: %d-%s", error ? error->code : 0,
                      error ? error->localizedDescription().toUtf8().constData() : "(null)");
    // A cancel drops the rest of the list instead of moving to the next request.
    if (isCancelConnectionProcess_) {
        isCancelConnectionProcess_ = false;
        setActualProfile(QString());
        setConnecting(false);
        post(KVConnectionCanceledByUserNotification);
        orderNumber_ = 0;
        orderedProfiles_.clear();
        return;
    }
    const KVNetworkDevicePtr device = deviceOfRequest(request);
    // This happens after any failure, not just a wrong password. The returned request is unused
    // because the list moves on; the WWAN device fails the cast and is skipped.
    if (auto* wifi = dynamic_cast<KVNetworkManagerWiFi*>(device.get())) wifi->removeWiFiPasswordForSSID(request);
    queueFailureToast(error, request);
    if (++orderNumber_ >= orderedProfiles_.size()) {
        setConnectingTechnology(QString());
        endAttempt();
        post(KVConnectionCanceledByUserNotification);
        return;
    }
    tryOrderedRequests(false);
}

// ---- Outcome ----

void KVNetworkManager::deviceConnectionSucceedToProfile(const QVariantMap& request) {
    if (!isAwaited(request)) {
        LC_LOG_WARN("A success of '%s' that no attempt waits for is ignored", utf8(request.value(kName)).constData());
        return;
    }
    // Only a modem attempt can carry this mark. A Wi-Fi success that arrives after a cancel is
    // therefore taken as a normal success below.
    if (awaited_->cancelled) {
        endCancelledAttemptThatSucceeded(request);
        return;
    }
    awaited_.reset();
    if (technologyOf(request) == KVWWANTechnology) {
        resetWiFiToExclusionWarningList();
        LC_LOG_CONNECTION("WWAN connection established");
    } else {
        LC_LOG_CONNECTION("WiFi connection established");
    }
    isCancelConnectionProcess_ = false;
    setConnecting(false);
    setConnectingTechnology(technologyOf(request));
    orderedProfiles_.clear();
    orderNumber_ = 0;
}

void KVNetworkManager::endCancelledAttemptThatSucceeded(const QVariantMap& request) {
    LC_LOG_WARN("The success of '%s', cancelled before, is not taken", utf8(request.value(kName)).constData());
    // The device and the kind of attempt are read before the reset and before the fail methods
    // clear the list. The awaited request is used because the one handed back may lack "device".
    const KVNetworkDevicePtr device = deviceOfRequest(awaited_->request);
    const bool ordered = !orderedProfiles_.isEmpty();
    awaited_.reset();
    // With the flag up, the fail method called below takes its cancel branch: it posts the cancel
    // notification, with no toast, retry or next request.
    isCancelConnectionProcess_ = true;
    // The user asked for no link: the one that came up anyway goes down.
    if (device) device->disconnect();
    if (ordered)
        failOrderedRequest(request, std::nullopt);
    else
        failSingleAttempt(request, std::nullopt);
}

// Technology is compared as well as name, so a Wi-Fi network and a WWAN profile that share a name
// are not mistaken for each other.
bool KVNetworkManager::isAwaited(const QVariantMap& request) const {
    // The modem hands back its own copy of the request, without "device".
    return awaited_ && nameOf(awaited_->request) == nameOf(request) &&
           technologyOf(awaited_->request) == technologyOf(request);
}

// Callers post their notification after this, so that listeners find no attempt awaited and no
// list left.
void KVNetworkManager::endAttempt() {
    awaited_.reset();
    setActualProfile(QString());
    setConnecting(false);
    orderNumber_ = 0;
    orderedProfiles_.clear();
}

// Only asks for the end: the list and awaited_ stay until the device's callback arrives, finds the
// flag and finishes the attempt. Flag and mark are set before disconnectStop so that a callback it
// brings about already sees them.
void KVNetworkManager::notifyCancelStartConnection() {
    isCancelConnectionProcess_ = true;
    // Only the modem is told to stop; its attempt's success can't be taken any more.
    if (awaited_ && awaited_->device == wwanDevicePointer()) awaited_->cancelled = true;
    if (wwanModem_) wwanModem_->disconnectStop();
    setConnecting(false);
    LC_LOG_CONNECTION("WWAN user cancel connection");
}

std::optional<QString> KVNetworkManager::passwordForProfile(const QVariantMap& request) {
    // Every prompt counts, even one that brings no password; failSingleAttempt compares this count
    // with its limit.
    ++passwordRetryCount_;
    std::optional<QString> password = delegate_ ? delegate_->passwordForProfile(request) : std::nullopt;
    // A profile asks at its next connect for a stored password it lost, and keeps the answer.
    if (password && profiles_ && technologyOf(request) == KVWWANTechnology)
        profiles_->passwordGivenAtConnect(nameOf(request), *password);
    return password;
}

void KVNetworkManager::queueFailureToast(const std::optional<Error>& error, const QVariantMap& request) {
    const platform::Notification toast = services_.toasts.errorNotificationForError(error, request);
    // Without coalescing, several failures in one list keep a toast each.
    services_.center.postSoon(toast.name, platform::senderOf(this), toast.userInfo,
                              platform::NotificationCenter::Coalescing::None);
}

// ---- Connection log ----

void KVNetworkManager::logConnectionsStartConnectionInfo(const QVariantMap& request) const {
    LC_LOG_CONNECTION("Connecting to '%s'", utf8(request.value(kName)).constData());
    const KVNetworkDevicePtr device = deviceOfRequest(request);
    // A request without a device is logged as Wi-Fi too.
    if (!device || device->technology() != KVWWANTechnology) {
        LC_LOG_CONNECTION("Type: WiFi");
        LC_LOG_CONNECTION("SSID: %s", utf8(request.value(kName)).constData());
        LC_LOG_CONNECTION("Establishing WiFi connection");
        LC_LOG_CONNECTION("Negotiating IP address...");
        return;
    }
    const auto value = [&request](const char* key) { return utf8(request.value(QString::fromLatin1(key))); };
    LC_LOG_CONNECTION("Type: WWAN");
    LC_LOG_CONNECTION("APN: '%s'", value("longAPN").constData());
    LC_LOG_CONNECTION("Username: '%s'", value("login").constData());
    // An absent key reads as 0, so the DNS servers are logged, possibly empty; an absent
    // "useProxy" below likewise reads as no proxy.
    if (request.value(QStringLiteral("automaticDNS")).toInt() == 1) {
        LC_LOG_CONNECTION("DNS assigned by the network");
    } else {
        LC_LOG_CONNECTION("Primary DNS: %s", value("primaryDNS").constData());
        LC_LOG_CONNECTION("Secondary DNS: %s", value("secondaryDNS").constData());
    }
    if (request.value(QStringLiteral("useProxy")).toInt() == 0) {
        LC_LOG_CONNECTION("No proxy");
    } else {
        LC_LOG_CONNECTION("Proxy: ftp=%s:%s;http=%s:%s;https=%s:%s;rtsp=%s:%s;socks=%s:%s;gopher=%s:%s",
                          value("ftpProxyAddress").constData(), value("ftpProxyPort").constData(),
                          value("httpProxyAddress").constData(), value("httpProxyPort").constData(),
                          value("httpsProxyAddress").constData(), value("httpsProxyPort").constData(),
                          value("rtspProxyAddress").constData(), value("rtspProxyPort").constData(),
                          value("socksProxyAddress").constData(), value("socksProxyPort").constData(),
                          value("gopherProxyAddress").constData(), value("gopherProxyPort").constData());
    }
    LC_LOG_CONNECTION("Used encrypted password: %d", request.value(pn::request::key(pn::request::kCypheredPasswordKey)).toInt());
}
