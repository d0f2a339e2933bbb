// The Wi-Fi networks view's rules: the buttons each state enables, which
// networks the operator provides (not deletable), the order a drop gives
// and the security labels.

#include <gtest/gtest.h>

#include "PultaroApp/preferences/connections/wifi/WifiProfilesRules.h"

using pn::WifiProfileButtons;

namespace {

// Checks the rules as plain functions, with no window, device or application object. Each test
// walks a table of inputs and expected results and streams the inputs into the failure message, so
// the failing row can be found. This builder sets the name and the security mode, the two values
// by which the delete rule tells networks apart; a test that needs a password adds it afterwards.
KVWirelessProfile net(const char* ssid, int mode) {
    KVWirelessProfile p;
    p.ssid = ssid;
    p.securityMode = mode;
    return p;
}

}  // namespace

TEST(WifiProfilesRules, ButtonsFollowTheLockTheSelectionAndTheDeleteRule) {
    struct Case {
        bool unlocked, selected, deletable;
        WifiProfileButtons expected;  // add, import, remove, edit, export
    };
    // The lock wins over the rest: the second row has a deletable selection and still gets no
    // button. Once unlocked, add and import need no selection and export needs one. Remove and
    // edit also need it to be deletable, which is the whole difference between the last two rows.
    const Case cases[] = {
        {false, false, false, {false, false, false, false, false}},
        {false, true, true, {false, false, false, false, false}},
        {true, false, false, {true, true, false, false, false}},
        {true, true, false, {true, true, false, false, true}},
        {true, true, true, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::wifiProfileButtons(c.unlocked, c.selected, c.deletable), c.expected)
            << c.unlocked << c.selected << c.deletable;
}

TEST(WifiProfilesRules, NetworksTheOperatorProvidesAreNotDeletable) {
    const std::vector<KVWirelessProfile> regional = {net("Pultaro Zona", 0), net("Pultaro Oficina", 3)};
    struct Case {
        const char* ssid;
        int mode;
        bool deletable;
    };
    const Case cases[] = {
        {"Pultaro Zona", 0, false},     // the operator's open network
        {"Pultaro Zona", 3, true},      // the user's own WPA2 network of the same name
        {"Pultaro Oficina", 3, false},  // the same network, whatever its password
        {"Pultaro Oficina", 2, true},
        {"pultaro zona", 0, true},      // names are compared exactly
        {"Home", 0, true},
    };
    for (const Case& c : cases) {
        KVWirelessProfile selected = net(c.ssid, c.mode);
        // Only the selected network gets a password, so a rule that compared whole profiles would
        // find no match and fail the first and third rows.
        selected.passphrase = QStringLiteral("mine");
        EXPECT_EQ(pn::canDeleteWifiProfile(selected, regional), c.deletable) << c.ssid << " " << c.mode;
    }
    // With an empty operator list nothing is protected: the same network that the first row
    // refuses can be deleted.
    EXPECT_TRUE(pn::canDeleteWifiProfile(net("Pultaro Zona", 0), {}));
}

TEST(WifiProfilesRules, DropsBetweenRowsGiveTheNewOrder) {
    struct Case {
        int count;
        std::vector<int> moved;
        // A gap between rows, not a row: 0 is before the first and count is after the last. Gaps
        // are numbered with the moved rows still in place.
        int dropRow;
        // The old row numbers in their new order, or nullopt when nothing is moved, a moved row is
        // out of range or given twice, or the gap is out of range.
        std::optional<std::vector<int>> expected;
    };
    using V = std::vector<int>;
    // In the first case rows 1, 3 and 4 stay. Gap 4 lies after row 3, so 0 and 2 go between 3 and
    // 4. A drop that changes nothing still gives an order, not nullopt.
    const Case cases[] = {
        {5, {0, 2}, 4, V{1, 3, 0, 2, 4}},  // rows 0 and 2 between rows 3 and 4
        {5, {2, 0}, 4, V{1, 3, 0, 2, 4}},  // the selection's order doesn't matter
        {4, {0, 1}, 3, V{2, 0, 1, 3}},
        {4, {3}, 0, V{3, 0, 1, 2}},
        {4, {0}, 4, V{1, 2, 3, 0}},        // after the last row
        {4, {1}, 1, V{0, 1, 2, 3}},        // where it was
        {4, {}, 2, std::nullopt},
        {4, {4}, 0, std::nullopt},
        {4, {-1}, 0, std::nullopt},
        {4, {1, 1}, 0, std::nullopt},
        {4, {1}, 5, std::nullopt},
        {4, {1}, -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::wifiOrderAfterDrop(c.count, c.moved, c.dropRow), c.expected) << c.count << " at " << c.dropRow;
}

TEST(WifiProfilesRules, OnlyDropsBetweenRowsAreTaken) {
    using pn::WifiDropPlace;
    struct Case {
        WifiDropPlace place;
        int rowUnderPointer;
        std::optional<int> expected;
    };
    // The result is a gap number as wifiOrderAfterDrop takes it: above row r gives r and below it
    // r + 1. Below row 4 of 5 is therefore gap 5, the same as after all the rows.
    const Case cases[] = {
        {WifiDropPlace::AboveRow, 0, 0},  {WifiDropPlace::BelowRow, 0, 1},
        {WifiDropPlace::AboveRow, 3, 3},  {WifiDropPlace::BelowRow, 4, 5},
        {WifiDropPlace::AfterRows, -1, 5}, {WifiDropPlace::OnRow, 2, std::nullopt},
        {WifiDropPlace::OnRow, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::wifiDropRow(c.place, c.rowUnderPointer, 5), c.expected)
            << int(c.place) << " " << c.rowUnderPointer;
}

TEST(WifiProfilesRules, SecurityLabelsAndTheModesEditedAndExportedHere) {
    // Modes 0, 5 and 6 give keys for the string tables, modes 1 to 4 the label itself, and a mode
    // outside 0 to 6 an empty string.
    const std::pair<int, const char*> labels[] = {
        {0, "window.edit.wifi.profile.security.open"},
        {1, "WEP"},
        {2, "WPA Personal"},
        {3, "WPA2 Personal"},
        {4, "802.1X WEP"},
        {5, "window.edit.wifi.profile.security.wpa.enterprise"},
        {6, "window.edit.wifi.profile.security.wpa2.enterprise"},
        {7, ""},
        {-1, ""},
    };
    for (const auto& [mode, key] : labels) EXPECT_EQ(pn::wifiSecurityLabelKey(mode), QString::fromUtf8(key)) << mode;
    for (int mode = 0; mode <= 6; ++mode) {
        EXPECT_EQ(pn::isEditableWifiMode(mode), mode < 4) << mode;
        EXPECT_EQ(pn::isExportableWifiMode(mode), mode < 4) << mode;
    }
}
