/*
 * Checks how profiles of the version one store are read, turned into a request dictionary and
 * deleted. Each test starts from a fresh SQLite store that SetUp fills with plain SQL, so the
 * reader is tested against rows it did not write itself.
 */
#include <gtest/gtest.h>

#include "ProfileFixtures.h"
#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"

namespace {

class VersionOneStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stack.addConfiguration({KVProfilesConfigurationName.toStdString(), pn::versionOneProfilesModel(),
                                objectstore::StoreType::SQLite});
        stack.build();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use `db`
        // when the store could not be built.
        ASSERT_TRUE(stack.failures().empty());
        db = stack.database(KVProfilesConfigurationName.toStdString());
        // The three profiles have one, two and no sub-profiles, which covers the ways subProfile()
        // can succeed or find nothing.
        ASSERT_TRUE(db->execute(
            "INSERT INTO Profile (id, name) VALUES (1, 'Casa'), (2, 'Doble'), (3, 'Vacío');"
            "INSERT INTO SubProfile (profile, apn, login, password, primaryDNS, secondaryDNS, searchDomains,"
            " proxyAddress, selectionCriteria, proxyPort, askPassword, useDNS, useProxy) VALUES"
            " (1, 'apn.casa', 'yo', 'ENC', '1.1.1.1', '8.8.8.8', 'casa.lan', 'proxy.casa', 'default', 3128, "
            "1, 1, 1),"
            " (2, 'a', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0),"
            " (2, 'b', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0);"));
    }

    // Declared before `stack`, which needs its path. Members are destroyed in reverse, so the
    // store goes before its directory is deleted.
    QTemporaryDir dir;
    objectstore::StoreStack stack{dir.path().toStdString()};
    objectstore::Database* db = nullptr;
};

TEST_F(VersionOneStoreTest, ReadsEveryStoredProfileWithItsSubProfiles) {
    auto profiles = KVUserDefinedProfile::allUserDefinedProfilesInContext(*db);
    ASSERT_TRUE(profiles);
    ASSERT_EQ(profiles->size(), 3u);
    const KVUserDefinedProfile& casa = (*profiles)[0];
    EXPECT_EQ(casa.name, "Casa");
    EXPECT_EQ(casa.profileID(), "x-pn-object://UserDefinedProfiles/Profile/p1");
    ASSERT_NE(casa.subProfile(), nullptr);
    const KVUserDefinedSubProfile& sub = *casa.subProfile();
    EXPECT_EQ(sub.apn, "apn.casa");
    EXPECT_EQ(sub.password, "ENC");
    EXPECT_EQ(sub.secondaryDNS, "8.8.8.8");
    EXPECT_EQ(sub.proxyPort, 3128);
    EXPECT_TRUE(sub.askPassword && sub.useDNS && sub.useProxy);

    // Not exactly one sub-profile: no principal one.
    EXPECT_EQ((*profiles)[1].subProfile(), nullptr);
    EXPECT_EQ((*profiles)[2].subProfile(), nullptr);
    EXPECT_EQ((*profiles)[2].subProfileForContext(), nullptr);
}

TEST_F(VersionOneStoreTest, RequestDictionaryCarriesTheGenericProxy) {
    KVUserDefinedSubProfile empty;
    const QVariantMap d = empty.asDictionary();
    // The exact count also catches a key added by mistake. Unset fields still appear, as an empty
    // string or 0 and not as null.
    EXPECT_EQ(d.size(), 16);
    EXPECT_EQ(d["proxyAddress"], QVariant(QString("")));
    EXPECT_EQ(d["proxyPort"], QVariant(0));
    EXPECT_EQ(d["automaticDNS"], QVariant(true));
    EXPECT_FALSE(d.contains("httpProxyAddress"));
}

TEST_F(VersionOneStoreTest, DeletesProfilesWithTheirSubProfiles) {
    auto profiles = KVUserDefinedProfile::allUserDefinedProfilesInContext(*db);
    ASSERT_TRUE(
        KVUserDefinedProfile::deleteProfiles(*db, {(*profiles)[0].objectId, (*profiles)[1].objectId}));
    auto left = KVUserDefinedProfile::allUserDefinedProfilesInContext(*db);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().name, "Vacío");
    // `Vacío` never had a sub-profile, so a count of 0 shows that the three rows of the deleted
    // profiles went with them.
    objectstore::Statement count = db->prepare("SELECT count(*) FROM SubProfile");
    ASSERT_EQ(count.step(), objectstore::Statement::Step::Row);
    EXPECT_EQ(count.integer(0), 0);
}

}  // namespace
