// The Wi-Fi profile editor's decisions: the security mode, the buttons, the
// window sizes, the order of the scan's rows and the profile an accepted
// sheet makes.

#include <gtest/gtest.h>

#include "PultaroApp/preferences/connections/wifi/WifiProfileEditorRules.h"

namespace {

using pn::WifiEditorButtons;
using pn::WifiEditorInput;

// Tests the decisions behind the editor sheet as plain functions, with values in and values out,
// so no window, device or scheduler is needed. The security mode picked from a row or the pop-up
// is the same number that the button, size and profile functions take. Texts are compared as keys,
// not as translated words. Most tests walk a table of cases and stream the case's inputs or name,
// so a failure tells which one broke.
const QString kAccept = QStringLiteral("button.label.accept");
const QString kSave = QStringLiteral("sms.save.draft.save.button");
const QString kShowNetworks = QStringLiteral("window.edit.wifi.profile.shownetworks");
const QString kOther = QStringLiteral("window.edit.wifi.profile.other");
const QString kRefused = QStringLiteral("window.edit.wifi.profile.enterprise.refused");

TEST(WifiEditorRulesTest, SecurityModeComesFromTheRowOrThePopUp) {
    struct Case {
        bool search;
        std::optional<int> row;
        // The pop-up's index doubles as the security mode, so 0 to 3 pass through in entry mode.
        // -1 is what QComboBox gives as its current index when nothing is chosen, and it must not
        // leak out as a mode.
        int popUp;
        int expected;
    } cases[] = {
        {true, std::nullopt, 3, 0},  // search mode without a selection: open
        {true, 3, 0, 3},
        {true, 5, 0, 5},             // the scan's enterprise modes pass through
        {false, 6, 2, 2},            // entry mode ignores rows
        {false, std::nullopt, 3, 3},
        {false, std::nullopt, 4, 0},  // outside the four personal types: open
        {false, std::nullopt, -1, 0},  // empty pop-up
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::wifiEditorSecurityMode(c.search, c.row, c.popUp), c.expected)
            << c.search << " " << c.row.value_or(-1) << " " << c.popUp;
}

TEST(WifiEditorRulesTest, ButtonsFollowTheModeAndTheInput) {
    // Fills only the fields that entry mode has and leaves the selection and the search password
    // at their defaults, so these cases show that entry mode does without them.
    const auto entry = [](int mode, QByteArray name, QString password, bool editing = false) {
        WifiEditorInput in;
        in.mode = mode;
        in.name = std::move(name);
        in.password = std::move(password);
        in.editing = editing;
        return in;
    };
    // Leaves the name at its default: "search open row" is still accepted, because in search mode
    // the selection stands in for a typed name.
    const auto search = [](int mode, bool selected, QString password) {
        WifiEditorInput in;
        in.searchMode = true;
        in.mode = mode;
        in.hasSelection = selected;
        in.searchPassword = std::move(password);
        return in;
    };
    // The expected value reads accept key, other key, accept enabled, refusal key. The name's
    // limit counts bytes, the 32 that an SSID may have: 32 pass and 33 don't. Modes 4 to 6 in
    // search mode are refused with a reason whether or not a password is there.
    struct Case {
        const char* what;
        WifiEditorInput input;
        WifiEditorButtons expected;
    } cases[] = {
        {"WPA2 without password", entry(3, "Casa", {}), {kAccept, kShowNetworks, false, {}}},
        {"WPA2 with one character", entry(3, "Casa", "x"), {kAccept, kShowNetworks, true, {}}},
        {"open needs no password", entry(0, "Casa", {}), {kAccept, kShowNetworks, true, {}}},
        {"no name", entry(0, {}, {}), {kAccept, kShowNetworks, false, {}}},
        {"32-byte name", entry(0, QByteArray(32, 'a'), {}), {kAccept, kShowNetworks, true, {}}},
        {"33-byte name", entry(0, QByteArray(33, 'a'), {}), {kAccept, kShowNetworks, false, {}}},
        {"editing reads save", entry(1, "Oficina", "clave", true), {kSave, kShowNetworks, true, {}}},
        {"search without selection", search(0, false, {}), {kAccept, kOther, false, {}}},
        {"search open row", search(0, true, {}), {kAccept, kOther, true, {}}},
        {"search WPA without password", search(2, true, {}), {kAccept, kOther, false, {}}},
        {"search WPA with password", search(2, true, "clave"), {kAccept, kOther, true, {}}},
        {"search 802.1X WEP", search(4, true, "clave"), {kAccept, kOther, false, kRefused}},
        {"search WPA Enterprise", search(5, true, "clave"), {kAccept, kOther, false, kRefused}},
        {"search WPA2 Enterprise", search(6, true, {}), {kAccept, kOther, false, kRefused}},
    };
    for (const Case& c : cases) {
        const WifiEditorButtons got = pn::wifiEditorButtons(c.input);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.acceptKey.toStdString() << " "
                                   << got.otherKey.toStdString() << " " << got.acceptEnabled << " "
                                   << got.refusalKey.toStdString();
    }
}

TEST(WifiEditorRulesTest, WindowSizeByModeAndSecurity) {
    // The width stays at 425 and only the height follows the mode. In entry mode an open network
    // takes 156, a personal one 225; in search mode they take 231 and 267. The enterprise modes
    // take 313 in both.
    struct Case {
        bool search;
        int mode;
        QSize expected;
    } cases[] = {
        {false, 0, {425, 156}}, {false, 1, {425, 225}}, {false, 3, {425, 225}}, {false, 5, {425, 313}},
        {true, 0, {425, 231}},  {true, 2, {425, 267}},  {true, 3, {425, 267}},  {true, 4, {425, 313}},
        {true, 6, {425, 313}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pn::wifiEditorWindowSize(c.search, c.mode), c.expected) << c.search << " " << c.mode;
}

// Rows named by their SSIDs, with the scan's signal to tell which scan a row
// came from.
QVariantList scanRows(const QStringList& ssids, int signal) {
    // The SSID goes in as bytes, and the test below reads it back with toByteArray.
    QVariantList rows;
    for (const QString& ssid : ssids)
        rows << QVariantMap{{QStringLiteral("ssid"), ssid.toUtf8()}, {QStringLiteral("signal"), signal}};
    return rows;
}

TEST(WifiEditorRulesTest, ListedNetworksKeepTheirOrderAcrossScans) {
    // In "one new, one gone" the list shows Casa, Plaza, Campus and the scan brings Terraza,
    // Campus, Casa. Casa and Campus keep their shown order, Plaza drops out and Terraza goes to
    // the end.
    const struct {
        const char* what;
        QStringList shown;
        QStringList scanned;
        QStringList expected;
    } cases[] = {
        {"first scan", {}, {"Casa", "Plaza"}, {"Casa", "Plaza"}},
        {"reordered", {"Casa", "Plaza", "Campus"}, {"Campus", "Plaza", "Casa"}, {"Casa", "Plaza", "Campus"}},
        {"one new, one gone", {"Casa", "Plaza", "Campus"}, {"Terraza", "Campus", "Casa"}, {"Casa", "Campus", "Terraza"}},
        {"all gone", {"Casa", "Plaza"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Old rows carry signal 1 and new ones signal 2, so a row kept from the old list gives
        // itself away below even when its name is right.
        const QVariantList rows = pn::wifiEditorRowsKeepingOrder(scanRows(c.shown, 1), scanRows(c.scanned, 2));
        QStringList ssids;
        for (const QVariant& row : rows) {
            ssids << QString::fromUtf8(row.toMap().value(QStringLiteral("ssid")).toByteArray());
            // The row of the new scan, not the one shown before.
            EXPECT_EQ(row.toMap().value(QStringLiteral("signal")).toInt(), 2);
        }
        EXPECT_EQ(ssids, c.expected);
    }
}

// The input reads search mode, security mode, name, password, hidden. The second profile is given
// hidden as true on purpose, to show that search mode overrides it.
TEST(WifiEditorRulesTest, ProfileFromTheSheet) {
    // Entry mode keeps the hidden box and the password.
    KVWirelessProfile typed = pn::wifiProfileFromEditor({false, 3, "Casa", QStringLiteral("clave"), true});
    EXPECT_EQ(typed.ssid, "Casa");
    EXPECT_EQ(typed.securityMode, 3);
    EXPECT_EQ(typed.passphrase, QStringLiteral("clave"));
    EXPECT_TRUE(typed.hidden);
    EXPECT_FALSE(typed.hasUser8021XProfile);

    // A network of the scan is in range, so never hidden.
    KVWirelessProfile picked = pn::wifiProfileFromEditor({true, 1, "Bar", QStringLiteral("12345"), true});
    EXPECT_EQ(picked.ssid, "Bar");
    EXPECT_EQ(picked.passphrase, QStringLiteral("12345"));
    EXPECT_FALSE(picked.hidden);

    // An open network carries no password, even one left in a field.
    KVWirelessProfile open = pn::wifiProfileFromEditor({false, 0, "Plaza", QStringLiteral("left over"), false});
    // The passphrase must be absent, not merely an empty string.
    EXPECT_FALSE(open.passphrase.has_value());
}

}  // namespace
