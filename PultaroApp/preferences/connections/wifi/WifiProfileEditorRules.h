#pragma once
// The Wi-Fi profile editor's decisions, apart from its widgets: which
// security mode the sheet stands for, the buttons' texts and enablement, the
// window's size, the order of the scan's rows, and the profile an accepted
// sheet makes.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <optional>

#include "PultaroApp/connection/wifi/KVWirelessProfile.h"

namespace pn {

// The personal types the entry mode's pop-up offers, by index (= mode).
inline constexpr int kWifiEditorEntryModes = 4;

// Search mode: the selected row's security type, 0 without a selection.
// Entry mode: the pop-up's index, where anything outside the four personal
// types counts as open.
int wifiEditorSecurityMode(bool searchMode, std::optional<int> selectedRowSecurity, int popUpIndex);

// Modes 4 to 6: the network signs in with 802.1X.
bool isEnterpriseWifiMode(int mode);

// What the sheet holds when its buttons are decided.
struct WifiEditorInput {
    bool searchMode = false;
    int mode = 0;             // wifiEditorSecurityMode()
    bool editing = false;     // an existing profile was opened
    bool hasSelection = false;  // search mode: a network row is selected
    QByteArray name;          // entry mode: the typed name, UTF-8
    QString password;         // entry mode: the password field shown
    QString searchPassword;   // search mode
};

struct WifiEditorButtons {
    QString acceptKey;   // strings key of the accept button
    QString otherKey;    // strings key of the mode switch
    bool acceptEnabled = false;
    // Why an enterprise network of the scan cannot be taken: a strings key,
    // empty when nothing is refused.
    QString refusalKey;
    friend bool operator==(const WifiEditorButtons&, const WifiEditorButtons&) = default;
};

WifiEditorButtons wifiEditorButtons(const WifiEditorInput& input);

// The window's size, in points, for the mode and the security.
QSize wifiEditorWindowSize(bool searchMode, int mode);

// Search mode's rows after a scan: the networks already listed keep their
// order, those new to the list follow in the scan's order, and those out of
// range go. A scan that only reorders the networks moves no row under the
// user's eyes or pointer. Rows are told apart by their "ssid".
QVariantList wifiEditorRowsKeepingOrder(const QVariantList& shown, const QVariantList& scanned);

// What an accepted sheet gives back: the SSID, the password (entry mode: the
// field shown; search mode: the search password) and, in entry mode, the
// hidden box.
struct WifiEditorResult {
    bool searchMode = false;
    int mode = 0;
    QByteArray ssid;
    QString password;
    bool hidden = false;
};

// The new profile: open networks carry no password, networks of the scan are
// never hidden.
KVWirelessProfile wifiProfileFromEditor(const WifiEditorResult& result);

}  // namespace pn
