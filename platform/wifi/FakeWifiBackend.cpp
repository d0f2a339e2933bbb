/*
 * Plays a Wi-Fi device from plain fields that the test controls set and the backend methods read,
 * all under one mutex. A join looks the network up among those in range, checks the password,
 * makes it current and puts it in the saved list, which the saving, deleting and ordering calls
 * then change. The mutex is not recursive, so public methods take it once and share their work
 * through private helpers that expect it to be held.
 */
#include "platform/wifi/FakeWifiBackend.h"

#include <algorithm>

namespace platform {

void FakeWifiBackend::setPresent(bool present) {
    std::lock_guard lock(mutex_);
    present_ = present;
}

void FakeWifiBackend::addNetworkInRange(InRange network) {
    std::lock_guard lock(mutex_);
    inRange_.push_back(std::move(network));
}

void FakeWifiBackend::removeNetworkInRange(const QByteArray& ssid) {
    std::lock_guard lock(mutex_);
    std::erase_if(inRange_, [&](const InRange& n) { return n.network.ssid == ssid; });
}

void FakeWifiBackend::setScanFails(bool fails) {
    std::lock_guard lock(mutex_);
    scanFails_ = fails;
}

void FakeWifiBackend::setMacAddress(const QString& mac) {
    std::lock_guard lock(mutex_);
    mac_ = mac;
}

void FakeWifiBackend::setRssi(int rssi) {
    std::lock_guard lock(mutex_);
    rssi_ = rssi;
}

std::vector<FakeWifiBackend::Saved> FakeWifiBackend::saved() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

int FakeWifiBackend::joinCount() const {
    std::lock_guard lock(mutex_);
    return joins_;
}

int FakeWifiBackend::disassociateCount() const {
    std::lock_guard lock(mutex_);
    return disassociations_;
}

bool FakeWifiBackend::isPresent() {
    std::lock_guard lock(mutex_);
    return present_;
}

QString FakeWifiBackend::macAddress() {
    std::lock_guard lock(mutex_);
    return mac_;
}

bool FakeWifiBackend::power() {
    std::lock_guard lock(mutex_);
    return power_;
}

bool FakeWifiBackend::setPower(bool on) {
    std::lock_guard lock(mutex_);
    power_ = on;
    // Switching off also leaves the current network; switching on again does not rejoin it.
    if (!on) current_.reset();
    return true;
}

std::optional<QByteArray> FakeWifiBackend::currentSSID() {
    std::lock_guard lock(mutex_);
    return current_;
}

int FakeWifiBackend::rssi() {
    std::lock_guard lock(mutex_);
    // The set signal strength shows only while joined; otherwise the answer is 0.
    return current_ ? rssi_ : 0;
}

std::optional<std::vector<WifiNetwork>> FakeWifiBackend::scan(const std::vector<QByteArray>& hiddenSSIDs) {
    std::lock_guard lock(mutex_);
    // No list at all means the scan failed, which callers can tell from an empty list of networks
    // in range.
    if (scanFails_ || !power_) return std::nullopt;
    std::vector<WifiNetwork> found;
    for (const InRange& n : inRange_) {
        // A hidden network is reported only when its name is among those asked for, so a scan with
        // no names returns just the visible ones.
        const bool lookedFor =
            std::find(hiddenSSIDs.begin(), hiddenSSIDs.end(), n.network.ssid) != hiddenSSIDs.end();
        if (!n.hidden || lookedFor) found.push_back(n.network);
    }
    return found;
}

WifiJoinResult FakeWifiBackend::join(const WifiNetwork& network, const std::optional<QString>& password) {
    std::lock_guard lock(mutex_);
    // Counts attempts, so joins that end in NotFound or WrongPassword are included.
    ++joins_;
    const auto it = std::find_if(inRange_.begin(), inRange_.end(),
                                 [&](const InRange& n) { return n.network.ssid == network.ssid; });
    if (!power_ || it == inRange_.end()) return {WifiJoinResult::Outcome::NotFound, 0};
    // A network without a password accepts whatever is given. One with a password also turns down
    // a join that gives none, since an empty optional differs from a filled one. The current
    // network and the saved list stay as they were.
    if (it->password && it->password != password) return {WifiJoinResult::Outcome::WrongPassword, 7};
    current_ = network.ssid;
    // Goes straight to the helper, so a refusal set for saving does not stop a successful join
    // from being saved.
    saveLocked({network.ssid, network.securityMode, it->hidden}, password);
    return {WifiJoinResult::Outcome::Joined, 0};
}

void FakeWifiBackend::disassociate() {
    std::lock_guard lock(mutex_);
    ++disassociations_;
    current_.reset();
}

std::optional<std::vector<WifiSavedNetwork>> FakeWifiBackend::savedNetworks() {
    std::lock_guard lock(mutex_);
    if (!present_) return std::nullopt;
    std::vector<WifiSavedNetwork> list;
    for (const Saved& s : saved_) list.push_back(s.network);
    return list;
}

// The caller must hold the mutex, and the iterator is good only until saved_ next changes.
std::vector<FakeWifiBackend::Saved>::iterator FakeWifiBackend::findSaved(const QByteArray& ssid) {
    return std::find_if(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.network.ssid == ssid; });
}

// Needs the mutex held. A new network goes to the end of the list; a known one keeps its place.
bool FakeWifiBackend::saveLocked(const WifiSavedNetwork& network, const std::optional<QString>& password) {
    if (network.ssid.isEmpty() || network.ssid.size() > kMaxSSIDLength) return false;
    const auto it = findSaved(network.ssid);
    if (it == saved_.end()) {
        saved_.push_back({network, password});
        return true;
    }
    it->network = network;
    // No password given means keep the old one, so changing only the mode or the hidden flag does
    // not lose it.
    if (password) it->password = password;
    return true;
}

void FakeWifiBackend::setRefusesChanges(std::optional<WifiFailure> reason, Change which) {
    std::lock_guard lock(mutex_);
    refusal_ = std::move(reason);
    refused_ = which;
}

// Needs the mutex held. A refusal set for kDelete, for example, stops only deletions, while kAny
// stops saving, deleting and ordering alike. The reason is copied out only when the change is
// refused and the caller passed a place for it.
bool FakeWifiBackend::refusedLocked(Change change, WifiFailure* failure) const {
    if (!refusal_ || (refused_ != Change::kAny && refused_ != change)) return false;
    if (failure) *failure = *refusal_;
    return true;
}

bool FakeWifiBackend::saveNetwork(const WifiSavedNetwork& network, const std::optional<QString>& password,
                                  WifiFailure* failure) {
    std::lock_guard lock(mutex_);
    if (refusedLocked(Change::kSave, failure)) return false;
    return saveLocked(network, password);
}

bool FakeWifiBackend::deleteSavedNetwork(const QByteArray& ssid, WifiFailure* failure) {
    std::lock_guard lock(mutex_);
    if (refusedLocked(Change::kDelete, failure)) return false;
    const auto it = findSaved(ssid);
    if (it == saved_.end()) return false;
    saved_.erase(it);
    return true;
}

bool FakeWifiBackend::orderSavedNetworks(const std::vector<QByteArray>& ssids, WifiFailure* failure) {
    std::lock_guard lock(mutex_);
    if (refusedLocked(Change::kOrder, failure)) return false;
    // Named networks move over in the order asked, then the rest follow in their old order. With
    // A, B, C saved and C, X asked for, X is skipped and the result is C, A, B. A name given twice
    // is not found the second time, so it adds no copy.
    std::vector<Saved> ordered;
    for (const QByteArray& ssid : ssids) {
        const auto it = findSaved(ssid);
        if (it == saved_.end()) continue;
        ordered.push_back(*it);
        saved_.erase(it);
    }
    ordered.insert(ordered.end(), saved_.begin(), saved_.end());
    saved_ = std::move(ordered);
    return true;
}

std::optional<QString> FakeWifiBackend::savedPassword(const QByteArray& ssid) {
    std::lock_guard lock(mutex_);
    const auto it = findSaved(ssid);
    return it == saved_.end() ? std::nullopt : it->password;
}

}  // namespace platform
