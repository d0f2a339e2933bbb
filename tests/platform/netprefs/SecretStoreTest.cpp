// The root-only store of network passwords: what it keeps, how it is
// written, and what it refuses to read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/netprefs/FinishesInChild.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/SecretStore.h"
#include "support/FileContents.h"

namespace {

using testing_support::modeOf;
using testing_support::writeFile;

// Two stores share one folder here: what the first saves, the second must load, and what the
// second removes must be gone once the first loads again. The test itself never creates
// `new-root`, so the save also has to work when that folder is absent.
TEST(SecretStore, KeepsEachReferencesPasswordInAFileOnlyItsOwnerReads) {
    TempFolder root;
    netprefs::SecretStore secrets(root / "new-root");
    ASSERT_EQ(secrets.load(), netprefs::kOK);  // no file yet: nothing held
    EXPECT_TRUE(secrets.secrets().empty());
    // The text mixes a two-byte UTF-8 character, a space and a backslash, so a writer or reader
    // that escaped or converted any of them would fail the comparison after the reload.
    secrets.set("4", "p\xc3\xa4ss w\\rd");
    secrets.set("9", "other");
    ASSERT_EQ(secrets.save(), netprefs::kOK);
    EXPECT_EQ(modeOf(secrets.filePath()), 0600u);

    netprefs::SecretStore again(root / "new-root");
    ASSERT_EQ(again.load(), netprefs::kOK);
    EXPECT_EQ(again.find("4"), "p\xc3\xa4ss w\\rd");
    again.remove("4");
    ASSERT_EQ(again.save(), netprefs::kOK);
    // `secrets` still holds "4" in memory at this point. The load has to replace what is held
    // rather than merge into it, or the removed password would come back.
    ASSERT_EQ(secrets.load(), netprefs::kOK);
    EXPECT_EQ(secrets.find("4"), std::nullopt);
    EXPECT_EQ(secrets.find("9"), "other");
}

TEST(SecretStore, RefusesATextTheFileCantCarry) {
    TempFolder root;
    netprefs::SecretStore secrets(root.path());
    // The literal is joined from two parts because `\x01b` would be read as the single hex escape
    // 0x1b. XML 1.0 has no way to carry the control character 0x01.
    secrets.set("4", std::string("a\x01") + "b");
    EXPECT_EQ(secrets.save(), netprefs::kInvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(secrets.filePath()));
}

// The content is made by the case that uses it, so the multi-megabyte case
// costs nothing at start-up.
struct DamagedSecretsCase {
    const char* name;
    std::string (*bytes)();
};

class DamagedSecrets : public testing::TestWithParam<DamagedSecretsCase> {};

// A damaged file reads as its own status with nothing held, and moving it away is a separate call,
// after which its path is free.
TEST_P(DamagedSecrets, HoldNothingAndAreSetAsideByAWriter) {
    TempFolder root;
    netprefs::SecretStore secrets(root.path());
    writeFile(secrets.filePath(), GetParam().bytes());
    EXPECT_EQ(secrets.load(), netprefs::kDamaged);
    EXPECT_TRUE(secrets.secrets().empty());
    ASSERT_EQ(secrets.setDamagedAside(), netprefs::kOK);
    EXPECT_FALSE(std::filesystem::exists(secrets.filePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSecrets,
    testing::Values(DamagedSecretsCase{"NotXml", [] { return std::string("secret"); }},
                    DamagedSecretsCase{"RootNotDictionary",
                                       [] { return std::string("<plist version=\"1.0\"><array/></plist>"); }},
                    DamagedSecretsCase{
                        "ValueNotText",
                        [] {
                            return std::string(
                                "<plist version=\"1.0\"><dict><key>4</key><data>YQ==</data></dict></plist>");
                        }},
                    DamagedSecretsCase{"BytesAfterANul",
                                       [] {
                                           // The length is given because a plain C string would
                                           // end at the NUL: 36 bytes of valid plist, 1 NUL and 5
                                           // bytes of `<junk` make 42.
                                           return std::string("<plist version=\"1.0\"><dict/></plist>\0<junk",
                                                              42);
                                       }},
                    DamagedSecretsCase{"TooLarge",
                                       [] {
                                           // The value alone fills the limit, so the tags around
                                           // it push the file over. Apart from its size the plist
                                           // is well formed.
                                           return "<plist version=\"1.0\"><dict><key>4</key><string>" +
                                                  std::string(netprefs::kMaxSecretStoreBytes, 'a') +
                                                  "</string></dict></plist>";
                                       }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SecretStore, APipeInTheFilesPlaceIsDamagedNotWaitedOn) {
    TempFolder root;
    netprefs::SecretStore secrets(root.path());
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // the load is tried in a child process.
    ASSERT_EQ(::mkfifo(secrets.filePath().c_str(), 0600), 0);
    EXPECT_TRUE(
        testing_support::finishesInChildAndHolds([&] { return secrets.load() == netprefs::kDamaged; }));
}

}  // namespace
