// The Wi-Fi device's saved networks over the in-memory backend.

#include <gtest/gtest.h>

#include "WiFiDeviceTestSupport.h"

namespace {

// Works on the list of saved networks without joining any. The tests change it through the device
// and compare the order that the backend then holds.
class WiFiPreferredNetworksTest : public ::testing::Test, public WiFiDeviceFixture {
  protected:
    // An open profile, mode 0, drops the password even when one is passed in.
    KVWirelessProfile profile(QByteArray ssid, int mode = 3, std::optional<QString> password = QStringLiteral("pw")) {
        KVWirelessProfile p;
        p.ssid = std::move(ssid);
        p.securityMode = mode;
        p.passphrase = mode == 0 ? std::nullopt : password;
        return p;
    }
    // Needs makeDevice() first. A failed ASSERT_TRUE leaves this helper but not the test that
    // called it.
    void saveFive() {
        for (const char* ssid : {"A", "B", "C", "D", "E"}) ASSERT_TRUE(device->addPreferredProfile(profile(ssid)));
    }
};

}  // namespace

TEST_F(WiFiPreferredNetworksTest, AddingIsAnUpsertAtEitherEnd) {
    KVWIFIDevice& wifi = makeDevice();
    EXPECT_TRUE(wifi.addPreferredProfile(profile("A")));
    EXPECT_TRUE(wifi.addPreferredProfile(profile("B")));
    // The same SSID again replaces the password of the entry and does not make a second one.
    EXPECT_TRUE(wifi.addPreferredProfile(profile("B", 3, QStringLiteral("changed"))));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"A", "B"})) << "added at the end twice, listed once";
    EXPECT_EQ(backend->savedPassword("B"), QStringLiteral("changed"));
    EXPECT_TRUE(wifi.addPreferredProfile(profile("C"), /*appending*/ false));
    // A repeated add at the front is an upsert as well: C stays first and is listed once.
    EXPECT_TRUE(wifi.addPreferredProfile(profile("C"), false));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"C", "A", "B"}));
    EXPECT_TRUE(wifi.isPreferredNetwork("A"));
    EXPECT_FALSE(wifi.isPreferredNetwork("a")) << "SSIDs are compared as they are";
    EXPECT_EQ(wifi.preferredNetworkSSIDs(), QStringList({"C", "A", "B"}));
}

TEST_F(WiFiPreferredNetworksTest, RefusesWhatCannotBeSaved) {
    KVWIFIDevice& wifi = makeDevice();
    // Mode 7 is not accepted, though the name and password are fine.
    EXPECT_FALSE(wifi.addPreferredProfile(profile("X", 7)));
    EXPECT_FALSE(wifi.addPreferredProfile(profile("")));
    // 33 bytes is one over the SSID limit; the next line shows that 32 still fits.
    EXPECT_FALSE(wifi.addPreferredProfile(profile(QByteArray(33, 'x'))));
    EXPECT_TRUE(wifi.addPreferredProfile(profile(QByteArray(32, 'x'))));
    // The byte 0xff is not valid UTF-8 and the other three are markup characters. The name has to
    // come back byte for byte, so it must not pass through a text conversion on the way.
    EXPECT_TRUE(wifi.addPreferredProfile(profile(QByteArray("\xff<&\"", 4))));
    EXPECT_EQ(wifi.preferredNetworks().size(), 2u);
    EXPECT_EQ(wifi.preferredNetworks().back().ssid, QByteArray("\xff<&\"", 4));
}

TEST_F(WiFiPreferredNetworksTest, UpdatingTheThirdOfFiveKeepsItThird) {
    makeDevice();
    saveFive();
    // A rename is given as the old and the new profile. C2 takes the place of C and does not go to
    // the end as a plain add would.
    EXPECT_TRUE(device->updatePreferredProfile(profile("C"), profile("C2", 2, QStringLiteral("x"))));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"A", "B", "C2", "D", "E"}));
    EXPECT_EQ(backend->savedPassword("C2"), QStringLiteral("x"));
    // Same name: updated in place, the password kept when none is given.
    EXPECT_TRUE(device->updatePreferredProfile(profile("B"), profile("B", 2, std::nullopt)));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"A", "B", "C2", "D", "E"}));
    EXPECT_EQ(backend->savedPassword("B"), QStringLiteral("pw"));
    // The mode did change from 3 to 2, so the kept password is not a sign of an update that was
    // skipped.
    EXPECT_EQ(device->preferredNetworksBySSID().at("B").securityMode, 2);
    EXPECT_FALSE(device->updatePreferredProfile(profile("Z"), profile("Y")));
}

TEST_F(WiFiPreferredNetworksTest, ARenameRefusedOnTheWayNeverLosesTheOldNetwork) {
    using Change = platform::FakeWifiBackend::Change;
    // A rename saves the new network at the end, orders it into place, then deletes the old one. A
    // refused save leaves the list as it was, a refused order leaves C2 last, and a refused delete
    // leaves C2 in the third place with C behind it. Deleting first would lose C whenever a later
    // step failed.
    const struct {
        Change refused;
        std::vector<QByteArray> left;
    } cases[] = {
        {Change::kSave, {"A", "B", "C", "D", "E"}},         // the old one still in its place
        {Change::kOrder, {"A", "B", "C", "D", "E", "C2"}},  // saved, not yet placed: the old one kept
        {Change::kDelete, {"A", "B", "C2", "C", "D", "E"}},
    };
    makeDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.refused));
        // Lifts the refusal of the round before, which would otherwise block the clean-up and
        // saveFive().
        backend->setRefusesChanges(std::nullopt);
        for (const platform::FakeWifiBackend::Saved& s : backend->saved()) backend->deleteSavedNetwork(s.network.ssid);
        saveFive();
        // Refuses one kind of change and lets the others through, so the rename stops at just that
        // step.
        backend->setRefusesChanges(platform::WifiFailure{QStringLiteral("x"), QStringLiteral("refused"), false},
                                   c.refused);
        Error error;
        EXPECT_FALSE(device->updatePreferredProfile(profile("C"), profile("C2"), &error));
        EXPECT_EQ(error.code, KVWIFIDevice::kChangeRefusedError);
        EXPECT_EQ(savedSSIDs(), c.left);
    }
}

TEST_F(WiFiPreferredNetworksTest, SettingTheListReordersRemovesAndNeverAdds) {
    makeDevice();
    saveFive();
    // D is named twice and kept once, New is not saved and so is ignored, and C and E are left out
    // and so removed. That leaves D, A, B.
    EXPECT_TRUE(device->setPreferredNetworks({profile("D"), profile("A"), profile("D"), profile("New"), profile("B")}));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"D", "A", "B"}));
}

TEST_F(WiFiPreferredNetworksTest, OrderingOnlyReordersAndKeepsTheUnlisted) {
    makeDevice();
    saveFive();
    // Nearly the same list as for setPreferredNetworks(), but C and E stay: they follow the listed
    // ones in their former order.
    EXPECT_TRUE(device->orderPreferredNetworks({profile("D"), profile("A"), profile("New"), profile("B")}));
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"D", "A", "B", "C", "E"}));
}

TEST_F(WiFiPreferredNetworksTest, DeletingAndEnterpriseNetworks) {
    makeDevice();
    saveFive();
    EXPECT_TRUE(device->deletePreferredProfile(profile("C")));
    // The first delete removed it, and deleting a network that is not saved reports false.
    EXPECT_FALSE(device->deletePreferredProfile(profile("C")));
    EXPECT_FALSE(device->hasEnterpriseNetworks());
    // Modes 6 and 4 both count as enterprise, while the mode 3 networks from saveFive() do not and
    // have to survive the deletion.
    backend->saveNetwork({"Corp", 6, false}, std::nullopt);
    backend->saveNetwork({"Old", 4, false}, std::nullopt);
    EXPECT_TRUE(device->hasEnterpriseNetworks());
    EXPECT_TRUE(device->deleteEnterpriseNetworks());
    EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"A", "B", "D", "E"}));
}

TEST_F(WiFiPreferredNetworksTest, TheHiddenFlagIsSavedAndUsedByTheScan) {
    KVWIFIDevice& wifi = makeDevice();
    addInRange("Secret", 3, QStringLiteral("pw"), -60, /*hidden*/ true);
    KVWirelessProfile hidden = profile("Secret");
    // The flag is what makes the scan look for the saved network by name; it does not show up by
    // itself.
    hidden.hidden = true;
    ASSERT_TRUE(wifi.addPreferredProfile(hidden));
    EXPECT_TRUE(wifi.preferredNetworks().front().hidden);
    QVariantList rows;
    wifi.scanForNetworks([&](const QVariantList& r) { rows = r; });
    settle();
    ASSERT_EQ(rows.size(), 1);
}

TEST_F(WiFiPreferredNetworksTest, ARefusedChangeSaysWhyAndChangesNothing) {
    KVWIFIDevice& wifi = makeDevice();
    saveFive();
    struct Case {
        platform::WifiFailure failure;
        int code;
        QString inText;
    };
    // The failure's last field chooses between the first two codes: true means not allowed and the
    // text points to an administrator, false means refused and the system's own message is passed
    // on. A failure without details gives the general code.
    const Case cases[] = {
        {{QStringLiteral("org.freedesktop.NetworkManager.PermissionDenied"), QStringLiteral("Not authorized"), true},
         KVWIFIDevice::kChangeNotAllowedError, QStringLiteral("administrator")},
        {{QStringLiteral("org.freedesktop.NetworkManager.Settings.Failed"), QStringLiteral("disk is full"), false},
         KVWIFIDevice::kChangeRefusedError, QStringLiteral("disk is full")},
        {{}, KVWIFIDevice::kChangeFailedError, QString()},
    };
    // Covers the different ways to change the list, so that none of them drops the reason. "order"
    // would also remove B, C and D if it got through.
    const std::vector<std::pair<const char*, std::function<bool(Error*)>>> changes = {
        {"add", [&](Error* e) { return wifi.addPreferredProfile(profile("F"), true, e); }},
        {"delete", [&](Error* e) { return wifi.deletePreferredProfile(profile("A"), e); }},
        {"order", [&](Error* e) { return wifi.setPreferredNetworks({profile("E"), profile("A")}, e); }},
        {"reorder", [&](Error* e) { return wifi.orderPreferredNetworks({profile("E"), profile("A")}, e); }},
        {"update", [&](Error* e) { return wifi.updatePreferredProfile(profile("B"), profile("G"), e); }},
    };
    for (const Case& c : cases) {
        // Set after saveFive(), which needs its changes accepted. Without a second argument the
        // refusal is not limited to one kind of change.
        backend->setRefusesChanges(c.failure);
        for (const auto& [name, change] : changes) {
            // A new Error for each change, so a code left by the one before cannot pass the check.
            Error error;
            EXPECT_FALSE(change(&error)) << name;
            EXPECT_EQ(error.code, c.code) << name;
            EXPECT_FALSE(error.localizedDescription().isEmpty()) << name;
            EXPECT_TRUE(error.localizedDescription().contains(c.inText)) << name;
            // As nothing has changed, the next change starts from the same five networks without
            // saving them again.
            EXPECT_EQ(savedSSIDs(), (std::vector<QByteArray>{"A", "B", "C", "D", "E"})) << name;
        }
    }
    // A network that isn't saved can't be updated: no reason from the system.
    backend->setRefusesChanges(std::nullopt);
    Error error;
    EXPECT_FALSE(wifi.updatePreferredProfile(profile("Z"), profile("Y"), &error));
    EXPECT_EQ(error.code, KVWIFIDevice::kChangeFailedError);
}
