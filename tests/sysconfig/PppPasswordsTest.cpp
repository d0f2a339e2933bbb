// PPP passwords live in the root-only secret store, never in the store file
// that every local user may read: as a dial-up configures them, when an older
// store still holds one, and when services are duplicated or removed.

#include <filesystem>

#include "PppStores.h"
#include "PppdWords.h"
#include "SysconfigFixture.h"
#include "platform/netprefs/SecretStore.h"
#include "platform/plist/Base64.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSets.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PppFiles.h"

namespace {

using namespace sysconfig;
using testing_support::argumentOf;
using testing_support::modeOf;
using testing_support::pppdWords;
using testing_support::readFile;
using testing_support::SysconfigTest;

// Dials a modem and follows its password through three places: the store file, which must not show
// it, the secret store, which keeps it under the service's id, and the daemon's secrets file,
// which needs it in clear. The fixture's helpers check one place each and read it from disk. The
// legacy tests start from a store that still holds the password and reuse the same helpers after a
// commit.
const std::string kPassword = "TopSecret42";

class PppPasswords : public SysconfigTest {
  protected:
    // Every form in which the password could show in the store file.
    void expectStoreHoldsNoPassword(const std::string& password) {
        const std::string bytes = storeBytes();
        plist::Data utf16;
        // The entity builder's form of the password is UTF-16 data, which a property list writes
        // as base64, so a search for the plain text alone would miss it. A failed ASSERT ends only
        // this helper; the calling test goes on.
        ASSERT_EQ(NetPrefUtilCopyEncodedPPPPassword(password, utf16), 0);
        EXPECT_EQ(bytes.find(password), std::string::npos);
        EXPECT_EQ(bytes.find(plist::detail::base64Encode(utf16)), std::string::npos);
    }

    // The PPP entity of the service refers to the secret store under its id.
    void expectReferenceOf(const std::string& serviceID) {
        const plist::Value prefs = stored();
        const plist::Value* ppp = prefs.find("NetworkServices")->find(serviceID)->find("PPP");
        ASSERT_NE(ppp, nullptr);
        // The encryption field tells a reader to take the other one as a key. Without it, the id
        // would pass for the password itself.
        EXPECT_EQ(*ppp->find("AuthPasswordEncryption"), plist::Value("Keychain"));
        EXPECT_EQ(*ppp->find("AuthPassword"), plist::Value(serviceID));
    }

    std::optional<std::string> secretOf(const std::string& serviceID) {
        // Loads a new object on each call, so the answer is what the last commit left on disk.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        netprefs::SecretStore secrets(root.path());
        EXPECT_EQ(secrets.load(), 0);
        return secrets.find(serviceID);
    }

    std::string daemonPasswordOf(const std::string& serviceID) {
        return argumentOf(pppdWords(readFile(PppPathsForService(root.path(), serviceID).secrets)),
                          "password");
    }

    // Dials a new modem on ttyACM0; answers its service's id.
    std::string dialNewModem() {
        hardware->network = {{"ttyACM0", "Modem", "Datacard", std::nullopt}};
        PPPDigest ppp;
        ppp.accountName = "web";
        ppp.password = kPassword;
        ModemDigest modem;
        // The script has to be named: a service without one is not rendered, and there would be no
        // secrets file for daemonPasswordOf to read.
        modem.connectionScript = "PNGPRS";
        std::string setID;
        EXPECT_EQ(PNMakeNewDialupSet("ttyACM0", "", modem, ppp, nullptr, {}, {}, setID, false), 0);
        netprefs::Store store(root.path());
        EXPECT_EQ(store.load(), 0);
        // The dialling call answers only the set's id, so the service is looked up by its device
        // in a freshly loaded store. Callers check for the empty string that means it was not
        // found.
        const auto found = PNSearchServiceWithBsdName(store, setID, "ttyACM0");
        return found ? found->serviceID : std::string();
    }
};

TEST_F(PppPasswords, ADialledPasswordIsKeptOnlyInTheRootOnlySecretStore) {
    const std::string id = dialNewModem();
    ASSERT_FALSE(id.empty());
    expectStoreHoldsNoPassword(kPassword);
    expectReferenceOf(id);
    EXPECT_EQ(modeOf(root / netprefs::kSecretStoreFileName), 0600u);
    EXPECT_EQ(secretOf(id), kPassword);
    EXPECT_EQ(modeOf(PppPathsForService(root.path(), id).secrets), 0600u);
    EXPECT_EQ(daemonPasswordOf(id), kPassword);
}

TEST_F(PppPasswords, APasswordLeavesWithItsServiceAndADuplicateKeepsItsOwn) {
    const std::string id = dialNewModem();
    ASSERT_FALSE(id.empty());
    std::string copy;
    // The copy must get an entry under its own id. Were it to share the original's reference,
    // deleting the original below would take the copy's password away.
    ASSERT_EQ(NetPrefDuplicateService("", id, "Copy", copy), 0);
    expectReferenceOf(copy);
    EXPECT_EQ(secretOf(copy), kPassword);

    ASSERT_EQ(NetPrefDeleteService("", id), 0);
    EXPECT_EQ(secretOf(id), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), id).secrets));
    EXPECT_EQ(secretOf(copy), kPassword);
    // The copy's rendered file must also survive the apply that removed the original's.
    EXPECT_EQ(daemonPasswordOf(copy), kPassword);

    ASSERT_EQ(NetPrefDeleteService("", copy), 0);
    netprefs::SecretStore secrets(root.path());
    ASSERT_EQ(secrets.load(), 0);
    // Looks at the whole store and not just the two ids, so an entry left under any other key
    // would show as well.
    EXPECT_TRUE(secrets.secrets().empty());
}

struct LegacyCase {
    const char* name;
    bool asUtf16Data;  // as the entity builder makes it, else as text
};

// The parameter interface is added to the existing fixture, so the legacy cases share its helpers.
class LegacyPassword : public PppPasswords, public testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyPassword, HeldInAnOlderStoreMovesToTheSecretStoreOnTheNextCommit) {
    plist::Dictionary service = testing_support::dialService("ttyUSB2", "a.example", "web", kPassword);
    // dialService already holds the password as the builder's data; the other case overwrites it
    // with plain text.
    if (!GetParam().asUtf16Data) service.at("PPP").set("AuthPassword", plist::Value(kPassword));
    netprefs::Store older(root.path());
    ASSERT_EQ(older.lock(true), 0);
    // Writes the old layout through the store object itself, and gives up the lock before the
    // rename makes its own commit.
    older.edit() = testing_support::storeWith({{"4", service}});
    ASSERT_EQ(older.commit(), 0);
    older.unlock();

    // The rename touches only the set's name, so a moved password shows that the commit itself
    // does the moving, whatever the change was.
    ASSERT_EQ(NetPrefRenameSet("1", "Renamed"), 0);  // any change commits
    expectStoreHoldsNoPassword(kPassword);
    expectReferenceOf("4");
    EXPECT_EQ(secretOf("4"), kPassword);
    EXPECT_EQ(daemonPasswordOf("4"), kPassword);
}

// The case names become part of the test names, so they have to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, LegacyPassword,
                         testing::Values(LegacyCase{"Utf16Data", true}, LegacyCase{"Text", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
