// The web launchers: a fixed operator link, and the intranet and internet
// services whose address, browser choice and profile the user sets. A
// recording observer stands in for the application delegate.

#include <gtest/gtest.h>

#include <QFile>
#include <pugixml.hpp>

#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"
#include "PultaroApp/services/launchers/KVIntranetService.h"
#include "PultaroApp/services/launchers/KVUrlLauncherService.h"
#include "PultaroApp/services/launchers/LaunchRequestBench.h"
#include "PultaroApp/services/launchers/ProfileListBench.h"

namespace {

// Checks what the launcher services keep in the defaults and which launch request they post. A
// service's run() posts a request, the bench's delegate records it, and the test then calls the
// request's own run() in the delegate's place and looks at the addresses the workspace recorded.
// The customizable services read and write their stored settings while being constructed, so tests
// prepare the defaults first and make another service to stand for another start. Stored entries
// are reached through the same key function the services' base class offers.
QString settingKey(const char* uid, const char* key) {
    return KVServiceBase::persistentKeyForKey(QString::fromLatin1(uid), QString::fromLatin1(key));
}

// ---- the fixed operator link

XmlElementView serviceElement(const std::string& xml) {
    // Held by a shared_ptr because the element view is used after this function has returned, when
    // a plain local document would be gone.
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string(xml.c_str());
    return XmlElementView::documentElement(document);
}

TEST(UrlLauncherService, IsMadeFromTheRegionalElementAndPostsItsAddressWithTheDefaultConnection) {
    LaunchRequestBench bench;
    auto service = KVUrlLauncherService::launcherFromXmlElement(
        bench.serviceContext(), bench.requests,
        serviceElement("<service id=\"recargas\" class=\"url-launcher\"><caption>Recargas</caption>"
                       "<url>https://recargas.example.com/mx/</url></service>"),
        true);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->uid(), "recargas");
    EXPECT_EQ(service->name(), "Recargas");
    // The image name is derived from the id: "recargas" gives "recargas-normal".
    EXPECT_EQ(service->dockImage(), ImageRef{QStringLiteral("recargas-normal")});
    EXPECT_TRUE(service->installed());

    service->run();
    // The request has to be there as soon as run() returns; only() ends the test if none was
    // posted.
    PNURLService& request = bench.delegate.only();
    EXPECT_EQ(request.name(), "Recargas");
    EXPECT_EQ(request.serviceIdentifier(), "recargas");
    EXPECT_EQ(request.url(), "https://recargas.example.com/mx/");
    EXPECT_TRUE(request.requiresConnection());
    EXPECT_TRUE(request.useDefaultConnection());
    request.run();  // as the delegate does once connected
    // Exactly one address after both runs: the service itself must not open anything, only the
    // request does.
    EXPECT_EQ(bench.workspace.openedUrls(),
              QList<QUrl>{QUrl(QStringLiteral("https://recargas.example.com/mx/"))});
}

TEST(UrlLauncherService, AnElementWithoutIdMakesNothing) {
    LaunchRequestBench bench;
    // The element does have an address, so this shows that an address alone is not enough. The
    // result is a null pointer, which a caller has to expect.
    EXPECT_EQ(
        KVUrlLauncherService::launcherFromXmlElement(
            bench.serviceContext(), bench.requests,
            serviceElement("<service class=\"url-launcher\"><url>https://x.example/</url></service>"), true),
        nullptr);
}

// ---- the customizable services over a profile list

class CustomizableLauncher : public ::testing::Test {
  protected:
    // Returned by value, so a test can change its copy, as the regional address test does, without
    // affecting later services.
    CustomizableUrlLauncherSettings settings() const { return bench.internetSettings(); }
    std::unique_ptr<KVCustomizableUrlLauncherService> make(const CustomizableUrlLauncherSettings& made) {
        return std::make_unique<KVCustomizableUrlLauncherService>(bench.serviceContext(), bench.requests,
                                                                  bench.profiles, made);
    }
    // The intranet takes no settings struct; it brings its own uid and image, and differs from the
    // internet service in some rules tested below.
    std::unique_ptr<KVIntranetService> makeIntranet() {
        return std::make_unique<KVIntranetService>(bench.serviceContext(), bench.requests, bench.profiles,
                                                   true);
    }
    void removeProfile(const char* name) { bench.removeProfile(name); }

    ProfileListBench bench;
};

TEST_F(CustomizableLauncher, StartsWithItsSettingsWrittenAndNoProfileOfItsOwn) {
    auto service = make(settings());
    // Nothing was set beforehand, so these entries come from the constructor alone. The address is
    // stored as an empty text, while the profile gets no entry at all.
    EXPECT_EQ(bench.defaults.boolean(settingKey("internet", "openBrowser").toStdString()), false);
    EXPECT_EQ(bench.defaults.boolean(settingKey("internet", "useCustomProfile").toStdString()), false);
    EXPECT_EQ(bench.stored(settingKey("internet", "url")), "");
    EXPECT_FALSE(bench.hasStored(settingKey("internet", "profile")));
    EXPECT_EQ(service->ownProfileName(), "");
    // ownProfileName() is the user's choice and empty without one; profileName() falls back to the
    // default profile.
    EXPECT_EQ(service->profileName(), "Beta");  // the default stands in
    EXPECT_EQ(service->dockImage(), ImageRef{QStringLiteral("Internet")});
    EXPECT_EQ(service->description(), "Opens your start page");
}

// The flags read as every stored boolean of the application does.
TEST_F(CustomizableLauncher, ReadsItsStoredFlagsAsTheDefaultsDo) {
    // The text NO is the telling case: a mere check for a non-empty text would read it as on.
    const struct {
        const char* what;
        plist::Value stored;
        bool on;
    } cases[] = {
        {"a boolean", plist::Value(true), true},
        {"the number 1", plist::Value(std::int64_t{1}), true},
        {"the text YES", plist::Value(std::string("YES")), true},
        {"the number 0", plist::Value(std::int64_t{0}), false},
        {"the text NO", plist::Value(std::string("NO")), false},
    };
    // The cases share one bench, so both flags are overwritten before each service is made; a
    // service reads them when it starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bench.defaults.set(settingKey("internet", "openBrowser").toStdString(), c.stored);
        bench.defaults.set(settingKey("internet", "useCustomProfile").toStdString(), c.stored);
        auto service = make(settings());
        EXPECT_EQ(service->openBrowser(), c.on);
        EXPECT_EQ(service->useCustomProfile(), c.on);
    }
}

// One row of the table below: the service's settings first, then what its request must carry. An
// expected index of -1 means that no profile is selected.
struct RequestCase {
    const char* what;
    bool intranet;
    bool useCustomProfile;
    const char* ownProfile;  // "" for none
    bool openBrowser;
    bool expectedUseDefault;
    int expectedIndex;  // in the list Alfa, Beta, Casa
    bool expectedOpenBrowser;
};

// Joins the fixture with the parameter interface, so the parameterized test can use make(),
// makeIntranet() and the bench.
class LauncherRequest : public CustomizableLauncher, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LauncherRequest, CarriesTheConnectionWishesOfTheService) {
    const RequestCase& c = GetParam();
    std::unique_ptr<KVCustomizableUrlLauncherService> service;
    if (c.intranet)
        service = makeIntranet();
    else
        service = make(settings());
    service->setUrl(QStringLiteral("intra.example.com"));
    service->setOpenBrowser(c.openBrowser);
    service->setUseCustomProfile(c.useCustomProfile);
    // Set even when the service's own profile is off, and an empty name chooses none. This lets a
    // row show that a chosen profile still gives the index while the default connection is asked
    // for.
    service->setProfile(QString::fromLatin1(c.ownProfile));

    service->run();
    PNURLService& request = bench.delegate.only();
    EXPECT_EQ(request.serviceIdentifier(), service->uid());
    EXPECT_EQ(request.url(), "intra.example.com");
    EXPECT_EQ(request.useDefaultConnection(), c.expectedUseDefault);
    EXPECT_EQ(request.selectedConnectionIndex(), c.expectedIndex);
    EXPECT_EQ(request.openBrowser(), c.expectedOpenBrowser);
    request.run();
    // The request carries the address in either case; its openBrowser flag alone decides whether
    // run() opens it.
    EXPECT_EQ(bench.workspace.openedUrls().size(), c.expectedOpenBrowser ? 1 : 0);
}

// For the internet service, the default connection is asked for exactly when its own profile is
// off, and the index is that of the chosen profile or else the default's: with Casa it is 2, with
// none it is 1 for Beta. The intranet differs in two ways: without a choice its index is -1
// instead of the default's, and its request opens the browser although the setting is off. Tests
// are named by row number because the descriptions hold characters that googletest does not allow
// in names, so inserting a row renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherRequest,
    ::testing::Values(
        RequestCase{"own profile off: default connection, default's index", false, false, "", true, true, 1,
                    true},
        RequestCase{"own profile off although one is chosen", false, false, "Casa", true, true, 2, true},
        RequestCase{"own profile on and chosen", false, true, "Casa", true, false, 2, true},
        RequestCase{"own profile on, none chosen: the default's", false, true, "", true, false, 1, true},
        RequestCase{"browser off: the request opens nothing", false, false, "", false, true, 1, false},
        RequestCase{"intranet: chosen profile", true, true, "Alfa", false, false, 0, true},
        RequestCase{"intranet: none chosen, the delegate asks", true, true, "", false, false, -1, true}),
    [](const auto& param) { return std::to_string(param.index); });

TEST_F(CustomizableLauncher, TheProfilePickedInTheDelegatesDialogBecomesTheServicesOwn) {
    auto service = make(settings());
    service->setUseCustomProfile(true);
    // Runs inside service->run(), while the request is being posted. The service must take over
    // the index chosen there, 2 for Casa, and store the profile's name.
    bench.delegate.duringPost = [](PNURLService& request) { request.setSelectedConnectionIndex(2); };
    service->run();
    EXPECT_EQ(service->ownProfileName(), "Casa");
    EXPECT_EQ(bench.stored(settingKey("internet", "profile")), "Casa");

    // Once the post is over the request is the delegate's alone.
    bench.delegate.requests.back()->setSelectedConnectionIndex(0);
    // Index 0 is Alfa, so a service still listening to the request would now answer Alfa.
    EXPECT_EQ(service->ownProfileName(), "Casa");
}

TEST_F(CustomizableLauncher, DeletingItsProfileLeavesItWithoutOneAndNoStoredEntry) {
    auto service = make(settings());
    service->setProfile(QStringLiteral("Casa"));

    // Removing Alfa moves Casa from index 2 to 1, so a choice remembered by position would now
    // point past the end of the list.
    removeProfile("Alfa");  // another profile: kept
    EXPECT_EQ(service->ownProfileName(), "Casa");
    EXPECT_EQ(bench.stored(settingKey("internet", "profile")), "Casa");

    // Losing the chosen profile removes the stored entry instead of leaving an empty one, and
    // profileName() goes back to the default.
    removeProfile("Casa");
    EXPECT_EQ(service->ownProfileName(), "");
    EXPECT_FALSE(bench.hasStored(settingKey("internet", "profile")));
    EXPECT_EQ(service->profileName(), "Beta");
}

// A load or an operator update takes every operator profile out and puts the
// new list back: only the list it leaves counts.
TEST_F(CustomizableLauncher, ARebuiltProfileListKeepsTheChoiceItStillHolds) {
    const struct {
        const char* what;
        std::string update;      // "": a plain reload
        const char* keptChoice;  // "" when the choice is gone
    } cases[] = {
        {"a reload", "", "Casa"},
        {"an update that keeps the profile", connectionXml("Casa") + connectionXml("Delta"), "Casa"},
        {"an update without the profile", connectionXml("Alfa") + connectionXml("Delta"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the list back to its starting state, since an earlier case may have replaced it.
        // This is done before the service is made, so the service sees only the rebuild under
        // test.
        bench.defaults.remove("PNRSSDidProfileUpdate");
        bench.profiles.loadProfiles();
        auto service = make(settings());
        service->setProfile(QStringLiteral("Casa"));
        if (c.update.empty()) {
            bench.profiles.loadProfiles();
        } else {
            QFile file(bench.dir.filePath("update.xml"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The connection elements need a single root around them. The file is closed before
            // the update so that its content has been written out when it is read.
            file.write(("<kova>" + c.update + "</kova>").c_str());
            file.close();
            bench.defaults.set("PNRSSConnectionUpdateFile", file.fileName().toStdString());
            // Without this check, an update that did nothing would leave Casa in place and the
            // case that expects it kept would pass for the wrong reason.
            ASSERT_TRUE(bench.profiles.UpdateConnections());
        }
        EXPECT_EQ(service->ownProfileName(), c.keptChoice);
        // Looks at the first character, as comparing the pointers would not compare the texts. An
        // entry must exist exactly when the choice was kept.
        EXPECT_EQ(bench.hasStored(settingKey("internet", "profile")), *c.keptChoice != '\0');
    }
}

TEST_F(CustomizableLauncher, NoProfileRemovesTheStoredEntry) {
    // Null and empty differ here: a null start value means no entry, an empty one means an entry
    // with an empty text. Likewise a null in the set column skips setProfile(), while an empty
    // text calls it to choose none.
    const struct {
        const char* what;
        const char* storedAtStart;   // nullptr: nothing stored
        const char* set;             // nullptr: nothing set after start
        const char* expectedStored;  // nullptr: no entry
    } cases[] = {
        {"a stored profile is taken up", "Alfa", nullptr, "Alfa"},
        {"a stored name of no profile is dropped", "Gone", nullptr, nullptr},
        {"an empty stored name is dropped", "", nullptr, nullptr},
        {"choosing one stores its name", nullptr, "Casa", "Casa"},
        {"choosing none removes the entry", "Alfa", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = settingKey("internet", "profile");
        // Clears what the previous case stored. The start value has to be in place before make(),
        // because the constructor looks the name up and drops it when no profile has it.
        bench.defaults.remove(key.toStdString());
        if (c.storedAtStart) bench.defaults.set(key.toStdString(), std::string(c.storedAtStart));
        auto service = make(settings());
        if (c.set) service->setProfile(QString::fromLatin1(c.set));
        if (c.expectedStored) {
            EXPECT_EQ(bench.stored(key), c.expectedStored);
            EXPECT_EQ(service->ownProfileName(), c.expectedStored);
        } else {
            // Asks for the entry itself, since an empty stored text would also read as no profile.
            EXPECT_FALSE(bench.hasStored(key));
            EXPECT_EQ(service->ownProfileName(), "");
        }
    }
}

TEST_F(CustomizableLauncher, TheRegionalAddressReplacesTheStoredOneAndOpensTheBrowserAtEveryStart) {
    bench.defaults.set(settingKey("internet", "url").toStdString(), "http://mine.example/");
    // Stored as off, so that finding it on further down can only come from the regional address.
    bench.defaults.set(settingKey("internet", "openBrowser").toStdString(), false);
    {
        // The inner scope ends this service before the next one starts on the same stored keys.
        auto kept = make(settings());  // no regional address: the user's stays
        EXPECT_EQ(kept->url(), "http://mine.example/");
        EXPECT_FALSE(kept->openBrowser());
    }
    CustomizableUrlLauncherSettings regionalSettings = settings();
    regionalSettings.url = QStringLiteral("https://portal.example.com/mx/");
    regionalSettings.name = QStringLiteral("Portal");
    auto service = make(regionalSettings);
    EXPECT_EQ(service->url(), "https://portal.example.com/mx/");
    EXPECT_TRUE(service->openBrowser());
    EXPECT_EQ(service->name(), "Portal");
    EXPECT_EQ(bench.stored(settingKey("internet", "url")), "https://portal.example.com/mx/");
    EXPECT_EQ(bench.defaults.boolean(settingKey("internet", "openBrowser").toStdString()), true);

    service->setUrl(QStringLiteral("http://mine.example/"));  // the user's, until the next start
    // Ends the old service before the new one is made; assigning directly would construct the new
    // one while the old still existed. The address set by the user is in the defaults by then, and
    // the regional one replaces it again.
    service.reset();
    service = make(regionalSettings);
    EXPECT_EQ(service->url(), "https://portal.example.com/mx/");
}

TEST_F(CustomizableLauncher, TheIntranetLooksUpItsStoredProfileOnlyWithItsOwnProfileOn) {
    const QString key = settingKey("intranet", "profile");
    // The internet service takes up a stored profile even with its own profile off, as the stored
    // Alfa case above shows. The intranet must leave the name alone until the flag is on.
    bench.defaults.set(key.toStdString(), "Casa");
    {
        auto off = makeIntranet();
        EXPECT_EQ(off->uid(), "intranet");
        EXPECT_EQ(off->dockImage(), ImageRef{QStringLiteral("Intranet")});
        EXPECT_EQ(off->ownProfileName(), "");
        EXPECT_EQ(bench.stored(key), "Casa");  // left for when it is switched on
    }
    // The flag is read at the start, so it is stored first and a new service is made to see it;
    // the name left untouched above is now found.
    bench.defaults.set(settingKey("intranet", "useCustomProfile").toStdString(), true);
    EXPECT_EQ(makeIntranet()->ownProfileName(), "Casa");
}

}  // namespace
