// The Wi-Fi device's saved networks: the system's list, matched by raw SSID.
#include <algorithm>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "logcore/LCLogMacros.h"

namespace {

// Keeps the order and any repeats, so callers that need each SSID once must filter the result
// themselves.
std::vector<QByteArray> ssidsOf(const std::vector<KVWirelessProfile>& profiles) {
    std::vector<QByteArray> ssids;
    for (const KVWirelessProfile& p : profiles) ssids.push_back(p.ssid);
    return ssids;
}

// An empty passphrase counts as none: the backend then gets a null password, not an empty string.
std::optional<QString> simplePassword(const KVWirelessProfile& profile) {
    if (!profile.hasSimplePassword() || !profile.passphrase || profile.passphrase->isEmpty()) return std::nullopt;
    return profile.passphrase;
}

// A refused change in words for the user: the system's own text when it
// gave one, so an administrator can tell what stood in the way.
Error changeRefusalError(const platform::WifiFailure& failure) {
    const pn::StringsTables& strings = pn::StringsTables::shared();
    // This general failure stands when the backend filled in nothing, as when addPreferredOnWorker
    // turns a profile down before calling the backend or updatePreferredProfile doesn't find the
    // old network.
    int code = KVWIFIDevice::kChangeFailedError;
    QString text = strings.localizedString(QStringLiteral("error.wifi.change.failed"));
    // Tested first, so a policy refusal gets its own code and text even when the system also sent
    // a message.
    if (failure.permissionDenied) {
        code = KVWIFIDevice::kChangeNotAllowedError;
        text = strings.localizedString(QStringLiteral("error.wifi.change.not.allowed"));
    } else if (!failure.message.isEmpty() || !failure.name.isEmpty()) {
        code = KVWIFIDevice::kChangeRefusedError;
        text = pn::fillLocalizedFormat(strings.localizedString(QStringLiteral("error.wifi.change.refused")),
                                       {failure.message.isEmpty() ? failure.name : failure.message});
    }
    return Error{Error::kKOVAErrorDomain, code, {{Error::kLocalizedDescriptionKey, text}}};
}

// Runs a change on the worker and turns its refusal into `error`.
template <typename Change>
bool reportingRefusal(KVOperationQueue& worker, Error* error, Change change) {
    // `why` is made on the worker and comes back by value with the result, so the caller's `error`
    // is touched only on the calling thread, after the wait.
    const auto [done, failure] = worker.runAndWait([change = std::move(change)]() mutable {
        platform::WifiFailure why;
        const bool ok = change(&why);
        return std::pair{ok, why};
    });
    if (!done) {
        LC_LOG_WARN("A change of the saved Wi-Fi networks was refused (%s)", qUtf8Printable(failure.name));
        // Written only after a refusal; on success the caller's error keeps what it had.
        if (error) *error = changeRefusalError(failure);
    }
    return done;
}

}  // namespace

// Belongs on the worker, since it calls the backend directly. A list that can't be read gives the
// same empty result as a list without networks. Passwords aren't filled in here; savedPassword
// fetches them one network at a time.
std::vector<KVWirelessProfile> KVWIFIDevice::preferredOnWorker() {
    std::vector<KVWirelessProfile> profiles;
    for (const platform::WifiSavedNetwork& saved :
         backend_->savedNetworks().value_or(std::vector<platform::WifiSavedNetwork>{})) {
        KVWirelessProfile profile;
        profile.ssid = saved.ssid;
        profile.securityMode = saved.securityMode;
        profile.hidden = saved.hidden;
        profiles.push_back(profile);
    }
    return profiles;
}

std::vector<KVWirelessProfile> KVWIFIDevice::preferredNetworks() const {
    auto* self = const_cast<KVWIFIDevice*>(this);
    return worker_->runAndWait([self] { return self->preferredOnWorker(); });
}

std::optional<std::vector<KVWirelessProfile>> KVWIFIDevice::readPreferredNetworks() const {
    auto* self = const_cast<KVWIFIDevice*>(this);
    return worker_->runAndWait([self]() -> std::optional<std::vector<KVWirelessProfile>> {
        // Asked just to learn whether the list can be read, since preferredOnWorker would turn
        // that failure into an empty list.
        if (!self->backend_->savedNetworks()) return std::nullopt;
        return self->preferredOnWorker();
    });
}

std::optional<QString> KVWIFIDevice::savedPassword(const QByteArray& ssid) const {
    return worker_->runAndWait([backend = backend_, ssid] { return backend->savedPassword(ssid); });
}

std::optional<QStringList> KVWIFIDevice::preferredNetworkSSIDs() const {
    const std::optional<std::vector<platform::WifiSavedNetwork>> saved =
        worker_->runAndWait([backend = backend_] { return backend->savedNetworks(); });
    if (!saved) return std::nullopt;
    QStringList ssids;
    // Bytes that aren't valid UTF-8 are replaced in decoding, so the raw SSID can't always be
    // recovered from this text.
    for (const platform::WifiSavedNetwork& n : *saved) ssids << QString::fromUtf8(n.ssid);
    return ssids;
}

std::map<QByteArray, KVWirelessProfile> KVWIFIDevice::preferredNetworksBySSID() const {
    std::map<QByteArray, KVWirelessProfile> bySSID;
    // The map sorts by SSID bytes, so the preference order is lost; of two entries with the same
    // SSID the later one wins.
    for (const KVWirelessProfile& p : preferredNetworks()) bySSID[p.ssid] = p;
    return bySSID;
}

bool KVWIFIDevice::isPreferredNetwork(const QByteArray& ssid) const {
    const std::vector<KVWirelessProfile> list = preferredNetworks();
    // Compares raw bytes, so upper and lower case differ. A list that can't be read answers false.
    return std::any_of(list.begin(), list.end(), [&](const KVWirelessProfile& p) { return p.ssid == ssid; });
}

bool KVWIFIDevice::addPreferredOnWorker(const KVWirelessProfile& profile, bool appending,
                                        platform::WifiFailure* failure) {
    // An empty or too long SSID, or a security mode outside the known range, is turned down before
    // anything is saved, with `failure` left untouched.
    if (profile.ssid.isEmpty() || profile.ssid.size() > platform::kMaxSSIDLength ||
        profile.securityMode < platform::kWifiOpen || profile.securityMode > platform::kWifiWPA2Enterprise)
        return false;
    if (!backend_->saveNetwork({profile.ssid, profile.securityMode, profile.hidden}, simplePassword(profile),
                               failure))
        return false;
    // Read after the save, so the order covers the list as it now stands; erasing the SSID first
    // keeps it from appearing twice. With A, B, C saved, adding B gives A, C, B when appending and
    // B, A, C otherwise.
    std::vector<QByteArray> order = ssidsOf(preferredOnWorker());
    std::erase(order, profile.ssid);
    if (appending)
        order.push_back(profile.ssid);
    else
        order.insert(order.begin(), profile.ssid);
    return backend_->orderSavedNetworks(order, failure);
}

bool KVWIFIDevice::addPreferredProfile(const KVWirelessProfile& profile, bool appending) {
    return addPreferredProfile(profile, appending, nullptr);
}

bool KVWIFIDevice::addPreferredProfile(const KVWirelessProfile& profile, bool appending, Error* error) {
    return reportingRefusal(*worker_, error, [this, profile, appending](platform::WifiFailure* failure) {
        return addPreferredOnWorker(profile, appending, failure);
    });
}

bool KVWIFIDevice::deletePreferredProfile(const KVWirelessProfile& profile, Error* error) {
    // Only the SSID picks the entry; the profile's security mode and other fields play no part.
    return reportingRefusal(*worker_, error, [this, ssid = profile.ssid](platform::WifiFailure* failure) {
        return backend_->deleteSavedNetwork(ssid, failure);
    });
}

bool KVWIFIDevice::setPreferredNetworks(const std::vector<KVWirelessProfile>& profiles, Error* error) {
    return reportingRefusal(*worker_, error, [this, wanted = ssidsOf(profiles)](platform::WifiFailure* failure) {
        const std::vector<QByteArray> saved = ssidsOf(preferredOnWorker());
        std::vector<QByteArray> order;
        // With A, B, C saved and C, X, A, C wanted, the unknown X and the second C are dropped:
        // the order becomes C, A and B is deleted below.
        for (const QByteArray& ssid : wanted) {
            const bool known = std::find(saved.begin(), saved.end(), ssid) != saved.end();
            if (known && std::find(order.begin(), order.end(), ssid) == order.end()) order.push_back(ssid);
        }
        bool done = true;
        // The delete stands left of `&&` so it runs for each unlisted network even after one
        // refusal, while `done` remembers that refusal. An empty wanted list deletes every saved
        // network.
        for (const QByteArray& ssid : saved)
            if (std::find(order.begin(), order.end(), ssid) == order.end())
                done = backend_->deleteSavedNetwork(ssid, failure) && done;
        return backend_->orderSavedNetworks(order, failure) && done;
    });
}

bool KVWIFIDevice::orderPreferredNetworks(const std::vector<KVWirelessProfile>& profiles, Error* error) {
    // The SSIDs go to the backend as listed, without the filtering setPreferredNetworks does, and
    // nothing is deleted here.
    return reportingRefusal(*worker_, error, [this, wanted = ssidsOf(profiles)](platform::WifiFailure* failure) {
        return backend_->orderSavedNetworks(wanted, failure);
    });
}

bool KVWIFIDevice::updatePreferredProfile(const KVWirelessProfile& old, const KVWirelessProfile& replacement,
                                          Error* error) {
    return reportingRefusal(*worker_, error, [this, old, replacement](platform::WifiFailure* failure) {
        std::vector<QByteArray> order = ssidsOf(preferredOnWorker());
        const auto at = std::find(order.begin(), order.end(), old.ssid);
        // Leaves before any change is made, with `failure` empty, so the caller gets
        // kChangeFailedError.
        if (at == order.end()) return false;
        const KVWirelessProfile copy = KVWirelessProfile::profileFromOtherProfile(replacement);
        // The replacement is saved and put in the old one's place before a
        // renamed network's old entry goes: a refusal on the way never leaves
        // the user with neither.
        if (!backend_->saveNetwork({copy.ssid, copy.securityMode, copy.hidden}, simplePassword(copy), failure))
            return false;
        // The new SSID may already be saved elsewhere in the list, so it is erased before being
        // placed just ahead of the old one. That erase invalidates `at`, hence the second search.
        // Renaming B to D in A, B, C gives A, D, B, C, and A, D, C once B is deleted.
        if (copy.ssid != old.ssid) {
            std::erase(order, copy.ssid);
            order.insert(std::find(order.begin(), order.end(), old.ssid), copy.ssid);
        }
        if (!backend_->orderSavedNetworks(order, failure)) return false;
        return copy.ssid == old.ssid || backend_->deleteSavedNetwork(old.ssid, failure);
    });
}

bool KVWIFIDevice::hasEnterpriseNetworks() const {
    const std::vector<KVWirelessProfile> list = preferredNetworks();
    return std::any_of(list.begin(), list.end(), [](const KVWirelessProfile& p) { return p.isEnterprise(); });
}

bool KVWIFIDevice::deleteEnterpriseNetworks() {
    return worker_->runAndWait([this] {
        bool done = true;
        // A refused delete doesn't stop the rest; it only makes the final answer false. With no
        // enterprise network saved the answer is true.
        for (const KVWirelessProfile& p : preferredOnWorker())
            if (p.isEnterprise()) done = backend_->deleteSavedNetwork(p.ssid) && done;
        return done;
    });
}
