/*
 * Holds the Wi-Fi editor's decisions as pure functions, so they can be called without a window.
 * The mode from wifiEditorSecurityMode() feeds the buttons, the window size and the finished
 * profile, and search mode and entry mode take separate branches wherever their inputs differ.
 * Nothing is kept between calls.
 */
#include "PultaroApp/preferences/connections/wifi/WifiProfileEditorRules.h"

#include "platform/wifi/WifiBackend.h"

namespace pn {

// A pop-up index is itself the mode, so 2 gives mode 2, while -1 (nothing chosen) or 4 gives open.
int wifiEditorSecurityMode(bool searchMode, std::optional<int> selectedRowSecurity, int popUpIndex) {
    if (searchMode) return selectedRowSecurity.value_or(platform::kWifiOpen);
    return popUpIndex >= 0 && popUpIndex < kWifiEditorEntryModes ? popUpIndex : platform::kWifiOpen;
}

bool isEnterpriseWifiMode(int mode) {
    return mode == platform::kWifi8021XWEP || mode == platform::kWifiWPAEnterprise ||
           mode == platform::kWifiWPA2Enterprise;
}

// The enterprise refusal comes before the password check and returns with acceptEnabled still
// false, so typing a password cannot enable the button for such a network.
WifiEditorButtons wifiEditorButtons(const WifiEditorInput& input) {
    WifiEditorButtons buttons;
    buttons.acceptKey = input.editing ? QStringLiteral("sms.save.draft.save.button")
                                      : QStringLiteral("button.label.accept");
    const bool secured = input.mode != platform::kWifiOpen;
    if (input.searchMode) {
        buttons.otherKey = QStringLiteral("window.edit.wifi.profile.other");
        if (input.hasSelection && isEnterpriseWifiMode(input.mode)) {
            // The sheet has nothing to store an 802.1X sign-in in.
            buttons.refusalKey = QStringLiteral("window.edit.wifi.profile.enterprise.refused");
            return buttons;
        }
        buttons.acceptEnabled = input.hasSelection && (!secured || !input.searchPassword.isEmpty());
        return buttons;
    }
    buttons.otherKey = QStringLiteral("window.edit.wifi.profile.shownetworks");
    // The name is UTF-8 bytes, so the limit counts bytes and not characters: "café" counts as
    // five.
    const bool nameFits = !input.name.isEmpty() && input.name.size() <= platform::kMaxSSIDLength;
    buttons.acceptEnabled = nameFits && (!secured || !input.password.isEmpty());
    return buttons;
}

QSize wifiEditorWindowSize(bool searchMode, int mode) {
    if (mode == platform::kWifiOpen) return searchMode ? QSize(425, 231) : QSize(425, 156);
    // This range test relies on the modes being numbered in order from WEP to WPA2 Personal.
    // Enterprise and unknown modes take the last size.
    if (mode >= platform::kWifiWEP && mode <= platform::kWifiWPA2Personal)
        return searchMode ? QSize(425, 267) : QSize(425, 225);
    return {425, 313};
}

// With A, B, C shown and C, D, A scanned, the first loop gives A, C and the second appends D; B is
// dropped because the scan lacks it.
QVariantList wifiEditorRowsKeepingOrder(const QVariantList& shown, const QVariantList& scanned) {
    const auto ssidOf = [](const QVariant& row) { return row.toMap().value(QStringLiteral("ssid")).toByteArray(); };
    const auto indexIn = [&](const QVariantList& rows, const QByteArray& ssid) {
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (ssidOf(rows.at(i)) == ssid) return i;
        return qsizetype(-1);
    };
    QVariantList ordered;
    for (const QVariant& row : shown) {
        // The scan's row is taken rather than the one shown, so the other values in the row are
        // fresh while its place stays.
        if (const qsizetype found = indexIn(scanned, ssidOf(row)); found >= 0) ordered << scanned.at(found);
    }
    for (const QVariant& row : scanned) {
        if (indexIn(shown, ssidOf(row)) < 0) ordered << row;
    }
    return ordered;
}

KVWirelessProfile wifiProfileFromEditor(const WifiEditorResult& result) {
    KVWirelessProfile profile;
    profile.ssid = result.ssid;
    profile.securityMode = result.mode;
    // A password typed before the mode was switched to open is left out of the profile.
    if (result.mode != platform::kWifiOpen) profile.passphrase = result.password;
    profile.hidden = !result.searchMode && result.hidden;
    return profile;
}

}  // namespace pn
