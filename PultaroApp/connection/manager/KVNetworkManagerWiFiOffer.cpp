// The direct connection, which gathers its own candidates (WWAN profiles and
// Wi-Fi networks in range), and the offer of a saved Wi-Fi network in range
// while a WWAN link is up.

#include <QHash>
#include <QPointer>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

// ---- Direct connection ----

void KVNetworkManager::getNetworksForDirectConnectionAndConnect() {
    if (wifi_ == nullptr || !wifi_->isActiveAirport()) return;
    // A joined Wi-Fi is left as it is: joining any network, even the one
    // joined, takes its link down first. Only the modem's profiles remain.
    if (wifiDevice_ && wifiDevice_->hasActiveLink()) {
        wifiNetworksScanfininishedForDirectConnection({});
        return;
    }
    setSearchingWiFi(true);
    QPointer<KVNetworkManager> self(this);
    wifi_->scanForNetworks([self](const QVariantList& rows) {
        if (self) self->wifiNetworksScanfininishedForDirectConnection(rows);
    });
}

void KVNetworkManager::wifiNetworksScanfininishedForDirectConnection(const QVariantList& rows) {
    setSearchingWiFi(false);
    // The WWAN profiles are candidates even when no Wi-Fi network is in range.
    const QVariantList candidates = wifiNetworksOrderedScanfininishedForDirectConnection(rows);
    if (candidates.isEmpty()) {
        post(KVShowNoDevicePanel);
        return;
    }
    connectToProfiles(candidates);
}

QVariantList KVNetworkManager::wifiNetworksOrderedScanfininishedForDirectConnection(const QVariantList& rows) const {
    const QVariantList wwanRows = wwanAvailableNetworksOrdered();
    const auto [saved, others] = splitBySavedNetworks(reorderArrayWifiNetworks(rows, nullptr), QStringLiteral("name"));
    if (isWiFimorePriorityThanWWAN()) return saved + wwanRows + others;
    return wwanRows + saved + others;
}

// ---- Wi-Fi offer while on WWAN ----

void KVNetworkManager::scheduleWiFiSearch(platform::Duration delay) {
    // One search waits at a time: a new trigger replaces the one waiting.
    services_.scheduler.cancel(wifiSearchTimer_);
    QPointer<KVNetworkManager> self(this);
    wifiSearchTimer_ = services_.scheduler.after(delay, [self] {
        if (!self) return;
        self->wifiSearchTimer_ = 0;
        self->startSearchingNetworks();
    });
}

void KVNetworkManager::reloadWiFiNetworks() {
    if (wifi_ && wifi_->isActiveAirport() && wwanDevice_ && wwanDevice_->hasActiveLink())
        scheduleWiFiSearch(kFirstWiFiSearchDelay);
}

void KVNetworkManager::startSearchingNetworks() {
    if (services_.defaults.boolean(kPNSkipWiFiWarning).value_or(false)) return;
    if (wifi_ == nullptr || !wifi_->isWifiAvailable() || !wwanDevice_ || !wwanDevice_->hasActiveLink()) return;
    setSearchingWiFi(true);
    QPointer<KVNetworkManager> self(this);
    wifi_->scanForNetworks([self](const QVariantList& rows) {
        if (self) self->wifiNetworksScanfinished(rows);
    });
}

void KVNetworkManager::wifiNetworksScanfinished(const QVariantList& rows) {
    setSearchingWiFi(false);
    if (!rows.isEmpty()) {
        const std::optional<QStringList> preferred = wifi_ ? wifi_->preferredNetworkSSIDs() : std::nullopt;
        if (!preferred) return;
        // Each SSID's place in the saved list, taken once for all rows.
        QHash<QString, int> priorities;
        for (int i = 0; i < preferred->size(); ++i) {
            if (!priorities.contains(preferred->at(i))) priorities.insert(preferred->at(i), i);
        }
        nameMorePriorityWiFi_.clear();
        int best = 10000;
        bool offered = false;
        const QString current = wifi_->currentSSID();
        for (const QVariant& row : rows) {
            const QString ssid = row.toMap().value(QStringLiteral("name")).toString();
            if (ssid == current) continue;
            const int priority = priorities.value(ssid, kNoWiFiPriority);
            const QString alias = wifi_->aliasForSSID(ssid);
            if (priority > 9999 || alias.isEmpty() || wifisExcluidasDeAviso_.contains(alias)) continue;
            offered = true;
            if (priority < best) {
                nameMorePriorityWiFi_ = alias;
                best = priority;
            }
            wifisExcluidasDeAviso_.append(alias);
        }
        if (offered && wwanDevice_ && wwanDevice_->hasActiveLink() && !nameMorePriorityWiFi_.isEmpty()) {
            post(kKOVANetworkingEvent, {{QStringLiteral("title"), QStringLiteral("dialog.alert.wifi.new.more.priority.title")},
                                        {QStringLiteral("text"), QStringLiteral("dialog.alert.wifi.new.more.priority.text")},
                                        {QStringLiteral("network"), nameMorePriorityWiFi_}});
        }
    }
    if (isWiFimorePriorityThanWWAN()) scheduleWiFiSearch(kWiFiSearchInterval);
}

int KVNetworkManager::wifiNetworkPriority(const QString& ssid) const {
    const std::optional<QStringList> preferred = wifi_ ? wifi_->preferredNetworkSSIDs() : std::nullopt;
    const qsizetype index = preferred ? preferred->indexOf(ssid) : -1;
    return index < 0 ? kNoWiFiPriority : static_cast<int>(index);
}

void KVNetworkManager::addWiFiToExclusionWarningList(const QString& name) { wifisExcluidasDeAviso_.append(name); }
