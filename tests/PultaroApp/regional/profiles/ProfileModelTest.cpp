/*
 * Checks the in-memory behaviour of sub-profiles and the profiles that own them. The dictionary
 * tests share one key list and compare it with what a new and a fully set sub-profile render, then
 * follow change signals and the one-time password request. The selection cases form a table at the
 * end of their section, and one parameterised test builds a profile from each row. The last tests
 * fix how names, identifiers and equality work for operator and user profiles.
 */
#include <gtest/gtest.h>

#include "ProfileFixtures.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"

namespace {

// Compared as a whole, so a key added to or dropped from the rendered dictionary fails both
// rendering tests until this list follows.
const QStringList kDictionaryKeys = {"name",
                                     "login",
                                     "password",
                                     "APN",
                                     "longAPN",
                                     "automaticDNS",
                                     "useProxy",
                                     "customProfile",
                                     "cypheredPassword",
                                     "askPassword",
                                     "primaryDNS",
                                     "secondaryDNS",
                                     "searchDomains",
                                     "httpProxyAddress",
                                     "httpProxyPort",
                                     "httpsProxyAddress",
                                     "httpsProxyPort",
                                     "ftpProxyAddress",
                                     "ftpProxyPort",
                                     "socksProxyAddress",
                                     "socksProxyPort",
                                     "rtspProxyAddress",
                                     "rtspProxyPort",
                                     "gopherProxyAddress",
                                     "gopherProxyPort",
                                     "useSameProxyConfiguration",
                                     "useBypassLocalAddresses",
                                     "useFTPPassiveMode",
                                     "bypassLocalAddresses",
                                     "erasable"};

// A QVariantMap returns its keys in ascending, case-sensitive order, so the expected list needs
// the same order before the two can be equal. The list is taken by value, which leaves the shared
// constant untouched.
QStringList sorted(QStringList keys) {
    keys.sort();
    return keys;
}

TEST(SubProfileDictionaryTest, NewSubProfileRendersEveryKeyWithItsEmptyValue) {
    KVSubProfilev2 sub;
    const QVariantMap d = sub.asDictionary();
    EXPECT_EQ(d.keys(), sorted(kDictionaryKeys));
    for (const QString& key : kDictionaryKeys) {
        const QVariant value = d.value(key);
        // The key's ending decides the expected type: ports must be integers, not text. Booleans
        // match neither branch and are checked by name after the loop.
        if (key.endsWith("Port")) {
            EXPECT_EQ(value.typeId(), QMetaType::Int) << key.toStdString();
            EXPECT_EQ(value.toInt(), 0) << key.toStdString();
        } else if (value.typeId() == QMetaType::QString) {
            EXPECT_TRUE(value.toString().isEmpty()) << key.toStdString();
            // Qt tells a null string from an empty one, and an unset text must be rendered as the
            // empty kind.
            EXPECT_FALSE(value.toString().isNull()) << key.toStdString();
        }
    }
    EXPECT_EQ(d["automaticDNS"], QVariant(true));
    EXPECT_EQ(d["customProfile"], QVariant(true));
    for (const char* key : {"useProxy", "cypheredPassword", "askPassword", "useSameProxyConfiguration",
                            "useBypassLocalAddresses", "useFTPPassiveMode", "erasable"}) {
        EXPECT_EQ(d[key], QVariant(false)) << key;
    }
}

TEST(SubProfileDictionaryTest, FullySetSubProfileRendersItsSettings) {
    KVSubProfilev2 sub;
    KVSubProfileFields f = fullySetFields();
    // The generic pair now differs from the web proxy, so finding web.proxy and 8080 below proves
    // that the request takes the web values.
    f.proxyAddress = "generic.proxy";  // not part of the request
    f.proxyPort = 3128;
    sub.setFields(f);
    const QVariantMap d = sub.asDictionary();

    EXPECT_EQ(d.keys(), sorted(kDictionaryKeys));
    EXPECT_EQ(d["name"], QVariant(QString("")));
    EXPECT_EQ(d["APN"], QVariant(f.apn));
    EXPECT_EQ(d["longAPN"], QVariant(f.apn));
    // The fixture turns useDNS on, which makes this flag false; in a new sub-profile it is true.
    EXPECT_EQ(d["automaticDNS"], QVariant(false));
    // Differing from the plain text is not enough, as garbled text would differ too. Decoding must
    // also give back the original UTF-8 bytes, accented letter included.
    EXPECT_NE(d["password"].toString(), f.password);
    EXPECT_EQ(pn::ObfuscatedPassword::defaultDecode(d["password"].toString().toStdString()),
              f.password.toStdString());
    EXPECT_EQ(d["httpProxyAddress"], QVariant(QString("web.proxy")));
    EXPECT_EQ(d["httpProxyPort"], QVariant(8080));
    EXPECT_EQ(d["gopherProxyPort"], QVariant(70));
    EXPECT_EQ(d["useSameProxyConfiguration"], QVariant(true));
    EXPECT_EQ(d["bypassLocalAddresses"], QVariant(f.bypassLocalAddresses));
    EXPECT_EQ(d["erasable"], QVariant(false));
}

TEST(SubProfileDictionaryTest, SettersAnnounceChangesOnlyWhenTheValueChanges) {
    KVSubProfilev2 sub;
    int changed = 0;
    // The lambda runs directly inside the emitting setter, so the count is up to date without an
    // event loop.
    QObject::connect(&sub, &KVSubProfilev2::changed, [&] { ++changed; });
    sub.setApn("a");
    sub.setApn("a");
    sub.setHttpProxyPort(80);
    // Works through Qt's property system: if useDNS were not a declared property, this would only
    // store a dynamic one and the getter would stay false.
    sub.setProperty("useDNS", true);  // the way an editor binds to it
    // Four calls give three signals, because the second "a" changes nothing.
    EXPECT_EQ(changed, 3);
    EXPECT_TRUE(sub.useDNS());
}

// A sub-profile whose stored password was lost asks for it (the request's
// "askPassword") until one is given: at a connect, or in the editor.
TEST(SubProfileDictionaryTest, ALostPasswordIsAskedForUntilOneIsGiven) {
    KVSubProfilev2 atConnect;
    atConnect.setAskPasswordOnce(true);
    EXPECT_TRUE(atConnect.asDictionary()["askPassword"].toBool());
    EXPECT_TRUE(atConnect.keepPasswordGivenAtConnect("tecleada"));
    EXPECT_EQ(atConnect.password(), "tecleada");
    EXPECT_FALSE(atConnect.askPasswordOnce());
    EXPECT_FALSE(atConnect.asDictionary()["askPassword"].toBool());
    // The first password cleared the one-time flag, so a second one is refused and the stored
    // value stays.
    EXPECT_FALSE(atConnect.keepPasswordGivenAtConnect("otra")) << "kept once";
    EXPECT_EQ(atConnect.password(), "tecleada");

    KVSubProfilev2 asking;  // the user's choice: a typed password is never kept
    asking.setAskPassword(true);
    EXPECT_FALSE(asking.keepPasswordGivenAtConnect("tecleada"));
    EXPECT_EQ(asking.password(), "");

    KVSubProfilev2 inTheEditor;
    inTheEditor.setAskPasswordOnce(true);
    KVSubProfileFields edited = inTheEditor.fields();  // the editor carries the fields it loaded
    // Saving another setting while the password is still empty must not clear the flag, or someone
    // who edits only the APN would no longer be asked.
    edited.apn = "otro.apn";
    inTheEditor.setFields(edited);
    EXPECT_TRUE(inTheEditor.askPasswordOnce()) << "no password given yet";
    edited.password = "nueva";
    inTheEditor.setFields(edited);
    EXPECT_FALSE(inTheEditor.askPasswordOnce());
    EXPECT_EQ(inTheEditor.password(), "nueva");
}

// One row of the selection table. Position in criteria is the sub-profile's index, and the list
// must hold at least one entry because the test reads its front.
struct SelectionCase {
    const char* what;
    std::vector<QString> criteria;
    QString imsi;  // null: not known yet
    bool prepaid;
    int expected;  // index of the sub-profile chosen
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, OperatorProfileChoosesTheSubProfileThatFits) {
    const SelectionCase& c = GetParam();
    KVSystemProfilev2 profile("Operator");
    // A new profile already owns one sub-profile, so the first criterion goes there and only the
    // rest add new ones. With "default" and "is-prepaid", index 0 is the built-in one and index 1
    // the added one.
    profile.subProfile()->setSelectionCriteria(c.criteria.front());
    for (size_t i = 1; i < c.criteria.size(); ++i)
        profile.addEmptySubProfile()->setSelectionCriteria(c.criteria[i]);

    KVSubProfilev2* chosen = profile.subProfileForContext({c.imsi, c.prepaid});
    EXPECT_EQ(chosen, profile.subProfiles()[size_t(c.expected)].get()) << c.what;
}

// Left null rather than empty text, which is how a context says the IMSI is not known.
const QString kNoImsi;
const QString kImsi = QStringLiteral("214070123456789");

INSTANTIATE_TEST_SUITE_P(
    CriteriaPrepaidImsi, SelectionTest,
    ::testing::Values(
        SelectionCase{"prepaid beats default", {"default", "is-prepaid"}, kImsi, true, 1},
        SelectionCase{"postpaid falls to default", {"default", "is-prepaid"}, kImsi, false, 0},
        SelectionCase{"imsi unknown: postpaid", {"match-imsi:^21407", "is-postpaid"}, kNoImsi, false, 1},
        SelectionCase{"imsi match wins over default", {"default", "match-imsi:^21407"}, kImsi, false, 1},
        SelectionCase{"imsi search is unanchored", {"default", "match-imsi:0123"}, kImsi, true, 1},
        SelectionCase{"imsi mismatch", {"default", "match-imsi:^99999"}, kImsi, true, 0},
        SelectionCase{"earliest match wins", {"is-postpaid", "default", "match-imsi:21407"}, kImsi, false, 0},
        SelectionCase{"no default, no match: first", {"is-prepaid", "match-imsi:^1"}, kImsi, false, 0},
        SelectionCase{"criterion is a prefix test", {"default", "is-prepaidPlus"}, kImsi, true, 1},
        SelectionCase{"default is exact", {"is-prepaid", "Default", "default"}, kImsi, false, 2},
        SelectionCase{"bad expression skipped", {"default", "match-imsi:([", "is-prepaid"}, kImsi, true, 2},
        SelectionCase{"bad expression never matches", {"default", "match-imsi:(["}, kImsi, false, 0},
        SelectionCase{"no device: postpaid matches", {"default", "is-postpaid"}, kNoImsi, false, 1},
        SelectionCase{"no device: prepaid never", {"default", "is-prepaid"}, kNoImsi, false, 0},
        SelectionCase{"empty criterion never matches", {"", "default"}, kImsi, false, 1}));

TEST(ProfileTest, UserProfileAnswersItsSubProfileWhateverTheCriterion) {
    KVUserDefinedProfilev2 profile("Mine");
    profile.subProfile()->setSelectionCriteria("is-postpaid");
    // The context is prepaid while the criterion asks for postpaid, so the answer does not come
    // from a match.
    EXPECT_EQ(profile.subProfileForContext({kImsi, true}), profile.subProfile());
    EXPECT_TRUE(profile.isUserDefined());
}

TEST(ProfileTest, NameIsTrimmedOfBlanksAndGivesTheIdentifier) {
    KVSystemProfilev2 profile("  Internet Móvil\t");
    EXPECT_EQ(profile.name(), "Internet Móvil");
    EXPECT_EQ(profile.profileID(), "x-kova-profile://Internet Móvil");
    // Trimming belongs to the constructor: there the outer blanks and the tab go while the inner
    // space stays, whereas setName stores the text exactly as given.
    profile.setName(" kept ");
    EXPECT_EQ(profile.name(), " kept ");
}

// The object on the left decides the rule, so swapping the two sides can change the result. The
// operator profile accepts a user profile with the same name, while a user profile refuses even
// another user profile called "Same" and equals itself.
TEST(ProfileTest, OperatorProfileEqualsAnyProfileOfItsNameButNotTheOtherWay) {
    KVSystemProfilev2 system("Same");
    KVUserDefinedProfilev2 user("Same");
    KVUserDefinedProfilev2 otherUser("Same");
    EXPECT_TRUE(system.isEqual(user));
    EXPECT_FALSE(user.isEqual(system));
    EXPECT_FALSE(user.isEqual(otherUser));
    EXPECT_TRUE(user.isEqual(user));
}

}  // namespace
