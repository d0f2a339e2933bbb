// The Wi-Fi device's saved networks: the system's list, matched by raw SSID.
#include <algorithm>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "logcore/LCLogMacros.h"

namespace {

std::vector<QByteArray> ssidsOf(const std::vector<KVWirelessProfile>& profiles) {
    std::vector<QByteArray> ssids;
    for (const KVWirelessProfile& p : profiles) ssids.push_back(p.ssid);
    return ssids;
}

std::optional<QString> simplePassword(const KVWirelessProfile& profile) {
    if (!profile.hasSimplePassword() || !profile.passphrase || profile.passphrase->isEmpty()) return std::nullopt;
    return profile.passphrase;
}

}  // namespace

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

std::optional<QStringList> KVWIFIDevice::preferredNetworkSSIDs() const {
    const std::optional<std::vector<platform::WifiSavedNetwork>> saved =
        worker_->runAndWait([backend = backend_] { return backend->savedNetworks(); });
    if (!saved) return std::nullopt;
    QStringList ssids;
    for (const platform::WifiSavedNetwork& n : *saved) ssids << QString::fromUtf8(n.ssid);
    return ssids;
}

std::map<QByteArray, KVWirelessProfile> KVWIFIDevice::preferredNetworksBySSID() const {
    std::map<QByteArray, KVWirelessProfile> bySSID;
    for (const KVWirelessProfile& p : preferredNetworks()) bySSID[p.ssid] = p;
    return bySSID;
}

bool KVWIFIDevice::isPreferredNetwork(const QByteArray& ssid) const {
    const std::vector<KVWirelessProfile> list = preferredNetworks();
    return std::any_of(list.begin(), list.end(), [&](const KVWirelessProfile& p) { return p.ssid == ssid; });
}

bool KVWIFIDevice::addPreferredOnWorker(const KVWirelessProfile& profile, bool appending) {
    if (profile.ssid.isEmpty() || profile.ssid.size() > platform::kMaxSSIDLength ||
        profile.securityMode < platform::kWifiOpen || profile.securityMode > platform::kWifiWPA2Enterprise)
        return false;
    if (!backend_->saveNetwork({profile.ssid, profile.securityMode, profile.hidden}, simplePassword(profile)))
        return false;
    std::vector<QByteArray> order = ssidsOf(preferredOnWorker());
    std::erase(order, profile.ssid);
    if (appending)
        order.push_back(profile.ssid);
    else
        order.insert(order.begin(), profile.ssid);
    return backend_->orderSavedNetworks(order);
}

bool KVWIFIDevice::addPreferredProfile(const KVWirelessProfile& profile, bool appending) {
    return worker_->runAndWait([this, profile, appending] { return addPreferredOnWorker(profile, appending); });
}

bool KVWIFIDevice::deletePreferredProfile(const KVWirelessProfile& profile) {
    return worker_->runAndWait([this, ssid = profile.ssid] { return backend_->deleteSavedNetwork(ssid); });
}

bool KVWIFIDevice::setPreferredNetworks(const std::vector<KVWirelessProfile>& profiles) {
    return worker_->runAndWait([this, wanted = ssidsOf(profiles)] {
        const std::vector<QByteArray> saved = ssidsOf(preferredOnWorker());
        std::vector<QByteArray> order;
        for (const QByteArray& ssid : wanted) {
            const bool known = std::find(saved.begin(), saved.end(), ssid) != saved.end();
            if (known && std::find(order.begin(), order.end(), ssid) == order.end()) order.push_back(ssid);
        }
        bool done = true;
        for (const QByteArray& ssid : saved)
            if (std::find(order.begin(), order.end(), ssid) == order.end())
                done = backend_->deleteSavedNetwork(ssid) && done;
        return backend_->orderSavedNetworks(order) && done;
    });
}

bool KVWIFIDevice::updatePreferredProfile(const KVWirelessProfile& old, const KVWirelessProfile& replacement) {
    return worker_->runAndWait([this, old, replacement] {
        std::vector<QByteArray> order = ssidsOf(preferredOnWorker());
        const auto at = std::find(order.begin(), order.end(), old.ssid);
        if (at == order.end()) return false;
        const auto index = at - order.begin();
        // A renamed network drops the old entry; a kept name is updated in place.
        if (replacement.ssid != old.ssid && !backend_->deleteSavedNetwork(old.ssid)) return false;
        const KVWirelessProfile copy = KVWirelessProfile::profileFromOtherProfile(replacement);
        if (!backend_->saveNetwork({copy.ssid, copy.securityMode, copy.hidden}, simplePassword(copy))) return false;
        std::erase(order, old.ssid);
        std::erase(order, copy.ssid);
        order.insert(order.begin() + std::min<std::ptrdiff_t>(index, std::ptrdiff_t(order.size())), copy.ssid);
        return backend_->orderSavedNetworks(order);
    });
}

bool KVWIFIDevice::hasEnterpriseNetworks() const {
    const std::vector<KVWirelessProfile> list = preferredNetworks();
    return std::any_of(list.begin(), list.end(), [](const KVWirelessProfile& p) { return p.isEnterprise(); });
}

bool KVWIFIDevice::deleteEnterpriseNetworks() {
    return worker_->runAndWait([this] {
        bool done = true;
        for (const KVWirelessProfile& p : preferredOnWorker())
            if (p.isEnterprise()) done = backend_->deleteSavedNetwork(p.ssid) && done;
        return done;
    });
}
