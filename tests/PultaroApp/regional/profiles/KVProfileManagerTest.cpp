/*
 * Tests the profile manager from loading to saving. Operator profiles come from a fake regional
 * source or an update file, the user's own from Profilesv2.xml, and two older stores are migrated
 * into that file. Tests prepare files and defaults in a temporary folder, load, and then compare
 * the list, the stored order and the default, while alerts and notifications are recorded. List
 * and order are separate: the default profile is the first of the order, not of the list. Files
 * and settings must be in place before the load that is to see them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "ProfileFixtures.h"
#include "logcore/LogTestSupport.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// The template new profiles are made from. Its access point name, template.apn, occurs nowhere
// else, so a test can tell that a new profile was filled from here.
const std::string kPrototype =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active>"
    "<suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>template.apn</apn></profile></wwan-prototype>";

class ProfileManagerTest : public ::testing::Test {
  protected:
    ProfileManagerTest() {
        notifications.addObserver(nullptr, {}, {},
                                  [this](const platform::Notification& n) { posted << n.name; });
    }

    // Made at the first call, so a test can write its files before. Resetting manager_ and calling
    // this again stands for a new start of the application over the same folder and defaults.
    KVProfileManager& manager() {
        if (!manager_) {
            manager_ = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
                {regional, coreData, defaults, notifications, alerts, {}}, folder(), oldPreferences()});
        }
        return *manager_;
    }

    QString folder() const { return dir.path(); }
    QString file(const char* name) const { return QDir(dir.path()).filePath(name); }
    QString oldPreferences() const { return file("old-preferences.plist"); }
    // The copies of the profiles file set aside as unreadable, oldest name first.
    QStringList unreadableCopies() const {
        return QDir(dir.path())
            .entryList({QStringLiteral("Profilesv2.xml.unreadable-*")}, QDir::Files, QDir::Name);
    }

    // Reads manager_ directly, so manager() must have been called before, or the pointer is null.
    // The names come in list order, which may differ from the user's order.
    QStringList names() const {
        QStringList out;
        for (const auto& p : manager_->getProfiles()) out << p->name();
        return out;
    }
    // Writes the defaults behind the manager's back. The manager takes the new order from there
    // without a reload, which the tests that reorder after loading rely on.
    void setOrder(const QStringList& order) {
        plist::Array array;
        for (const QString& name : order) array.emplace_back(name.toStdString());
        defaults.set("profilesOrder", std::move(array));
    }
    std::optional<std::string> defaultId() const { return defaults.string("default.profile.id"); }

    // Each profile gets the condition "default" and the access point name user.apn, which keeps it
    // apart from the operator's profiles with op.apn.
    void writeUserFile(const std::vector<std::string>& names) {
        std::string text = "<kova export=\"connection\">";
        for (const auto& n : names) text += connectionXml(n, "default", "user.apn");
        writeText(file("Profilesv2.xml"), text + "</kova>");
    }

    QTemporaryDir dir;
    // Two usable operator profiles, one whose profile element is empty and which the load must
    // drop, and the template. Beta has a condition other than "default", so a test can see whether
    // a copy takes it over.
    FakeRegionalQueries regional{connectionXml("Alfa") + connectionXml("Beta", "is-prepaid") +
                                 "<wwan-connection><name>Broken</name><profile/></wwan-connection>" +
                                 kPrototype};
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingAlerts alerts;
    // Store errors go to the same recorder as the manager's own, so a test that expects no errors
    // also notices a store that failed to open.
    KVCoreDataManager coreData{notifications, dir.path(), [this](const Error& e) { alerts.presentError(e); }};
    QStringList posted;
    // Declared last and so destroyed first, while the sources, defaults and alerts handed to it
    // still exist.
    std::unique_ptr<KVProfileManager> manager_;
};

// ---- loading, order and default

TEST_F(ProfileManagerTest, LoadsOperatorThenUserProfilesAndMakesTheFirstTheDefault) {
    writeUserFile({"Casa"});
    manager().loadProfiles();

    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));  // "Broken" is dropped
    // Neither an order nor a default was stored, so the load has to write both: the order becomes
    // the list order, and the default id its first name.
    EXPECT_EQ(manager().profilesOrder(), names());
    EXPECT_EQ(defaultId(), "Alfa");
    EXPECT_EQ(manager().defaultProfile()->name(), "Alfa");
    EXPECT_FALSE(manager().objectInProfilesAtIndex(1)->isUserDefined());
    EXPECT_TRUE(manager().objectInProfilesAtIndex(2)->isUserDefined());
    EXPECT_TRUE(posted.contains(KVProfilesDidLoadNotification));
    EXPECT_TRUE(alerts.fatal.empty());
}

struct OrderCase {
    const char* what;
    QStringList stored;  // empty: no stored order
    QStringList expectedOrder;
    // Can differ from the first of expectedOrder: the id is the first name of the stored order
    // even when that order is then rejected. With {"Casa", "Alfa"} stored, the order is reset to
    // Alfa, Beta, Casa, the id is "Casa" and the default profile is Alfa.
    std::string expectedDefaultId;
};

class OrderRuleTest : public ProfileManagerTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OrderRuleTest, StoredOrderIsKeptOnlyWhenItNamesEveryProfileOnce) {
    const OrderCase& c = GetParam();
    writeUserFile({"Casa"});
    // An empty list leaves the setting absent; it does not store an empty array.
    if (!c.stored.isEmpty()) setOrder(c.stored);
    manager().loadProfiles();
    EXPECT_EQ(manager().profilesOrder(), c.expectedOrder) << c.what;
    EXPECT_EQ(defaultId(), c.expectedDefaultId) << c.what;
    EXPECT_EQ(manager().defaultProfile()->name(), c.expectedOrder.first()) << c.what;
}

// The last case has three names for three profiles, so comparing sizes would not reject it: "Gone"
// stands where "Casa" should. Its default id is then a name that no profile has, and the default
// profile still comes from the reset order.
INSTANTIATE_TEST_SUITE_P(
    Orders, OrderRuleTest,
    ::testing::Values(
        OrderCase{"user's permutation kept", {"Casa", "Alfa", "Beta"}, {"Casa", "Alfa", "Beta"}, "Casa"},
        OrderCase{"no stored order", {}, {"Alfa", "Beta", "Casa"}, "Alfa"},
        OrderCase{"a name missing", {"Casa", "Alfa"}, {"Alfa", "Beta", "Casa"}, "Casa"},
        OrderCase{"a name too many", {"Beta", "Alfa", "Casa", "Gone"}, {"Alfa", "Beta", "Casa"}, "Beta"},
        OrderCase{"a name replaced", {"Gone", "Alfa", "Beta"}, {"Alfa", "Beta", "Casa"}, "Gone"}));

TEST_F(ProfileManagerTest, ExistingDefaultIdIsLeftAlone) {
    setOrder({"Beta", "Alfa"});
    defaults.set("default.profile.id", "Beta");
    manager().loadProfiles();
    EXPECT_EQ(defaultId(), "Beta");
    EXPECT_EQ(manager().defaultProfile()->name(), "Beta");
}

TEST_F(ProfileManagerTest, DefaultChangesByNameOnlyForTheFirstOfTheOrder) {
    manager().loadProfiles();
    // Drops what the load posted, so the lists compared below hold only what the change of default
    // posts.
    posted.clear();
    manager().setDefaultProfileFromName("Beta");  // not first: nothing
    EXPECT_EQ(defaultId(), "Alfa");
    EXPECT_TRUE(posted.isEmpty());

    // The same call that did nothing above now works, because "Beta" has become the first of the
    // order. The name alone does not decide it.
    setOrder({"Beta", "Alfa"});
    manager().setDefaultProfileFromName("Beta");
    EXPECT_EQ(defaultId(), "Beta");
    EXPECT_EQ(posted, QStringList{KVProfilesDefaultChanged});
    EXPECT_EQ(manager().defaultProfile()->name(), "Beta");
}

TEST_F(ProfileManagerTest, NoProfileAtAllEndsTheApplication) {
    FakeRegionalQueries empty{""};
    // A manager of its own, because the fixture's regional source has profiles. The folder holds
    // no user file, so the list stays empty and there is nothing to make the default.
    KVProfileManager lonely({{empty, coreData, defaults, notifications, alerts, {}}, folder(), {}});
    lonely.loadProfiles();
    ASSERT_EQ(alerts.fatal.size(), 1u);
    EXPECT_EQ(alerts.fatal[0].domain, Error::kPultaroErrorDomain);
    EXPECT_EQ(alerts.fatal[0].code, 70);
}

TEST_F(ProfileManagerTest, ProfileFromApnFollowsTheUserOrder) {
    writeUserFile({"Casa", "Otra"});
    setOrder({"Otra", "Alfa", "Beta", "Casa"});
    manager().loadProfiles();
    // Casa and Otra share user.apn, and the file lists Casa first. Otra is found because it comes
    // first in the stored order. In the same way Alfa wins over Beta for op.apn.
    EXPECT_EQ(manager().profileFromAPN("user.apn")->name(), "Otra");
    EXPECT_EQ(manager().profileFromAPN("op.apn")->name(), "Alfa");
    EXPECT_EQ(manager().profileFromAPN("none"), nullptr);
}

// ---- creating, importing, removing

TEST_F(ProfileManagerTest, NewProfilesComeFromTheTemplateWithUniqueNames) {
    manager().loadProfiles();
    KVUserDefinedProfilev2* first = manager().createNewUserDefinedProfile();
    KVUserDefinedProfilev2* second = manager().createNewUserDefinedProfile();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "New connection");
    // The first profile takes the plain name. The second finds it in use and gets the first free
    // number, starting at 1.
    EXPECT_EQ(second->name(), "New connection 1");
    EXPECT_EQ(first->subProfile()->apn(), "template.apn");
    EXPECT_TRUE(first->subProfile()->sameProxyConfiguration());
    // New profiles join the end of the order at once, before anything is saved.
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Alfa", "Beta", "New connection", "New connection 1"}));

    // A regional source without a template: there is nothing to fill a new profile from, so the
    // result is null and callers have to check it.
    FakeRegionalQueries noTemplate{connectionXml("Alfa")};
    KVProfileManager other({{noTemplate, coreData, defaults, notifications, alerts, {}}, folder(), {}});
    EXPECT_EQ(other.createNewUserDefinedProfile(), nullptr);
}

TEST_F(ProfileManagerTest, DuplicatesAreUserProfilesOfTheirOwnUnderFreeNames) {
    writeUserFile({"Casa"});
    manager().loadProfiles();
    KVProfilev2* operatorProfile = manager().profileFromName("Beta");
    KVUserDefinedProfilev2* first = manager().createDuplicateOfProfile(*operatorProfile, {"214070000000001", true});
    KVUserDefinedProfilev2* second = manager().createDuplicateOfProfile(*operatorProfile, {});
    ASSERT_TRUE(first && second);
    // A duplicate cannot keep its source's name, since that one is in the list. So numbering
    // starts at "Beta 1", and the second copy moves on to "Beta 2".
    EXPECT_EQ(first->name(), "Beta 1");
    EXPECT_EQ(second->name(), "Beta 2");
    EXPECT_EQ(first->subProfile()->apn(), "op.apn");
    // Beta's own condition is "is-prepaid". The copy does not inherit it but gets "default".
    EXPECT_EQ(first->subProfile()->selectionCriteria(), "default");
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Alfa", "Beta", "Casa", "Beta 1", "Beta 2"}));

    // The copy's settings are its own.
    first->subProfile()->setApn("changed.apn");
    EXPECT_EQ(operatorProfile->subProfile()->apn(), "op.apn");
    ASSERT_TRUE(manager().saveUserDefinedProfiles());
    // The load rebuilds the list from the files, so the profile is looked up again below by its
    // name and the pointers taken earlier are no longer used.
    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa", "Beta 1", "Beta 2"}));
    EXPECT_EQ(manager().profileFromName("Beta 1")->subProfile()->apn(), "changed.apn");
}

struct ImportCase {
    const char* what;
    std::string content;
    // The index of the button pressed: 0 is "OK", 1 is the cancel button of the replace question.
    int alertAnswer;
    // 0 when the profile was imported, 2 when a name clash or the user kept it out, -1 when the
    // file was refused.
    int expectedResult;
    size_t expectedAlerts;
    QStringList expectedNames;
};

class ImportTest : public ProfileManagerTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportTest, ImportsOrKeepsTheListAsItWas) {
    const ImportCase& c = GetParam();
    writeUserFile({"Casa"});
    manager().loadProfiles();
    alerts.answer = c.alertAnswer;
    writeText(file("in.kova"), c.content);

    QString error;
    EXPECT_EQ(manager().createNewUserDefinedProfileFromFile(file("in.kova"), &error), c.expectedResult)
        << c.what;
    EXPECT_EQ(alerts.alerts.size(), c.expectedAlerts) << c.what;
    EXPECT_EQ(names(), c.expectedNames) << c.what;
    EXPECT_EQ(manager().profilesOrder(), c.expectedNames) << c.what;
    EXPECT_TRUE(alerts.errors.empty()) << c.what << ": a refusal is the caller's to present";
    // Only -1 comes with an error text. With 2 the user has already answered an alert, so a second
    // message from the caller would tell the same thing twice.
    EXPECT_EQ(error.isEmpty(), c.expectedResult != -1) << c.what;
}

// A replacement leaves the names as they were, so result and alert count tell it from a cancel. In
// "bad expression" the pattern after match-imsi: is a lone "*", which has nothing to repeat; the
// file is refused as a whole, before any alert.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportTest,
    ::testing::Values(ImportCase{"new name",
                                 "<kova>" + connectionXml("Nueva") + "</kova>",
                                 0,
                                 0,
                                 0,
                                 {"Alfa", "Beta", "Casa", "Nueva"}},
                      ImportCase{"operator's name",
                                 "<kova>" + connectionXml("Beta") + "</kova>",
                                 0,
                                 2,
                                 1,
                                 {"Alfa", "Beta", "Casa"}},
                      ImportCase{"user's name, replace",
                                 "<kova>" + connectionXml("Casa", "default", "new.apn") + "</kova>",
                                 0,
                                 0,
                                 1,
                                 {"Alfa", "Beta", "Casa"}},
                      ImportCase{"user's name, cancel",
                                 "<kova>" + connectionXml("Casa") + "</kova>",
                                 1,
                                 2,
                                 1,
                                 {"Alfa", "Beta", "Casa"}},
                      ImportCase{"not xml", "garbage", 0, -1, 0, {"Alfa", "Beta", "Casa"}},
                      ImportCase{"half profile",
                                 "<kova><wwan-connection><name>Half</name></wwan-connection></kova>",
                                 0,
                                 -1,
                                 0,
                                 {"Alfa", "Beta", "Casa"}},
                      ImportCase{"bad expression",
                                 "<kova>" + connectionXml("R", "match-imsi:*") + "</kova>",
                                 0,
                                 -1,
                                 0,
                                 {"Alfa", "Beta", "Casa"}}));

// A name comes from a file: its line feed must not forge a log line.
TEST_F(ProfileManagerTest, AnImportedNameReachesTheLogEscaped) {
    // Loggers are shared by the whole process, so they are reset before the recorder goes in and
    // again at the end, or later tests would log to it too.
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    manager().loadProfiles();
    // The XML reference &#10; is a line feed, so the parser hands over a name with a real line
    // break in it.
    writeText(file("in.kova"), "<kova>" + connectionXml("Oficina&#10;FORGED") + "</kova>");
    EXPECT_EQ(manager().createNewUserDefinedProfileFromFile(file("in.kova")), 0);
    // Log lines may still be on their way to the loggers; without the flush the counts below could
    // come too early.
    LCLog::flushLog();
    // This searches for a backslash followed by the letter n, the next check for a real line feed.
    // Both are needed: the second alone would also pass if the name were not logged at all.
    EXPECT_GT(recorder->countContaining("Oficina\\nFORGED"), 0u) << "the name is logged, escaped";
    EXPECT_EQ(recorder->countContaining("Oficina\nFORGED"), 0u);
    logtest::resetLogging();
}

TEST_F(ProfileManagerTest, NameClashAlertsUseTheirTexts) {
    writeUserFile({"Casa"});
    manager().loadProfiles();
    writeText(file("a.kova"), "<kova>" + connectionXml("Beta") + "</kova>");
    writeText(file("b.kova"), "<kova>" + connectionXml("Casa", "default", "new.apn") + "</kova>");
    // Casa is put first after the load, a place it does not have in the list. This way the checks
    // at the end can tell a replacement that keeps its place from one added at the end.
    setOrder({"Casa", "Alfa", "Beta"});
    manager().createNewUserDefinedProfileFromFile(file("a.kova"));
    manager().createNewUserDefinedProfileFromFile(file("b.kova"));
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].message, "error.name.file.profile.import.system");
    // An operator's profile cannot be replaced, so there is nothing to choose and only one button.
    // The user's own profile gets a real question with two.
    EXPECT_EQ(alerts.alerts[0].buttons, QStringList{"OK"});
    EXPECT_EQ(alerts.alerts[1].message, "error.name.file.profile");
    EXPECT_EQ(alerts.alerts[1].informative, "error.name.file.profile.text");
    EXPECT_EQ(alerts.alerts[1].buttons, (QStringList{"OK", "ca.cancelar"}));
    EXPECT_EQ(manager().profileFromName("Casa")->subProfile()->apn(), "new.apn");
    // The replacement keeps the replaced profile's place, and so the default.
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Casa", "Alfa", "Beta"}));
    // Compares pointers, not names: the default must be the newly imported object and not the one
    // it replaced.
    EXPECT_EQ(manager().defaultProfile(), manager().profileFromName("Casa"));
}

TEST_F(ProfileManagerTest, RemovingAUserProfileRewritesTheFile) {
    writeUserFile({"Casa", "Otra"});
    manager().loadProfiles();
    // The removal saves by itself. The file is read below without any call to save.
    manager().removeProfile(manager().profileFromName("Casa"));
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Otra"}));
    EXPECT_EQ(manager().profilesOrder(), names());
    const std::string saved = readText(file("Profilesv2.xml"));
    EXPECT_EQ(saved.find("Casa"), std::string::npos);
    EXPECT_NE(saved.find("Otra"), std::string::npos);

    // An operator profile is not in the user's file, so taking it out leaves the text of that file
    // as it was.
    manager().removeProfile(manager().profileFromName("Alfa"));
    EXPECT_EQ(readText(file("Profilesv2.xml")), saved);
}

TEST_F(ProfileManagerTest, RemovalThatCannotBeSavedIsPresented) {
    writeUserFile({"Casa", "Otra"});
    manager().loadProfiles();
    // The file is swapped for a folder only after the load, so reading succeeds and only the save
    // made by the removal fails.
    QFile::remove(file("Profilesv2.xml"));
    QDir().mkpath(file("Profilesv2.xml"));  // a folder where the file belongs: the save fails
    manager().removeProfile(manager().profileFromName("Casa"));
    ASSERT_EQ(alerts.errors.size(), 1u);
    EXPECT_EQ(alerts.errors[0].code, KVProfileFileErrorCode);
    // The text is the strings table's, not the key.
    EXPECT_EQ(alerts.errors[0].localizedDescription(), "Your connection profiles could not be saved.");
}

TEST_F(ProfileManagerTest, RemovingTheVeryLastProfileLeavesNoneToReadBack) {
    FakeRegionalQueries templateOnly{kPrototype};
    writeUserFile({"Casa"});
    // The regional source has the template but no connection, so Casa is the only profile and its
    // removal empties the list.
    KVProfileManager alone({{templateOnly, coreData, defaults, notifications, alerts, {}}, folder(), {}});
    alone.loadProfiles();
    ASSERT_EQ(alone.countOfProfiles(), 1);
    alone.removeProfile(alone.profileFromName("Casa"));
    EXPECT_EQ(alone.countOfProfiles(), 0);
    EXPECT_TRUE(alerts.errors.empty());
    // The codec gives no value for a file without profiles rather than an empty list, so a caller
    // cannot tell this from an unreadable file by the result alone.
    EXPECT_FALSE(KVProfileXMLCodec().importProfiles(file("Profilesv2.xml")));
}

// ---- names as the file gives them back

TEST_F(ProfileManagerTest, NamesAreSavedTrimmedAndTheOrderFollowsAtTheNextLoad) {
    manager().loadProfiles();
    KVUserDefinedProfilev2* mine = manager().createNewUserDefinedProfile();
    // Renamed, and moved first, as the preferences window does.
    mine->setName(" Mía\t");
    // The order holds the name exactly as the profile has it now, blanks included; a trimmed entry
    // would not match the profile in memory.
    setOrder({" Mía\t", "Alfa", "Beta"});
    ASSERT_TRUE(manager().saveUserDefinedProfiles());
    EXPECT_NE(readText(file("Profilesv2.xml")).find("<name>Mía</name>"), std::string::npos);
    // Saving changes neither the profile nor the order.
    EXPECT_EQ(mine->name(), " Mía\t");
    EXPECT_EQ(manager().profilesOrder(), (QStringList{" Mía\t", "Alfa", "Beta"}));

    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Mía"}));
    // The file gives back "Mía" while the stored order still says " Mía\t". The load has to match
    // them trimmed. Otherwise the order would name an unknown profile, be reset to Alfa, Beta,
    // Mía, and the user's default would be lost.
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Mía", "Alfa", "Beta"}));
    EXPECT_EQ(manager().defaultProfile()->name(), "Mía");
}

// " Casa" and "Casa" are one name once the file gives them back: they must
// never become two profiles "Casa", nor two entries of the order.
class NameEqualOnceTrimmedTest : public ProfileManagerTest,
                                 public ::testing::WithParamInterface<const char*> {
  protected:
    // Saves, loads again and checks both ways a doubled name could show: "Casa" twice in the
    // order, or an order longer than the list.
    void expectOneCasaAfterReload(const QStringList& expectedNames) {
        // A failing ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(manager().saveUserDefinedProfiles());
        manager().loadProfiles();
        EXPECT_EQ(names(), expectedNames);
        EXPECT_EQ(manager().profilesOrder().count("Casa"), 1);
        EXPECT_EQ(manager().profilesOrder().size(), expectedNames.size());
    }
};

TEST_P(NameEqualOnceTrimmedTest, RenameToItIsRefusedAndAUniqueNameOffered) {
    writeUserFile({"Casa"});
    manager().loadProfiles();
    KVUserDefinedProfilev2* mine = manager().createNewUserDefinedProfile();
    mine->setName(GetParam());
    // Names are compared as the file would give them back, so "Casa\t" clashes with "Casa". The
    // next call returns the profile it clashes with.
    EXPECT_FALSE(manager().isUniqueTheNameOfProfile(*mine));
    EXPECT_EQ(manager().profileisUniqueTheNameOfProfile(*mine), manager().profileFromName("Casa"));
    const QString offered = manager().uniqueNameForProfile(*mine);
    EXPECT_EQ(offered, "Casa 1");

    // The offered name is only a proposal; the caller has to set it. The same goes for the order,
    // which is written here by hand.
    mine->setName(offered);
    setOrder({"Casa 1", "Alfa", "Beta", "Casa"});
    expectOneCasaAfterReload({"Alfa", "Beta", "Casa", "Casa 1"});
}

TEST_P(NameEqualOnceTrimmedTest, ImportOfItReplacesTheProfileInItsPlace) {
    writeUserFile({"Otra"});
    manager().loadProfiles();
    KVProfilev2* renamed = manager().profileFromName("Otra");
    renamed->setName(GetParam());
    // A profile is not compared with itself: "Casa" with blanks is unique as long as no other
    // profile has that name.
    ASSERT_TRUE(manager().isUniqueTheNameOfProfile(*renamed));
    setOrder({GetParam(), "Alfa", "Beta"});
    writeText(file("in.kova"), "<kova>" + connectionXml("Casa", "default", "new.apn") + "</kova>");

    EXPECT_EQ(manager().createNewUserDefinedProfileFromFile(file("in.kova")), 0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, "error.name.file.profile");
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
    // The entry with blanks is replaced where it stood. Searching the order for the exact text
    // "Casa" would not find it, and the import would be added at the end beside the stale entry.
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Casa", "Alfa", "Beta"}));
    expectOneCasaAfterReload({"Alfa", "Beta", "Casa"});
    EXPECT_EQ(manager().profileFromName("Casa")->subProfile()->apn(), "new.apn");
}

// A blank in front, one behind, and both, with space and tab mixed, so trimming one side or one
// kind of blank is not enough.
INSTANTIATE_TEST_SUITE_P(Blanks, NameEqualOnceTrimmedTest, ::testing::Values(" Casa", "Casa\t", " \tCasa "));

TEST_F(ProfileManagerTest, ProfilesTheFileCouldNotGiveBackAreNotSaved) {
    writeUserFile({"Casa"});
    manager().loadProfiles();
    const std::string before = readText(file("Profilesv2.xml"));
    // Each case spoils a fresh profile in one way and gives a piece of the error text that must
    // name the reason.
    struct Case {
        const char* what;
        void (*spoil)(KVUserDefinedProfilev2&);
        const char* reason;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer of the struct.
    // The 5000 characters are over the 4096 bytes the profiles file can hold in one text.
    for (const Case& c :
         {Case{"blank name", [](KVUserDefinedProfilev2& p) { p.setName(" \t "); }, "without a name"},
          Case{
              "text beyond the reader's limit",
              [](KVUserDefinedProfilev2& p) { p.subProfile()->setBypassLocalAddresses(QString(5000, u'x')); },
              "longer than"}}) {
        KVUserDefinedProfilev2* spoilt = manager().createNewUserDefinedProfile();
        c.spoil(*spoilt);
        QString error;
        EXPECT_FALSE(manager().saveUserDefinedProfiles(&error)) << c.what;
        EXPECT_NE(error.indexOf(c.reason), -1) << c.what << ": " << error.toStdString();
        // The check comes before anything is written: one profile that cannot be read back must
        // not cost the user the file with the others.
        EXPECT_EQ(readText(file("Profilesv2.xml")), before) << c.what;
        // A new profile is appended, so the last index is the spoilt one. If it stayed, the next
        // case would fail for this case's reason.
        manager().removeObjectFromProfilesAtIndex(manager().countOfProfiles() - 1);
    }
    // The user's profiles are all there at the next launch.
    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
    EXPECT_TRUE(alerts.errors.empty());
}

// ---- the operator update

class UpdateTest : public ProfileManagerTest {
  protected:
    // The stored order differs from the list order, so an update that reset it would show. The
    // update file does not exist yet, so this first load uses the regional profiles. The recorded
    // names are cleared last, to leave only what the update posts.
    void SetUp() override {
        writeUserFile({"Casa"});
        setOrder({"Casa", "Beta", "Alfa"});
        defaults.set("PNRSSConnectionUpdateFile", file("update.xml").toStdString());
        manager().loadProfiles();
        posted.clear();
    }
};

TEST_F(UpdateTest, KeepsTheUserOrderAndDefault) {
    writeText(file("update.xml"), "<kova>" + connectionXml("Gamma") + connectionXml("Beta") + "</kova>");
    EXPECT_TRUE(manager().UpdateConnections());
    // An update of a running list drops the operator's profiles and adds the new ones behind the
    // user's, so Casa comes first here. A full load puts the operator's first again, as checked
    // below.
    EXPECT_EQ(names(), (QStringList{"Casa", "Gamma", "Beta"}));
    // Casa and Beta keep their places, Alfa is gone with its profile, and the new Gamma goes to
    // the end.
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Casa", "Beta", "Gamma"}));
    EXPECT_EQ(manager().defaultProfile()->name(), "Casa");
    EXPECT_EQ(defaults.string("PNRSSDidProfileUpdate"), "true");
    EXPECT_EQ(posted, QStringList{KVProfilesDidLoadNotification});

    // Later loads take the operator profiles from the update file.
    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Gamma", "Beta", "Casa"}));
    EXPECT_EQ(manager().profilesOrder(), (QStringList{"Casa", "Beta", "Gamma"}));
}

TEST_F(UpdateTest, ArrivesByNotification) {
    writeText(file("update.xml"), "<kova>" + connectionXml("Gamma") + "</kova>");
    // The scheduler is not advanced before the check, so the update has to be finished when the
    // post returns. The manager made in SetUp listens for this name by itself.
    notifications.post(KVNewUpdateConnectionsAvailable);
    EXPECT_EQ(names(), (QStringList{"Casa", "Gamma"}));
}

TEST_F(UpdateTest, MissingOrRefusedFileChangesNothing) {
    struct Case {
        std::string content;  // empty: no file
        bool presented;       // a file that arrived but is refused is told
    };
    for (const Case& c :
         {Case{std::string(), false}, Case{"<kova>" + connectionXml("G", "match-imsi:(") + "</kova>", true},
          Case{"<kova/>", true}}) {
        // Removes the file of the previous case, since the first kind of case needs it absent; the
        // errors are cleared for the same reason, as they are counted per case.
        QFile::remove(file("update.xml"));
        if (!c.content.empty()) writeText(file("update.xml"), c.content);
        alerts.errors.clear();
        EXPECT_FALSE(manager().UpdateConnections());
        EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
        EXPECT_EQ(manager().profilesOrder(), (QStringList{"Casa", "Beta", "Alfa"}));
        EXPECT_TRUE(posted.isEmpty());
        ASSERT_EQ(alerts.errors.size(), c.presented ? 1u : 0u) << c.content;
        if (c.presented) {
            EXPECT_EQ(alerts.errors[0].code, KVProfileFileErrorCode);
        }
    }
}

TEST_F(UpdateTest, LoadFallsBackToTheRegionalProfilesWhenTheUpdateFileIsGone) {
    writeText(file("update.xml"), "<kova>" + connectionXml("Gamma") + "</kova>");
    ASSERT_TRUE(manager().UpdateConnections());
    // The setting still names the update file. A load must not take a path that leads nowhere as
    // "no operator profiles", but go back to the regional source.
    QFile::remove(file("update.xml"));
    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
}

// ---- migration of the older stores

class MigrationTest : public ProfileManagerTest {
  protected:
    // The first generation's store, as the application left it.
    void writeVersionOneStore(const std::string& rows) {
        // The stack is local, so this connection is gone before a manager reads the store. It has
        // to be built before its database can be asked for. The rows are run as SQL text and may
        // hold several statements.
        objectstore::StoreStack stack(folder().toStdString());
        stack.addConfiguration(
            {"UserDefinedProfiles", pn::versionOneProfilesModel(), objectstore::StoreType::SQLite});
        stack.build();
        ASSERT_TRUE(stack.database("UserDefinedProfiles")->execute(rows));
    }
    // Looks at the file on disk through a connection of its own, not at what the manager has in
    // memory. It uses the opened database unchecked, so call it only after a store has been
    // written.
    long long storedProfiles() {
        auto opened = objectstore::Database::open(file("UserDefinedProfiles.db").toStdString());
        auto st = opened.database->prepare("SELECT count(*) FROM Profile");
        st.step();
        return st.integer(0);
    }
};

TEST_F(MigrationTest, VersionOneProfilesAreWrittenWithEverySettingThenDeleted) {
    const std::string encoded = pn::ObfuscatedPassword::defaultEncode("clave");
    writeUserFile({"Casa"});
    // Vieja has every column set to a value different from an empty one, so a setting left out of
    // the migration shows. Casa has the name of a profile in the user's file.
    writeVersionOneStore(
        "INSERT INTO Profile (id, name) VALUES (1, 'Vieja'), (2, 'Casa');"
        "INSERT INTO SubProfile (profile, apn, login, password, primaryDNS, secondaryDNS, searchDomains,"
        " proxyAddress, selectionCriteria, proxyPort, askPassword, useDNS, useProxy) VALUES"
        " (1, 'old.apn', 'yo', '" +
        encoded +
        "', '1.1.1.1', '8.8.8.8', 'lan', 'px', 'default', 3128, 1, 1, 1),"
        " (2, 'dup.apn', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0);");
    manager().loadProfiles();

    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa", "Vieja"}));
    EXPECT_EQ(manager().profilesOrder(), names());
    const KVSubProfilev2* sub = manager().profileFromName("Vieja")->subProfile();
    EXPECT_EQ(sub->apn(), "old.apn");
    EXPECT_EQ(sub->login(), "yo");
    EXPECT_EQ(sub->password(), "clave");
    EXPECT_TRUE(sub->askPassword());
    EXPECT_TRUE(sub->useDNS());
    EXPECT_EQ(sub->primaryDNS(), "1.1.1.1");
    EXPECT_EQ(sub->secondaryDNS(), "8.8.8.8");
    EXPECT_EQ(sub->searchDomains(), "lan");
    EXPECT_TRUE(sub->useProxy());
    EXPECT_EQ(sub->httpProxyAddress(), "px");
    EXPECT_EQ(sub->httpProxyPort(), 3128);
    // On a clash the profile in the user's file wins: user.apn stays and dup.apn is dropped.
    EXPECT_EQ(manager().profileFromName("Casa")->subProfile()->apn(), "user.apn");  // not overwritten

    EXPECT_EQ(storedProfiles(), 0);  // both deleted, the duplicate included
    KVProfileXMLCodec codec;
    auto saved = codec.importProfiles(file("Profilesv2.xml"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2u);
    // Migrated profiles are appended, so index 1 is Vieja. Comparing all fields with the profile
    // in memory shows that what was saved is what was migrated.
    EXPECT_EQ((*saved)[1]->subProfile()->fields(), sub->fields());
}

// A stored password that is damaged, or that no connection could use, is
// not migrated as an empty or a wrong one in silence: the log names the
// profile (never the stored text) and the profile asks for its password at
// its next connect, also once the profiles file is read back; the password
// given then is kept and saved. An empty or a good stored password migrates
// as it is, and nothing is asked.
TEST_F(MigrationTest, AStoredPasswordThatDoesNotDecodeIsAskedForAtTheNextConnect) {
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    using pn::ObfuscatedPassword::defaultEncode;
    // A lone UTF-8 lead byte: no text decodes from it.
    const std::string undecodable = pn::ObfuscatedPassword::encodeWithKey("\xC3", pn::PNDefaultPassword);
    const std::string good = defaultEncode("clave");
    std::string outsideTheAlphabet = good;
    // "!" is not a Base64 character. The length stays the same, so only a check of the characters
    // can refuse this text.
    outsideTheAlphabet[3] = '!';
    // Each case inserts its row as id 1 again, which goes with the load of the previous case
    // having deleted the row it migrated.
    const auto versionOneStore = [this](const char* name, const std::string& stored) {
        writeVersionOneStore(std::string("INSERT INTO Profile (id, name) VALUES (1, '") + name +
                             "'); INSERT INTO SubProfile (profile, apn, password) VALUES (1, 'old.apn', '" + stored +
                             "');");
    };
    // The entry is marked erasable because others are not taken as the user's own and would not be
    // migrated.
    const auto previousPreferences = [this](const char* name, const std::string& stored) {
        writeText(oldPreferences(),
                  std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>"
                              "<dict><key>name</key><string>") +
                      name + "</string><key>erasable</key><true/><key>password</key><string>" + stored +
                      "</string></dict></array></dict></plist>");
    };
    // What is stored, the password expected after the migration, and whether the next connect has
    // to ask for one.
    struct Case {
        const char* name;
        std::function<void(const char*, const std::string&)> store;
        std::string stored;
        QString password;
        bool asks;
    };
    // The two cases with long passwords mark the limit: 255 characters migrate, 256 are treated as
    // lost. An empty stored text means that there was no password, so nothing is lost and nothing
    // is asked.
    const Case cases[] = {
        {"Undecodable", versionOneStore, undecodable, "", true},
        {"Three characters", versionOneStore, good.substr(0, 3), "", true},
        {"Outside Base64", versionOneStore, outsideTheAlphabet, "", true},
        // Plain Base64 of "clave" and of "secret": padded with "=", and not.
        {"Without the key", versionOneStore, "Y2xhdmU=", "", true},
        {"Without the key, unpadded", versionOneStore, "c2VjcmV0", "", true},
        {"In quotes", versionOneStore, '"' + good + '"', "", true},
        {"With a line break", versionOneStore, good + "\n", "", true},
        // Good forms of passwords the helper tool refuses at every connect.
        {"Decodes to a quote", versionOneStore, defaultEncode("cla\"ve"), "", true},
        {"Decodes to a line break", versionOneStore, defaultEncode("clave\r\n"), "", true},
        {"Decodes too long", versionOneStore, defaultEncode(std::string(256, 'a')), "", true},
        {"Empty", versionOneStore, "", "", false},
        {"Good", versionOneStore, good, "clave", false},
        {"Good, accented", versionOneStore, defaultEncode("contraseña"), "contraseña", false},
        {"Good, as the key", versionOneStore, defaultEncode("QmRvTz"), "QmRvTz", false},
        {"Good, longest", versionOneStore, defaultEncode(std::string(255, 'a')), QString(255, u'a'), false},
        {"Undecodable preferences", previousPreferences, undecodable, "", true},
        {"Without the key, preferences", previousPreferences, "c2VjcmV0", "", true},
        {"Good preferences", previousPreferences, good, "clave", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a new start of the application, so the migration runs again. Profiles of
        // the cases before remain in the file, hence the different names.
        manager_.reset();
        const std::string logged = std::string("The stored password of profile \"") + c.name + "\" is lost";
        // The recorder is kept for all cases, so only the difference between the two counts
        // belongs to this one.
        const std::size_t loggedBefore = recorder->countContaining(logged);
        c.store(c.name, c.stored);
        manager().loadProfiles();
        LCLog::flushLog();
        ASSERT_NE(manager().profileFromName(c.name), nullptr);
        const KVSubProfilev2* sub = manager().profileFromName(c.name)->subProfile();
        EXPECT_EQ(sub->password(), c.password);
        EXPECT_EQ(sub->askPasswordOnce(), c.asks);
        // The flag alone is not enough: the dictionary handed to the connect must carry it as
        // well, or the user would not be asked.
        EXPECT_EQ(sub->asDictionary()["askPassword"].toBool(), c.asks) << "the connect asks";
        EXPECT_EQ(recorder->countContaining(logged) - loggedBefore, c.asks ? 1u : 0u);
        if (c.stored.size() >= 8) {  // a shorter text could match any log line by chance
            EXPECT_EQ(recorder->countContaining(c.stored), 0u) << "the stored text is not logged";
        }

        KVProfileXMLCodec codec;
        // Reads the profile as the next start would. ASSERT cannot be used in a lambda that
        // returns a value, so a profile that is not found is reported as a failure and empty
        // fields are returned.
        const auto readBack = [&] {
            const auto saved = codec.importProfiles(file("Profilesv2.xml"));
            if (saved) {
                for (const auto& profile : *saved) {
                    if (profile->name() == c.name) return profile->subProfile()->fields();
                }
            }
            ADD_FAILURE() << "not in the profiles file";
            return KVSubProfileFields{};
        };
        EXPECT_EQ(readBack(), sub->fields());

        // The password the user gives at that connect.
        manager().passwordGivenAtConnect(c.name, "tecleada");
        // The given password is taken only where one was asked for. "Good" keeps "clave", "Empty"
        // stays empty, and "Undecodable" becomes "tecleada" with the flag cleared.
        EXPECT_EQ(sub->password(), c.asks ? "tecleada" : c.password);
        EXPECT_FALSE(sub->askPasswordOnce());
        EXPECT_EQ(readBack(), sub->fields()) << "saved";
    }
    EXPECT_TRUE(alerts.errors.empty());
    logtest::resetLogging();
}

// A start that migrates nothing leaves the user's file as it is: the same
// file (inode), not a copy with the same content.
TEST_F(MigrationTest, AStartWithNothingToMoveKeepsTheProfilesFile) {
    struct Case {
        const char* what;
        std::string oldRows;
        long long oldLeft;
    };
    // In the second case the old profile is already in the list. Its row is deleted from the old
    // store, yet the profiles file gains nothing and must not be written.
    const Case cases[] = {
        {"no old store", "", 0},
        {"old profiles already there", "INSERT INTO Profile (id, name) VALUES (1, 'Casa');", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager_.reset();
        writeUserFile({"Casa"});
        if (!c.oldRows.empty()) writeVersionOneStore(c.oldRows);
        const std::string path = file("Profilesv2.xml").toStdString();
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string content = readText(file("Profilesv2.xml"));

        manager().loadProfiles();
        EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        // A save puts a new file in place of the old one, which would have another inode. Equal
        // content alone would not show that no save took place.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(readText(file("Profilesv2.xml")), content);
        if (!c.oldRows.empty()) {
            EXPECT_EQ(storedProfiles(), c.oldLeft);
        }
        EXPECT_TRUE(alerts.errors.empty());
    }
}

TEST_F(MigrationTest, SourcesStayWhenTheProfilesCannotBeWritten) {
    writeVersionOneStore(
        "INSERT INTO Profile (id, name) VALUES (1, 'Vieja');"
        "INSERT INTO SubProfile (profile, apn) VALUES (1, 'old.apn');");
    writeText(oldPreferences(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>"
              "<dict><key>name</key><string>Antigua</string><key>erasable</key><true/></dict>"
              "</array></dict></plist>");
    QDir().mkpath(file("Profilesv2.xml"));  // a folder where the file belongs: every write fails
    manager().loadProfiles();

    // The profile is in the list for this session even though it could not be saved.
    EXPECT_TRUE(names().contains("Vieja"));
    // How many errors are presented is left open, since reading and writing may both fail on the
    // folder. What counts is that the user is told.
    EXPECT_GE(alerts.errors.size(), 1u);
    // The old sources may go only after the new file is written. Deleting them earlier would lose
    // the profiles, while now the next start can try again.
    EXPECT_EQ(storedProfiles(), 1);
    EXPECT_TRUE(QFile::exists(oldPreferences()));
}

TEST_F(MigrationTest, PreviousGenerationPreferencesAreImportedOnceUnderTheirNames) {
    const std::string encoded = pn::ObfuscatedPassword::defaultEncode("pw");
    writeText(oldPreferences(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>"
              "<dict><key>name</key><string>Antigua</string><key>erasable</key><true/>"
              "<key>login</key><string>yo</string><key>password</key><string>" +
                  encoded +
                  "</string>"
                  "<key>askPassword</key><integer>1</integer><key>longAPN</key><string>antigua.apn</string>"
                  "<key>automaticDNS</key><false/><key>primaryDNS</key><string>9.9.9.9</string>"
                  "<key>secondaryDNS</key><string>1.0.0.1</string><key>searchDomains</key><string>d</string>"
                  "<key>useProxy</key><integer>1</integer><key>proxyAddress</key><string>px</string>"
                  "<key>proxyPort</key><integer>81</integer></dict>"
                  "<dict><key>name</key><string>Sistema</string><key>erasable</key><false/></dict>"
                  "</array></dict></plist>");
    // "Sistema" is not erasable, so it is not the user's own and is left out of the names below.
    manager().loadProfiles();

    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Antigua"}));
    EXPECT_EQ(manager().profilesOrder(), names());
    const KVSubProfilev2* sub = manager().profileFromName("Antigua")->subProfile();
    EXPECT_EQ(sub->password(), "pw");
    EXPECT_EQ(sub->apn(), "antigua.apn");
    // The older setting says the opposite: automaticDNS is false, so the new useDNS, for servers
    // set by hand, is true.
    EXPECT_TRUE(sub->useDNS());
    EXPECT_EQ(sub->secondaryDNS(), "1.0.0.1");
    // The single old port, 81, goes to both the general and the HTTP port.
    EXPECT_EQ(sub->proxyPort(), 81);
    EXPECT_EQ(sub->httpProxyAddress(), "px");
    EXPECT_EQ(sub->httpProxyPort(), 81);
    EXPECT_TRUE(sub->askPassword());
    // Removing the old file is what makes the import happen only once.
    EXPECT_FALSE(QFile::exists(oldPreferences()));

    // What was written is what was imported, the proxy included.
    KVProfileXMLCodec codec;
    auto saved = codec.importProfiles(file("Profilesv2.xml"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ(saved->front()->name(), "Antigua");
    EXPECT_EQ(saved->front()->subProfile()->fields(), sub->fields());
}

TEST_F(MigrationTest, OldProfilesWithoutANameKeepAGeneratedOneAndAreSaved) {
    writeVersionOneStore(
        "INSERT INTO Profile (id, name) VALUES (1, NULL), (2, ' Casa	');"
        "INSERT INTO SubProfile (profile, apn) VALUES (1, 'nameless.apn'), (2, 'casa.apn');");
    writeText(oldPreferences(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>"
              "<dict><key>erasable</key><true/><key>longAPN</key><string>unnamed.apn</string></dict>"
              "</array></dict></plist>");
    manager().loadProfiles();

    // The store comes before the preferences: its nameless row takes "New connection" and the
    // nameless entry gets number 1. " Casa\t" is trimmed. An ASSERT, because the lookups below
    // dereference profiles of these names.
    ASSERT_EQ(names(), (QStringList{"Alfa", "Beta", "New connection", "Casa", "New connection 1"}));
    EXPECT_EQ(manager().profileFromName("New connection")->subProfile()->apn(), "nameless.apn");
    EXPECT_EQ(manager().profileFromName("New connection 1")->subProfile()->apn(), "unnamed.apn");
    EXPECT_TRUE(alerts.errors.empty());
    EXPECT_EQ(storedProfiles(), 0);
    EXPECT_FALSE(QFile::exists(oldPreferences()));
    KVProfileXMLCodec codec;
    auto saved = codec.importProfiles(file("Profilesv2.xml"));
    ASSERT_TRUE(saved);
    // All three migrated profiles were saved; with a name left empty the save would have been
    // refused.
    EXPECT_EQ(saved->size(), 3u);
}

// One mix of template and old entries, with the number of rows and the preferences file expected
// to remain after the load.
struct MigrationSourceCase {
    const char* what;
    bool withTemplate;           // without one no profile can be made
    std::string oldPreferences;  // entries of "connections"
    long long storedProfilesLeft;
    bool oldPreferencesKept;
};

class MigrationSourceTest : public MigrationTest,
                            public ::testing::WithParamInterface<MigrationSourceCase> {};

// The name goes into the XML as it stands, so it must not contain characters that need escaping
// there.
std::string oldEntry(const std::string& name) {
    return "<dict><key>name</key><string>" + name + "</string><key>erasable</key><true/></dict>";
}

TEST_P(MigrationSourceTest, OnlyWhatIsInTheListLeavesItsSource) {
    const MigrationSourceCase& c = GetParam();
    writeUserFile({"Casa"});
    // 'Casa' is in the list already: skipped, and its source may go.
    writeVersionOneStore(
        "INSERT INTO Profile (id, name) VALUES (1, 'Vieja'), (2, 'Casa');"
        "INSERT INTO SubProfile (profile, apn) VALUES (1, 'old.apn'), (2, 'dup.apn');");
    writeText(oldPreferences(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>" +
                  c.oldPreferences + "</array></dict></plist>");
    // Has an operator profile, so the load does not end the application, but no template to build
    // migrated profiles from.
    FakeRegionalQueries withoutTemplate{connectionXml("Alfa")};
    const KVRegionalQueries& source =
        c.withTemplate ? static_cast<const KVRegionalQueries&>(regional) : withoutTemplate;
    // A manager of its own, because the regional source is chosen per case; the fixture's manager
    // is tied to the one with a template.
    KVProfileManager loader(
        {{source, coreData, defaults, notifications, alerts, {}}, folder(), oldPreferences()});
    loader.loadProfiles();

    EXPECT_EQ(storedProfiles(), c.storedProfilesLeft) << c.what;
    EXPECT_EQ(QFile::exists(oldPreferences()), c.oldPreferencesKept) << c.what;
    EXPECT_EQ(loader.profileFromName("Vieja") != nullptr, c.withTemplate) << c.what;
}

// Without a template Vieja cannot be made and keeps its row, while Casa's row goes, which leaves 1
// of 2. The preferences go as a whole file: one entry that could not be taken over, Antigua, keeps
// it, and with Casa alone it is deleted.
INSTANTIATE_TEST_SUITE_P(
    Sources, MigrationSourceTest,
    ::testing::Values(
        MigrationSourceCase{"everything migrated", true, oldEntry("Antigua") + oldEntry("Casa"), 0, false},
        MigrationSourceCase{"no template", false, oldEntry("Antigua") + oldEntry("Casa"), 1, true},
        MigrationSourceCase{"no template, only names already there", false, oldEntry("Casa"), 1, false}));

// An old profile with a text the profiles file cannot hold (over 4096 bytes
// as written) stays behind alone, logged, with its source: the others
// migrate, and neither the first save nor any later one fails for it. A
// password that long is lost like any unusable one: its profile migrates and
// asks for it.
struct OverLongCase {
    const char* what;
    std::string name;
    const char* field;  // the version-1 column, or the previous generation's key
    std::string value;
    // Tells in which of the two old sources the profile is put.
    bool fromPreferences;
    // Whether the profile is expected to reach the list or to stay behind with its source.
    bool migrates;
};

// GoogleTest finds this overload by the argument's type and prints the short description, instead
// of the raw bytes of the struct, when it names a case.
void PrintTo(const OverLongCase& c, std::ostream* out) { *out << c.what; }

class OverLongFieldTest : public MigrationTest, public ::testing::WithParamInterface<OverLongCase> {};

TEST_P(OverLongFieldTest, OnlyThatProfileStaysBehindAndSavesGoOn) {
    const OverLongCase& c = GetParam();
    logtest::resetLogging();
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    // Buena is in the store in every case. It shows that one profile left behind does not hold up
    // the others.
    std::string rows =
        "INSERT INTO Profile (id, name) VALUES (1, 'Buena');"
        "INSERT INTO SubProfile (profile, apn) VALUES (1, 'buena.apn');";
    if (c.fromPreferences) {
        writeText(oldPreferences(),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>"
                  "<dict><key>name</key><string>" +
                      c.name + "</string><key>erasable</key><true/><key>" + c.field + "</key><string>" + c.value +
                      "</string></dict></array></dict></plist>");
    } else {
        // A proxy's port is written only with its host.
        const bool proxy = c.field == std::string("proxyAddress");
        // Other fields get port 0, so the limit is tested on that field alone.
        rows += "INSERT INTO Profile (id, name) VALUES (2, '" + c.name + "'); INSERT INTO SubProfile (profile, " +
                c.field + ", proxyPort) VALUES (2, '" + c.value + "', " + (proxy ? "3128" : "0") + ");";
    }
    writeVersionOneStore(rows);
    const QString name = QString::fromStdString(c.name);
    const QStringList expected = c.migrates ? QStringList{"Alfa", "Beta", "Buena", name}
                                            : QStringList{"Alfa", "Beta", "Buena"};

    manager().loadProfiles();
    LCLog::flushLog();
    EXPECT_TRUE(alerts.errors.empty());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(manager().profilesOrder(), expected);
    // From the preferences the store holds only Buena, which migrates, so no row remains. From the
    // store, a profile that stays behind keeps its single row.
    EXPECT_EQ(storedProfiles(), c.migrates || c.fromPreferences ? 0 : 1);
    EXPECT_EQ(QFile::exists(oldPreferences()), c.fromPreferences && !c.migrates);
    // Counted before the second start below, which meets a source left behind again and may log it
    // once more.
    EXPECT_EQ(recorder->countContaining("cannot be written to the profiles file"), c.migrates ? 0u : 1u);
    KVProfileXMLCodec codec;
    const auto saved = codec.importProfiles(file("Profilesv2.xml"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), c.migrates ? 2u : 1u);
    if (c.migrates) {
        const KVSubProfilev2* sub = manager().profileFromName(name)->subProfile();
        EXPECT_EQ(saved->back()->subProfile()->fields(), sub->fields());
        // Only the password cases lose a value and have to ask. The login at the limit migrates
        // whole and asks for nothing.
        EXPECT_EQ(sub->askPasswordOnce(), c.field == std::string("password"));
    }

    // A later save, and the next start, go through.
    EXPECT_TRUE(manager().saveUserDefinedProfiles());
    // A new start finds the source left behind once more. It must pass it over again without an
    // error or a change to the list.
    manager_.reset();
    manager().loadProfiles();
    EXPECT_TRUE(alerts.errors.empty());
    EXPECT_EQ(names(), expected);
    logtest::resetLogging();
}

// The limit is 4096 bytes as written. A login of exactly 4096 passes. A host of 4092 with ":3128"
// makes 4092 + 5 = 4097 and does not, though the host alone would fit. The passwords of 3500
// characters are far over the 255 a connection can use, so they are dropped and their profiles
// migrate.
INSTANTIATE_TEST_SUITE_P(
    Fields, OverLongFieldTest,
    ::testing::Values(
        OverLongCase{"name", std::string(5000, 'n'), "login", "yo", false, false},
        OverLongCase{"login", "Larga", "login", std::string(5000, 'x'), false, false},
        OverLongCase{"access point name", "Larga", "apn", std::string(5000, 'x'), false, false},
        OverLongCase{"search domains", "Larga", "searchDomains", std::string(5000, 'x'), false, false},
        // Written as "<host>:3128", one byte over.
        OverLongCase{"proxy with its port", "Larga", "proxyAddress", std::string(4092, 'x'), false, false},
        OverLongCase{"login at the limit", "Larga", "login", std::string(4096, 'x'), false, true},
        OverLongCase{"password", "Larga", "password",
                     pn::ObfuscatedPassword::defaultEncode(std::string(3500, 'p')), false, true},
        OverLongCase{"login, previous generation", "Larga", "login", std::string(5000, 'x'), true, false},
        OverLongCase{"password, previous generation", "Larga", "password",
                     pn::ObfuscatedPassword::defaultEncode(std::string(3500, 'p')), true, true}));

// ---- the user's file

TEST_F(ProfileManagerTest, TemporariesOfAKilledSaveAreCleanedAtLoad) {
    writeUserFile({"Casa"});
    writeText(file(".Profilesv2.xml.new-Ab12Cd"), "<kova>half");
    // Has the same ending as a temporary of the profiles file but belongs to another file, so the
    // removal must go by the whole beginning of the name, not by ".new-".
    writeText(file(".Other.xml.new-Ab12Cd"), "not ours");
    manager().loadProfiles();
    EXPECT_FALSE(QFile::exists(file(".Profilesv2.xml.new-Ab12Cd")));
    EXPECT_TRUE(QFile::exists(file(".Other.xml.new-Ab12Cd")));
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta", "Casa"}));
}

TEST_F(ProfileManagerTest, DamagedFileThatCannotBeSetAsideIsNeverWrittenOver) {
    // A folder whose path leaves room for the file and for a temporary beside
    // it, but not for the longer name the file would be set aside under.
    const qsizetype length = 4060;
    QString deep = folder();
    while (length - deep.size() > 200) deep += u'/' + QString(100, u'd');
    // Each step above adds 101 characters while more than 200 remain, so 100 to 200 are left here.
    // With 149 left, this adds a slash and 148 letters and the path is exactly 4060 long. No
    // single name comes near the 255 bytes a file name may have.
    deep += u'/' + QString(length - deep.size() - 1, u'e');
    ASSERT_EQ(deep.size(), length);
    ASSERT_TRUE(QDir().mkpath(deep));
    // The file's path has 4060 + 15 = 4075 characters. Linux allows 4095, which also holds a
    // temporary such as ".Profilesv2.xml.new-Ab12Cd" at 4087. The name for setting aside reaches
    // 4087 before its own suffix begins.
    const QString damaged = deep + QStringLiteral("/Profilesv2.xml");
    writeText(damaged, "\x01\x02 not xml");
    writeText(oldPreferences(),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>connections</key><array>" +
                  oldEntry("Antigua") + "</array></dict></plist>");

    KVProfileManager loader(
        {{regional, coreData, defaults, notifications, alerts, {}}, deep, oldPreferences()});
    loader.loadProfiles();
    EXPECT_EQ(readText(damaged), "\x01\x02 not xml");
    ASSERT_EQ(alerts.errors.size(), 1u);  // could not be read; nothing else is tried
    // What was migrated now could not be saved, so the old source has to stay for a later start.
    EXPECT_TRUE(QFile::exists(oldPreferences()));

    KVUserDefinedProfilev2* added = loader.createNewUserDefinedProfile();
    ASSERT_TRUE(added);
    QString error;
    // Replacing the damaged file would destroy the only copy of the user's profiles, so the save
    // is refused and the text says why.
    EXPECT_FALSE(loader.saveUserDefinedProfiles(&error));
    EXPECT_NE(error.indexOf("set aside"), -1) << error.toStdString();
    // A removal saves by itself, so it is a second way to the file and has to respect the same
    // refusal.
    loader.removeProfile(added);
    EXPECT_EQ(readText(damaged), "\x01\x02 not xml");
}

TEST_F(ProfileManagerTest, DamagedProfilesFileIsKeptAsideNotOverwritten) {
    writeText(file("Profilesv2.xml"), "\x01\x02 not xml");
    manager().loadProfiles();
    // The start goes on with the operator's profiles alone; a damaged user file does not stop it.
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta"}));
    const QStringList copies = unreadableCopies();
    ASSERT_EQ(copies.size(), 1);
    // The copy holds the damaged bytes unchanged, so something may still be recovered from it by
    // hand.
    EXPECT_EQ(readText(file(qUtf8Printable(copies[0]))), "\x01\x02 not xml");
    EXPECT_EQ(alerts.errors.size(), 1u);
}

TEST_F(ProfileManagerTest, DamagedProfilesFileNeverReplacesACopySetAsideEarlier) {
    writeText(file("Profilesv2.xml"), "\x01\x02 first damage");
    manager().loadProfiles();
    // The first damaged file was moved away by the load, so this writes a new one in its place.
    // Setting it aside under the same name as before would overwrite the first copy.
    writeText(file("Profilesv2.xml"), "\x01\x02 second damage");
    manager().loadProfiles();
    const QStringList copies = unreadableCopies();
    ASSERT_EQ(copies.size(), 2);
    QStringList contents;
    for (const QString& copy : copies)
        contents << QString::fromStdString(readText(file(qUtf8Printable(copy))));
    // Sorted by content, so the check does not depend on which of the two copies got which name.
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"\x01\x02 first damage", "\x01\x02 second damage"}));
}

TEST_F(ProfileManagerTest, FileWithoutUserProfilesIsReadBackQuietly) {
    manager().loadProfiles();
    EXPECT_FALSE(QFile::exists(file("Profilesv2.xml"))) << "a start with nothing to keep writes nothing";
    ASSERT_TRUE(manager().saveUserDefinedProfiles(nullptr));  // a profiles file with no user profile in it
    ASSERT_TRUE(QFile::exists(file("Profilesv2.xml")));
    const std::string written = readText(file("Profilesv2.xml"));
    // For this file the codec gives no value, just as for a damaged one. The manager has to tell
    // them apart, or it would show an error and set aside a file it wrote itself.
    manager().loadProfiles();
    EXPECT_EQ(names(), (QStringList{"Alfa", "Beta"}));
    EXPECT_TRUE(alerts.errors.empty());
    EXPECT_TRUE(unreadableCopies().isEmpty());
    // The load does not rewrite the file either, as nothing was migrated.
    EXPECT_EQ(readText(file("Profilesv2.xml")), written);
}

TEST_F(ProfileManagerTest, ProcessKilledWhileSavingLeavesThePreviousFileWhole) {
    writeUserFile({"Casa"});
    manager().loadProfiles();
    const std::string before = readText(file("Profilesv2.xml"));
    // Fifty profiles with every field set make the new file much larger than the old one, so the
    // save is sure to hit the size limit set below.
    for (int i = 0; i < 50; ++i) {
        KVUserDefinedProfilev2* p = manager().createNewUserDefinedProfile();
        p->subProfile()->setFields(fullySetFields());
    }

    // The child gets a copy of the manager and its 51 user profiles but works on the same folder,
    // so it can be killed in mid-save while the parent lives to look at the result.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past this size kills the process (SIGXFSZ) in the middle of the new file.
        rlimit limit{static_cast<rlim_t>(before.size() + 100), static_cast<rlim_t>(before.size() + 100)};
        // Set in the child only; the limit would otherwise stop the parent's own save at the end.
        setrlimit(RLIMIT_FSIZE, &limit);
        manager().saveUserDefinedProfiles();
        // Reached only if the save was not cut short, which the parent then reports. _exit leaves
        // at once; going back into the test run would tear the fixture down in the child and
        // delete the folder the parent still needs.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished its save";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The new text goes to a temporary beside the file first, so a process killed halfway leaves
    // only that half-written and the old file as it was.
    EXPECT_EQ(readText(file("Profilesv2.xml")), before);
    KVProfileXMLCodec codec;
    auto read = codec.importProfiles(file("Profilesv2.xml"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);

    // The temporary the child left behind must not stand in the way of the next save.
    EXPECT_TRUE(manager().saveUserDefinedProfiles());
    // Casa and the fifty new ones: 1 + 50 = 51.
    EXPECT_EQ(codec.importProfiles(file("Profilesv2.xml"))->size(), 51u);
}

}  // namespace
