/*
 * Answers the Wi-Fi list's questions about labels, buttons, permissions and dropped rows from
 * plain arguments, keeping no state. A drop is resolved in two steps: wifiDropRow() turns the
 * pointer's place into a gap between rows, then wifiOrderAfterDrop() checks that gap and the moved
 * rows before working out the new order.
 */
#include "PultaroApp/preferences/connections/wifi/WifiProfilesRules.h"

#include <algorithm>

#include "PultaroApp/preferences/RowDrop.h"
#include "platform/wifi/WifiBackend.h"

namespace pn {

QString wifiSecurityLabelKey(int securityMode) {
    switch (securityMode) {
        case platform::kWifiOpen: return QStringLiteral("window.edit.wifi.profile.security.open");
        case platform::kWifiWEP: return QStringLiteral("WEP");
        case platform::kWifiWPAPersonal: return QStringLiteral("WPA Personal");
        case platform::kWifiWPA2Personal: return QStringLiteral("WPA2 Personal");
        case platform::kWifi8021XWEP: return QStringLiteral("802.1X WEP");
        case platform::kWifiWPAEnterprise: return QStringLiteral("window.edit.wifi.profile.security.wpa.enterprise");
        case platform::kWifiWPA2Enterprise: return QStringLiteral("window.edit.wifi.profile.security.wpa2.enterprise");
        default: return {};
    }
}

// An operator-provided network can still be exported: with unlocked and selected true but
// deletable false, only remove and edit go off.
WifiProfileButtons wifiProfileButtons(bool unlocked, bool selected, bool deletable) {
    const bool changeSelected = unlocked && selected && deletable;
    return {.add = unlocked,
            .importItem = unlocked,
            .remove = changeSelected,
            .edit = changeSelected,
            .exportItem = unlocked && selected};
}

// An empty regional list makes every network deletable, since none_of() is true for an empty
// range.
bool canDeleteWifiProfile(const KVWirelessProfile& selected, const std::vector<KVWirelessProfile>& regional) {
    // The same network is its name and security, whatever password each
    // holds; an open one is so matched by name alone.
    return std::none_of(regional.begin(), regional.end(), [&](const KVWirelessProfile& provided) {
        return provided.ssid == selected.ssid && provided.securityMode == selected.securityMode;
    });
}

bool isEditableWifiMode(int securityMode) { return securityMode < platform::kWifi8021XWEP; }

bool isExportableWifiMode(int securityMode) { return securityMode < platform::kWifi8021XWEP; }

// Gaps are numbered from 0, before the first row, to rowCount, after the last. Over row 2 of 5,
// AboveRow gives 2 and BelowRow gives 3; the clamp keeps a stale row number within the list.
std::optional<int> wifiDropRow(WifiDropPlace place, int rowUnderPointer, int rowCount) {
    switch (place) {
        case WifiDropPlace::AboveRow: return std::clamp(rowUnderPointer, 0, rowCount);
        case WifiDropPlace::BelowRow: return std::clamp(rowUnderPointer + 1, 0, rowCount);
        case WifiDropPlace::AfterRows: return rowCount;
        case WifiDropPlace::OnRow: break;
    }
    return std::nullopt;
}

std::optional<std::vector<int>> wifiOrderAfterDrop(int count, std::vector<int> moved, int dropRow) {
    if (moved.empty() || dropRow < 0 || dropRow > count) return std::nullopt;
    // Sorting puts the rows in list order and makes the checks below cheap: the ends show whether
    // any row is out of range, and equal neighbours reveal a repeat, as in 1, 3, 3.
    std::sort(moved.begin(), moved.end());
    if (moved.front() < 0 || moved.back() >= count ||
        std::adjacent_find(moved.begin(), moved.end()) != moved.end())
        return std::nullopt;
    return rowsAfterDrop(count, moved, dropRow);
}

}  // namespace pn
