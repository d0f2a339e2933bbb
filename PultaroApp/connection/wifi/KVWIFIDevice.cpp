/*
 * Drives one Wi-Fi interface: backend calls here run as tasks on worker_, and their results come
 * back through toMain to update the device. A join passes from connectToProfile, which settles
 * consent and password, to attach on the worker and then to finishJoin, which informs the
 * delegate. The link flag and the refresh timer change together in applyLinkState, fed by readings
 * that updateSSID requests. A failed hotspot login, within a join or on its own, leads to a
 * delayed disassociation, which a later successful join calls off by raising joinGeneration_.
 */
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/wifi/KVOpenNetworkWarning.h"
#include "PultaroApp/connection/wifi/KVWiFiNetworkRows.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

const QString kNetworkKey = QStringLiteral("network");
const QString kSecurityTypeKey = QStringLiteral("securityType");

Error joinError(int code, const QString& descriptionKey) {
    return Error{
        Error::kKOVAErrorDomain,
        code,
        {{Error::kLocalizedDescriptionKey, pn::StringsTables::shared().localizedString(descriptionKey)}}};
}

// Only the maker's part: "00:1b:63:84:45:e6" becomes "00:1b:63…".
QString macForLog(const QString& mac) {
    // Three two-digit groups take 8 characters with colons and 6 without; a string no longer than
    // that is hidden entirely.
    const int makersPart = mac.contains(QLatin1Char(':')) ? 8 : 6;
    return mac.size() > makersPart ? mac.left(makersPart) + QStringLiteral("…") : QStringLiteral("…");
}

}  // namespace

KVWIFIDevice::KVWIFIDevice(const QString& interfaceName, std::shared_ptr<platform::WifiBackend> backend,
                           KVWIFIDeviceServices services)
    : interfaceName_(interfaceName),
      backend_(std::move(backend)),
      services_(std::move(services)),
      scheduler_(*services_.scheduler),
      name_(QStringLiteral("Airport (%1)").arg(interfaceName)),
      signalLevelImage_(signalImageName(5)),
      alive_(std::make_shared<std::atomic<bool>>(true)),
      worker_(std::make_unique<KVOperationQueue>("wifi", /*suspended=*/false)) {
    LC_LOG_VERBOSE("Setting up wifi");
    // Waits for the worker, so address and power are known before the session is built and the
    // constructor returns.
    const auto [mac, power] =
        worker_->runAndWait([this] { return std::pair{backend_->macAddress(), backend_->power()}; });
    macAddress_ = mac;
    power_ = power;
    // The address is the hotspot login's password.
    LC_LOG_CONNECTION("WiFi device physical address: %s", macForLog(macAddress_).toUtf8().constData());
    // Counts the interface and announces the connections while the link is up.
    dataSession_ = new KVDataSession(
        *this, {.scheduler = scheduler_, .center = services_.center, .readCounters = services_.readCounters});
    // The network name and link flag are not read yet when the constructor returns; they arrive
    // with the first applyLinkState.
    updateSSID();
}

KVWIFIDevice::~KVWIFIDevice() {
    // Before the device's own parts go: the session reads the device.
    delete dataSession_;
    dataSession_ = nullptr;
    // A hotspot login on the worker holds a pointer to this flag, so it is raised before the
    // worker is torn down.
    stopHotspotLogin_ = true;
    // Worker tasks capture the bare device pointer, so the queue goes while the members they use
    // still exist.
    worker_.reset();
    *alive_ = false;
    // Timer callbacks do not check alive_, so they have to be cancelled here.
    scheduler_.cancel(signalTimer_);
    scheduler_.cancel(disassociateTimer_);
}

void KVWIFIDevice::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    emit nameChanged();
}

void KVWIFIDevice::toMain(std::function<void(KVWIFIDevice&)> task) {
    // The shared flag outlives the device: a task still waiting when the device is gone finds it
    // false and never touches the dangling pointer.
    scheduler_.soon([alive = alive_, this, task = std::move(task)] {
        if (*alive) task(*this);
    });
}

void KVWIFIDevice::post(const QString& notification) {
    if (services_.center) services_.center->post(notification, QVariant::fromValue<QObject*>(this));
}

// ---- Link state ----

KVWIFIDevice::LinkState KVWIFIDevice::readLinkState() {
    return {backend_->currentSSID(), backend_->rssi(), backend_->power()};
}

void KVWIFIDevice::updateSSID() {
    worker_->addTask([this] {
        const LinkState state = readLinkState();
        toMain([state](KVWIFIDevice& self) { self.applyLinkState(state); });
    });
}

void KVWIFIDevice::setCurrentSSID(const QByteArray& ssid) {
    if (ssid == currentSSID_) return;
    currentSSID_ = ssid;
    emit currentSSIDChanged();
    post(KVSSIDChangedNotification);
}

void KVWIFIDevice::setSignalLevel(int level) {
    signalLevel_ = level;
    // The level is stored each time, but observers hear of it only when the image name changes.
    const QString image = signalImageName(level);
    if (image == signalLevelImage_) return;
    signalLevelImage_ = image;
    emit signalLevelImageChanged();
}

void KVWIFIDevice::applyLinkState(const LinkState& state) {
    // Not joined leaves the last network known.
    if (state.ssid) setCurrentSSID(*state.ssid);
    if (state.power != power_) {
        power_ = state.power;
        emit isActiveAirportPropertyChanged();
    }
    // Having a network name is what counts as having a link; power alone does not.
    const bool link = state.ssid.has_value();
    if (link) setSignalLevel(normalizeRSSI(state.rssi));
    // Past this point the link has really changed, so one timer is started per connection. The
    // timer's own readings come back here with the same link and stop, otherwise each would start
    // another timer.
    if (link == hasActiveLink_) return;
    hasActiveLink_ = link;
    emit hasActiveLinkChanged();
    emit hasValidAddressChanged();
    if (link) {
        signalTimer_ = scheduler_.every(kSignalRefreshInterval, [this] { updateSSID(); });
    } else {
        scheduler_.cancel(signalTimer_);
        signalTimer_ = 0;
    }
}

QString KVWIFIDevice::aliasForCurrentSSID() const { return ::aliasForSSID(currentSSID_); }

// The leading :: reaches the free function; the plain name would find this member instead.
QString KVWIFIDevice::aliasForSSID(const QString& ssid) const { return ::aliasForSSID(ssid.toUtf8()); }

bool KVWIFIDevice::setPower(bool on) {
    // Blocks the caller until the backend answers. power_ is left to the reading requested next,
    // so it follows what the backend reports even when the change failed.
    const bool done = worker_->runAndWait([this, on] { return backend_->setPower(on); });
    updateSSID();
    return done;
}

// ---- Scanning ----

void KVWIFIDevice::scanForNetworks(ScanHandler done) {
    // Hidden networks do not broadcast their names, so the saved hidden ones are handed to the
    // scan. A failed listing or scan counts as empty, so the handler then gets no rows. If the
    // device goes first, the handler is not called.
    worker_->addTask([this, done = std::move(done)]() mutable {
        std::vector<QByteArray> hidden;
        for (const platform::WifiSavedNetwork& saved : backend_->savedNetworks().value_or(
                 std::vector<platform::WifiSavedNetwork>{}))
            if (saved.hidden) hidden.push_back(saved.ssid);
        const std::vector<platform::WifiNetwork> found =
            backend_->scan(hidden).value_or(std::vector<platform::WifiNetwork>{});
        toMain([found, done = std::move(done)](KVWIFIDevice& self) {
            QVariantList rows;
            for (const platform::WifiNetwork& network : found) {
                // currentSSID_ keeps the last name after the link drops, so the name alone does
                // not prove a connection.
                const bool connected = self.hasActiveLink_ && network.ssid == self.currentSSID_;
                rows << networkRow(network, {&self, connected, self.services_.zone});
            }
            done(rows);
        });
    });
}

// ---- Joining ----

QVariantMap KVWIFIDevice::removeWiFiPasswordForSSID(const QVariantMap& request) {
    // The saved password stays until another one has joined the network.
    retryPassword_ = true;
    // connectToProfile checks this name along with the flag, so other networks still use their
    // saved passwords.
    ssidRetryPassword_ = request.value(kNetworkKey).toByteArray();
    return request;
}

std::int32_t KVWIFIDevice::connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate, bool iterate) {
    const QByteArray ssid = request.value(kNetworkKey).toByteArray();
    // Returns -1 before changing anything; later, 0 means cancelled and 1 means queued, with the
    // outcome told to the delegate by finishJoin. The length is in bytes, so accented letters
    // count for more than one.
    if (ssid.isEmpty() || ssid.size() > platform::kMaxSSIDLength || delegate == nullptr) return -1;
    const int mode = request.value(kSecurityTypeKey).toInt();
    // Taken before the new name is shown, so that a cancel can bring the old one back.
    backupSSID_ = currentSSID_;
    setCurrentSSID(ssid);

    const auto cancel = [this] {
        // Restored by hand because a reading without a link leaves the name as it is.
        setCurrentSSID(backupSSID_);
        updateSSID();
        return 0;
    };
    std::optional<QString> password;
    if (mode == platform::kWifiOpen) {
        const bool skip = services_.defaults && services_.defaults->boolean(PNSkipWiFiWarningConnectOpen.toStdString())
                                                    .value_or(false);
        // The question is skipped for a stored "don't ask again", for a preferred network, or when
        // there is no warning object to ask.
        if (!skip && services_.openNetworkWarning && !isPreferredNetwork(ssid)) {
            bool dontAskAgain = false;
            const bool join = services_.openNetworkWarning->confirmJoiningOpenNetwork(::aliasForSSID(ssid), dontAskAgain);
            if (dontAskAgain && services_.defaults)
                services_.defaults->set(PNSkipWiFiWarningConnectOpen.toStdString(), plist::Value(true));
            if (!join) return cancel();
        }
    } else {
        // A retry for this network goes straight to the delegate, since the saved password is the
        // one to be replaced.
        if (retryPassword_ && ssidRetryPassword_ == ssid) {
            password = delegate->passwordForProfile(request);
        } else {
            password = worker_->runAndWait([this, ssid] { return backend_->savedPassword(ssid); });
            // An empty saved password counts as none, so the delegate is asked.
            if (password && !password->isEmpty())
                delegate->incrementaPasswordCount();
            else
                password = delegate->passwordForProfile(request);
        }
        // No password means the user backed out. The retry ends too, so the next attempt tries the
        // saved password first.
        if (!password) {
            retryPassword_ = false;
            ssidRetryPassword_.clear();
            return cancel();
        }
    }
    std::optional<QString> imsi;
    // An absent key stays empty as an optional rather than turning into an empty string.
    if (request.contains(QStringLiteral("imsi"))) imsi = request.value(QStringLiteral("imsi")).toString();
    const platform::WifiNetwork network{ssid, 0, mode};
    // The values are copied because this method returns before the task runs; the delegate is a
    // bare pointer and must outlive the join.
    worker_->addTask([this, request, delegate, iterate, network, password, imsi] {
        const JoinOutcome outcome = attach(network, password, imsi);
        toMain([=](KVWIFIDevice& self) { self.finishJoin(request, delegate, iterate, network.ssid, outcome); });
    });
    return 1;
}

KVWIFIDevice::JoinOutcome KVWIFIDevice::attach(const platform::WifiNetwork& network,
                                               const std::optional<QString>& password,
                                               const std::optional<QString>& imsi) {
    JoinOutcome outcome;
    outcome.result = backend_->join(network, password);
    if (!outcome.result.joined()) {
        LC_LOG_WARN("Joining the Wi-Fi network failed (reason %d)", outcome.result.reason);
        return outcome;
    }
    Error error;
    // Runs only once joined, and asks the backend for the network actually in use. On failure the
    // result still says joined, so finishJoin has to test loginFailed as well.
    if (!loginIfHotspot(imsi, backend_->currentSSID(), &error)) {
        LC_LOG_WARN("Extended loging failed for wifi network");
        outcome.loginFailed = true;
        outcome.loginError = error;
        return outcome;
    }
    // The network joined goes first among the saved ones.
    backend_->orderSavedNetworks({network.ssid});
    return outcome;
}

void KVWIFIDevice::finishJoin(const QVariantMap& request, KVDeviceConnectionDelegate* delegate, bool iterate,
                              const QByteArray& ssid, const JoinOutcome& outcome) {
    if (outcome.result.joined() && !outcome.loginFailed) {
        // Makes a pending disassociation stale, so it will not cut this connection.
        ++joinGeneration_;
        // Only success on the same network ends the retry; after a failed join the next attempt
        // asks the delegate again.
        if (ssidRetryPassword_ == ssid) {
            retryPassword_ = false;
            ssidRetryPassword_.clear();
        }
        // Usually already set by connectToProfile, but a link reading during the join may have put
        // another name there.
        setCurrentSSID(ssid);
        updateSSID();
        post(KVSSIDChangedNotificationStatistics);
        delegate->deviceConnectionSucceedToProfile(request);
        return;
    }
    std::optional<Error> error;
    if (outcome.loginFailed) {
        // The link is still up here; the delayed task leaves the network and then reads the link
        // state itself.
        scheduleDisassociation(ssid);
        error = outcome.loginError;
    } else {
        using Outcome = platform::WifiJoinResult::Outcome;
        switch (outcome.result.outcome) {
            case Outcome::WrongPassword:
                error = joinError(kWrongPasswordError, QStringLiteral("error.wifi.join.wrong.password"));
                break;
            case Outcome::NotFound:
                error = joinError(kNetworkNotFoundError, QStringLiteral("error.wifi.join.not.found"));
                break;
            default:
                error = joinError(kJoinFailedError, QStringLiteral("error.wifi.join.failed"));
                break;
        }
        // The attempted name is already showing; if the interface is still on another network,
        // this reading puts that name back.
        updateSSID();
    }
    if (iterate)
        delegate->deviceSmartConnectionFailed_NextProfile(request, error);
    else
        delegate->deviceConnectionFailedToProfile(request, error);
}

// ---- Hotspot login ----

bool KVWIFIDevice::loginIfHotspot(const std::optional<QString>& imsi, const std::optional<QByteArray>& ssid,
                                  Error* error) {
    KVNimbusManager* hotspot = services_.hotspotLogin ? services_.hotspotLogin() : nullptr;
    if (hotspot == nullptr) return true;
    // True means nothing is left to do, so an ordinary network or a missing login service passes
    // as success.
    if (!ssid || !hotspot->supportsSSID(QString::fromUtf8(*ssid))) return true;
    QString mac = backend_->macAddress().toUpper();
    // "00:1b:63:84:45:e6" is passed on as "001B638445E6".
    mac.remove(QLatin1Char(':'));
    return hotspot->wispLoginWithImsi(imsi, mac, error, &stopHotspotLogin_);
}

void KVWIFIDevice::extendedLoginForImsi(const std::optional<QString>& imsi, HotspotLoginDone done) {
    // The login's requests block the worker for up to tens of seconds, never
    // the interface.
    worker_->addTask([this, imsi, done = std::move(done)] {
        Error failure;
        // The network to leave on failure is the one logged into, not the
        // one the link is on when the login ends.
        const std::optional<QByteArray> joined = backend_->currentSSID();
        const bool loggedIn = loginIfHotspot(imsi, joined, &failure);
        // Without a link the name is empty, but the login then counts as successful, so no
        // disassociation is scheduled for it.
        const QByteArray ssid = joined.value_or(QByteArray());
        toMain([loggedIn, failure, ssid, done](KVWIFIDevice& self) {
            if (!loggedIn) self.scheduleDisassociation(ssid);
            if (done) done(loggedIn, failure);
        });
    });
}

void KVWIFIDevice::scheduleDisassociation(const QByteArray& ssid) {
    // At most one disassociation waits: a newer failure replaces the older one and restarts the
    // delay.
    scheduler_.cancel(disassociateTimer_);
    // If 3 is captured and a join succeeds during the delay, the counter reads 4 and the callback
    // does nothing.
    const std::uint64_t generation = joinGeneration_;
    disassociateTimer_ = scheduler_.after(kFailedLoginDisassociateDelay, [this, generation, ssid] {
        disassociateTimer_ = 0;
        // Another network joined meanwhile keeps its connection.
        if (generation != joinGeneration_) return;
        worker_->addTask([this, ssid] {
            // Checked again on the worker because the link may have moved since the timer fired;
            // with no link the comparison is false.
            if (backend_->currentSSID() == ssid) backend_->disassociate();
            const LinkState state = readLinkState();
            toMain([state](KVWIFIDevice& self) { self.applyLinkState(state); });
        });
    });
}
