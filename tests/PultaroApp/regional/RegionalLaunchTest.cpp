// The launch sequence, loading failures, the preference panes and the
// settings that the launch writes.

#include <gtest/gtest.h>

#include <algorithm>

#include "PultaroApp/regional/RegionalTexts.h"
#include "RegionalManagerTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// The position of the first call that begins with `prefix`; -1 when none.
long firstIndex(const Calls& calls, const std::string& prefix) {
    // rfind with position 0 can match only at the start of the string, so comparing its result
    // with 0 is a prefix test that does not scan the rest.
    auto it = std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return it == calls.end() ? -1 : static_cast<long>(it - calls.begin());
}

// Searches from the back and turns the reverse iterator into a forward index. With three calls and
// a match on the last one, rend - it is 3, and less 1 that gives index 2. Like firstIndex it
// answers -1 when nothing matches.
long lastIndex(const Calls& calls, const std::string& prefix) {
    auto it = std::find_if(calls.rbegin(), calls.rend(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return it == calls.rend() ? -1 : static_cast<long>(calls.rend() - it - 1);
}

// Each step is bounded by the first call with its opening prefix and the last call with its
// closing prefix. The service step closes at the last "services.addService", so the services that
// docking "guardis" creates later do not stretch it into the dock step.
TEST(Launch, RunsTheStepsInTheirOrder) {
    RegionalHarness h;
    h.makeLatam("MX");
    ASSERT_EQ(h.manager->applicationWillFinishLaunching(), std::nullopt);
    const Calls& calls = h.recorder.calls();

    // Each step starts after the previous one has finished.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"profiles.loadProfiles", "profiles.loadProfiles"},
        {"favourites.loadFavourites", "favourites.loadFavourites"},
        {"hotspots.gestionHotSpots", "hotspots.gestionHotSpots"},
        {"dock.setDefaultDockOrder", "dock.setDefaultDockOrder"},
        {"prefs.addPanelController", "prefs.setTitle"},
        {"create ", "services.addService"},
        {"dock.addDockable", "dock.setShowSettingsButtonInCaption"},
        {"notification from manager", "notification from manager"},
        {"dock.showWindow", "dock.showWindow"},
    };
    // Starting at -1 lets the first step begin at index 0, since each beginning must be greater
    // than the previous end.
    long previousEnd = -1;
    for (const auto& [first, last] : steps) {
        const long begin = firstIndex(calls, first);
        // A step that never ran gives -1, and the test stops here with the name of that step.
        ASSERT_GE(begin, 0) << first;
        EXPECT_GT(begin, previousEnd) << first;
        previousEnd = lastIndex(calls, last);
    }
    EXPECT_EQ(h.dock.defaultOrder, (QStringList{"internet", "sms", "addressbook", "wifi", "favorites",
                                                "recargas", "intranet", "guardis", "help", "settings", "kova.more"}));
    // Only ids backed by a service are listed. "addressbook", "help", "settings" and "kova.more"
    // are missing here and yet turn up among the docked items below.
    EXPECT_EQ(h.recorder.callsStartingWith("services.addService"),
              (Calls{"services.addService internet", "services.addService sms", "services.addService wifi",
                     "services.addService favorites", "services.addService recargas",
                     "services.addService intranet", "services.addService guardis"}));
    // The prefix is cut short on purpose of matching both addDockable and addGuardisService, which
    // shows that the two guardis services are added right after the "guardis" item and before
    // "help".
    EXPECT_EQ(h.recorder.callsStartingWith("dock.add"),
              (Calls{"dock.addDockable internet", "dock.addDockable sms", "dock.addDockable addressbook",
                     "dock.addDockable wifi", "dock.addDockable favorites", "dock.addDockable recargas",
                     "dock.addDockable intranet", "dock.addDockable guardis", "dock.addGuardisService service.guardisBackupService.name",
                     "dock.addGuardisService service.guardisSecurityService.name", "dock.addDockable help",
                     "dock.addDockable settings", "dock.addDockable kova.more"}));
}

// The calls are checked directly after posting, so the whole launch has to run inside post().
// Exactly one window call also shows that a single notification starts a single launch.
TEST(Launch, StartsOnTheWillFinishLaunchingNotification) {
    RegionalHarness h;
    h.make("dax", "de");
    h.notifications.post(KVApplicationWillFinishLaunchingNotification);
    EXPECT_EQ(h.recorder.callsStartingWith("dock.showWindow").size(), 1u);
}

// Title and message are keys into the strings table; the test looks up their texts before
// comparing.
struct FailureCase {
    const char* label;
    const char* zone;
    const char* subZone;
    const char* titleKey;
    const char* messageKey;
};

class LoadFailure : public ::testing::TestWithParam<FailureCase> {};

// One recorded call in total proves two things: the error was presented, and no launch step ran
// before or after it. The error handed to the alerts and the one returned to the caller must be
// equal.
TEST_P(LoadFailure, IsPresentedAndEndsTheLaunchBeforeAnyStep) {
    const FailureCase& c = GetParam();
    RegionalHarness h;
    h.make(c.zone, c.subZone);
    const std::optional<Error> answered = h.manager->applicationWillFinishLaunching();
    // The domain and code are the same for a missing and for an invalid document, so only the
    // texts checked below tell the two apart.
    EXPECT_EQ(h.recorder.calls(), Calls{"alerts.presentErrorAndTerminate KOVAErrorDomain 100"});
    ASSERT_EQ(h.alerts.presented.size(), 1u);
    const Error& error = h.alerts.presented[0];
    EXPECT_EQ(answered, error);
    EXPECT_EQ(error.localizedDescription(), pn::regional::localizedString(c.titleKey));
    EXPECT_EQ(error.localizedRecoverySuggestion(), pn::regional::localizedString(c.messageKey));
    // The zone's strings table has the texts: an unknown key would come back as itself.
    EXPECT_NE(error.localizedDescription(), c.titleKey);
    EXPECT_NE(error.localizedRecoverySuggestion(), c.messageKey);
    EXPECT_FALSE(h.manager->isConfigurationLoaded());
}

// A malformed document is reported as invalid, while the rest count as missing: an absent file, a
// subzone with path characters, and a latam zone whose installation gives no country.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    ::testing::Values(FailureCase{"no document", "dax", "fr", "error.missing.regional.info.title",
                                  "error.missing.regional.info.msg"},
                      FailureCase{"malformed", "dax", "xx", "error.invalid.regional.info.title",
                                  "error.invalid.regional.info.msg"},
                      FailureCase{"subzone with path characters", "dax",
                                  "../regional-info/regional-info-dax-es",
                                  "error.missing.regional.info.title", "error.missing.regional.info.msg"},
                      FailureCase{"no installation", "latam", "mx", "error.missing.regional.info.title",
                                  "error.missing.regional.info.msg"}));

// The first query triggers the load, and its failure is remembered. Later queries answer defaults
// (an empty name, alerts available, no profiles), and the launch still returns the error but does
// not present it a second time.
TEST(LoadFailure, AQueryBeforeLaunchPresentsItOnceAndAnswersDefaults) {
    RegionalHarness h;
    KVRegionalMananager& manager = h.make("dax", "fr");
    EXPECT_EQ(manager.appName(), "");
    EXPECT_TRUE(manager.isAlertsAvailable());
    EXPECT_TRUE(manager.profilesXMLElements().empty());
    EXPECT_NE(manager.applicationWillFinishLaunching(), std::nullopt);
    EXPECT_EQ(h.alerts.presented.size(), 1u);
}

// Presenting and returning the error are independent, so a manager with no alerts object must
// still stop the launch and report why. A later loadConfiguration answers an equal error.
TEST(LoadFailure, WithoutAlertsTheErrorStillReachesTheCaller) {
    RegionalHarness h;
    KVRegionalMananager& manager = h.make("dax", "fr");
    // The outlets are copied, changed in one field and set again, which keeps the others
    // connected. Any launch step that ran by mistake would therefore still be recorded.
    KVRegionalMananager::Outlets outlets = manager.outlets();
    outlets.alerts = nullptr;
    manager.setOutlets(outlets);

    const std::optional<Error> answered = manager.applicationWillFinishLaunching();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->domain, Error::kKOVAErrorDomain);
    EXPECT_EQ(answered->code, 100);
    EXPECT_EQ(answered, manager.loadConfiguration());
    EXPECT_TRUE(h.recorder.calls().empty()) << "no launch step runs";
}

// The zone stays known when the country cannot be read, so isLATAM can still be asked. The subzone
// becomes empty and does not fall back on the "mx" passed in.
TEST(LoadFailure, LatamWithoutInstallationKeepsItsZone) {
    RegionalHarness h;
    KVRegionalMananager& manager = h.make("latam", "mx");  // no installation file
    EXPECT_TRUE(manager.isLATAM());
    EXPECT_EQ(manager.subZone(), "");
}

// An empty optional means success, so EXPECT_FALSE here reads as "no error". The second call gives
// the same answer after the configuration has already been used.
TEST(LoadConfiguration, LoadsOnceAndAnswersTheSameOutcome) {
    RegionalHarness h;
    KVRegionalMananager& manager = h.make("dax", "es");
    EXPECT_FALSE(manager.loadConfiguration());
    EXPECT_TRUE(manager.isConfigurationLoaded());
    EXPECT_EQ(manager.appName(), "Pultaro Norvane");
    EXPECT_FALSE(manager.loadConfiguration());
    EXPECT_TRUE(h.alerts.presented.empty());
}

// The complete call list is compared, so the user detail setting is checked together with the
// panes. It is switched off in both subzones before the services pane is added; es alone switches
// it on again, after the last pane and before the title.
TEST(Preferences, SixPanesInOrderThenTheTitle) {
    struct Case {
        const char* zone;
        const char* subZone;
        Calls expected;
    } cases[] = {
        {"dax",
         "de",
         {"prefs.addPanelController general", "prefs.addPanelController dock",
          "prefs.addPanelController devices(de)", "prefs.addPanelController profiles",
          "pane.services.setShowUserDetail 0", "prefs.addPanelController services",
          "prefs.addPanelController alerts", "prefs.setTitle Pultaro Norvane"}},
        {"dax",
         "es",
         {"prefs.addPanelController general", "prefs.addPanelController dock",
          "prefs.addPanelController devices(es)", "prefs.addPanelController profiles",
          "pane.services.setShowUserDetail 0", "prefs.addPanelController services",
          "prefs.addPanelController alerts", "pane.services.setShowUserDetail 1",
          "prefs.setTitle Pultaro Norvane"}},
    };
    for (const Case& c : cases) {
        RegionalHarness h;
        h.make(c.zone, c.subZone);
        h.manager->configurePreferences();
        EXPECT_EQ(h.recorder.calls(), c.expected) << c.subZone;
    }
}

// The pane is compared with the manager's own answer and then with a fixed expectation per
// country. The second check is needed because a wrong answer from isAlertsAvailable would
// otherwise agree with a wrong pane.
TEST(Preferences, ARegionWithoutAlertsHasNoAlertsPane) {
    for (const char* countryCode : {"MX", "AR"}) {
        RegionalHarness h;
        h.makeLatam(countryCode);
        h.manager->configurePreferences();
        const auto added = h.recorder.callsStartingWith("prefs.addPanelController");
        const bool hasAlerts = std::find(added.begin(), added.end(), "prefs.addPanelController alerts") != added.end();
        EXPECT_EQ(hasAlerts, h.manager->isAlertsAvailable()) << countryCode;
        EXPECT_EQ(hasAlerts, std::string(countryCode) == "MX") << "the shipped documents: alerts in Mexico only";
    }
}

// Both launches use one harness, so what the first one leaves stored there keeps the second one
// quiet. The window is also opened only after the dock is shown, since it would not follow the
// launch order otherwise.
TEST(Launch, FirstLaunchInGbOpensThePreferencesOnce) {
    RegionalHarness h;
    h.make("kyrauk", "gb");
    h.manager->applicationWillFinishLaunching();
    EXPECT_EQ(h.recorder.callsStartingWith("prefs.selectTab"), Calls{"prefs.selectTab 0 1"});
    EXPECT_EQ(h.recorder.callsStartingWith("prefs.centerWindow").size(), 1u);
    EXPECT_GT(firstIndex(h.recorder.calls(), "prefs.selectTab 0 1"),
              firstIndex(h.recorder.calls(), "dock.showWindow"));

    h.recorder.clear();
    h.make("kyrauk", "gb");
    h.manager->applicationWillFinishLaunching();
    EXPECT_TRUE(h.recorder.callsStartingWith("prefs.selectTab").empty());
}

TEST(Launch, FirstLaunchOutsideGbLeavesThePreferencesClosed) {
    RegionalHarness h;
    h.make("dax", "de");
    h.manager->applicationWillFinishLaunching();
    EXPECT_TRUE(h.recorder.callsStartingWith("prefs.selectTab").empty());
}

// The launch writes a value unless the user has stored YES. A registered default must not count as
// such a choice: with YES registered for gb, a plain read gives YES before the launch, and yet NO
// has to be written.
TEST(RoamingWarning, ThePolicyDecidesUnlessTheUserStoredYes) {
    struct Case {
        const char* zone;
        const char* subZone;  // es: policy on; gb: policy off
        // stored is a value set by the user, registered is a fallback that a read returns only
        // when nothing is stored. Without a value the respective layer is left untouched.
        std::optional<bool> stored;
        std::optional<bool> registered;
        bool expected;
    } cases[] = {
        {"dax", "es", std::nullopt, std::nullopt, true},
        {"kyrauk", "gb", std::nullopt, std::nullopt, false},
        {"dax", "es", false, std::nullopt, true},  // a stored NO takes the policy's value
        {"dax", "es", true, std::nullopt, true},
        {"kyrauk", "gb", true, std::nullopt, true},   // a stored YES stays
        {"kyrauk", "gb", false, true, false},         // the policy's NO over a stored NO
        {"kyrauk", "gb", std::nullopt, true, false},  // a registered YES is not the user's
    };
    for (const Case& c : cases) {
        RegionalHarness h;
        if (c.stored) h.defaults.set("PNConnectRoaming", plist::Value(*c.stored));
        if (c.registered) h.defaults.registerDefaults({{"PNConnectRoaming", plist::Value(*c.registered)}});
        h.make(c.zone, c.subZone);
        ASSERT_EQ(h.manager->applicationWillFinishLaunching(), std::nullopt);
        EXPECT_EQ(h.defaults.boolean("PNConnectRoaming"), c.expected)
            << c.subZone << " stored " << c.stored.has_value() << " registered " << c.registered.has_value();
        // The outcome has to be a stored value in every case; reading the right answer from a
        // registered default would not be enough.
        EXPECT_TRUE(h.defaults.hasStoredValue("PNConnectRoaming"));
    }
}

// The modem is attached after the manager was made and its name is still found, so the name is
// looked up at each call and not kept. With no modem, or with no network controller at all, the
// answer is an empty string.
TEST(DeviceName, IsTheCurrentModemsNameOrEmpty) {
    RegionalHarness h;
    KVRegionalMananager& manager = h.make("dax", "es");
    EXPECT_EQ(manager.deviceName(), "");  // no modem
    h.network.device = &h.device;
    h.device.deviceName = "Modem 7";
    EXPECT_EQ(manager.deviceName(), "Modem 7");
    manager.setNetworkController(nullptr);
    EXPECT_EQ(manager.deviceName(), "");
}

// A second manager neither takes the place of the first nor clears it when its own scope ends. The
// opening check also relies on earlier tests having destroyed their managers, because the instance
// is shared by the whole process.
TEST(SharedManager, IsTheFirstLiveInstance) {
    RegionalHarness h;
    EXPECT_EQ(KVRegionalMananager::sharedManager(), nullptr);
    KVRegionalMananager& first = h.make("dax", "es");
    EXPECT_EQ(KVRegionalMananager::sharedManager(), &first);
    {
        // Declared before the second manager so that it is destroyed after it.
        platform::Defaults otherDefaults = platform::Defaults::inMemory();
        KVRegionalMananager second(pn::RegionalSettings{}, otherDefaults, h.notifications);
        EXPECT_EQ(KVRegionalMananager::sharedManager(), &first);
    }
    h.manager.reset();
    EXPECT_EQ(KVRegionalMananager::sharedManager(), nullptr);
}

}  // namespace
