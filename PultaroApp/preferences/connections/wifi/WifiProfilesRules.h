#pragma once
// The Wi-Fi networks view's rules, apart from its widgets: the security
// labels, which buttons a state enables, which networks may be deleted,
// edited or exported, and the order a drop of rows gives.

#include <QString>
#include <optional>
#include <vector>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"

namespace pn {

// The strings-table key of a security mode's label; empty for unknown modes.
QString wifiSecurityLabelKey(int securityMode);

struct WifiProfileButtons {
    bool add = false;
    bool importItem = false;
    bool remove = false;
    bool edit = false;
    bool exportItem = false;
    friend bool operator==(const WifiProfileButtons&, const WifiProfileButtons&) = default;
};
// `unlocked`: changes can reach the system (its Wi-Fi service answers and
// there is a Wi-Fi device); `deletable`: the selection may be deleted.
WifiProfileButtons wifiProfileButtons(bool unlocked, bool selected, bool deletable);

// False for networks the operator's configuration provides (the same SSID
// and security mode as one of `regional`).
bool canDeleteWifiProfile(const KVWirelessProfile& selected, const std::vector<KVWirelessProfile>& regional);

// The enterprise modes (4 to 6) are neither edited nor exported here.
bool isEditableWifiMode(int securityMode);
bool isExportableWifiMode(int securityMode);

// Where a drag over the list would drop: above or below the row under the
// pointer, on that row, or on the empty space after the last row.
enum class WifiDropPlace { AboveRow, BelowRow, OnRow, AfterRows };
// The row a drop goes before (0 to `rowCount`); none for a drop on a row,
// which only drops between rows may do.
std::optional<int> wifiDropRow(WifiDropPlace place, int rowUnderPointer, int rowCount);

// The rows of a `count`-row list after the rows `moved` (any order, no
// repeats) are dropped between rows, at `dropRow` (0 to count): the list
// without them, with them inserted in their old order where the drop
// point falls in what remains. None when the drop names no row or a row
// outside the list.
std::optional<std::vector<int>> wifiOrderAfterDrop(int count, std::vector<int> moved, int dropRow);

}  // namespace pn
