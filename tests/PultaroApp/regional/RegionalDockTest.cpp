// The dock's default order, its items, its caption buttons and the Spanish
// pay-and-go item.

#include <gtest/gtest.h>

#include "PultaroApp/regional/RegionalTexts.h"
#include "PultaroApp/shell/contracts/KVDockableProxy.h"
#include "RegionalManagerTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// The expected list ends with "unknown-item", an id that createDockableForId docks nothing for, so
// the order carries the launcher's ids without checking that each can be shown. Only the ordering
// step runs here, which keeps the comparison free of any docking.
TEST(DockOrder, FollowsTheLauncherWithTheOperatorWifiIdAsWifi) {
    RegionalHarness h;
    h.make("dax", "es");
    h.manager->configureServiceOrder();
    EXPECT_EQ(h.dock.defaultOrder, (QStringList{"internet", "sms", "addressbook", "wifi", "mi-cuenta", "help",
                                                "settings", "kova.more", "unknown-item"}));
}

// The root has a child whose name merely begins with "launcher", so a lookup by prefix would find
// it by mistake. With no launcher, both the order and the docking must end in empty lists rather
// than an error.
TEST(DockOrder, IsEmptyWithoutALauncher) {
    RegionalHarness h;
    h.makeWithDocument("<r><launcher-other/></r>");
    h.manager->configureServiceOrder();
    h.manager->configureDock();
    EXPECT_TRUE(h.dock.defaultOrder.isEmpty());
    EXPECT_TRUE(h.dock.items.empty());
}

// The lists are compared whole, so a missing item, an extra one or a changed order fails. The full
// launch is needed because part of the ids belong to services, which have to exist before the dock
// step can find them.
TEST(DockItems, EveryLauncherItemOfTheShippedDocumentsIsDocked) {
    for (const char* countryCode : {"MX", "AR"}) {
        RegionalHarness h;
        h.makeLatam(countryCode);
        ASSERT_EQ(h.manager->applicationWillFinishLaunching(), std::nullopt) << countryCode;
        QStringList docked;
        for (const auto& item : h.dock.items) docked.append(item->uid());
        EXPECT_EQ(docked, h.manager->launcherItemIds()) << countryCode;
    }
}

// Each case gets its own harness, docks one id and follows the item to the object it acts on:
// running "help", for example, must record exactly "dock.showHelp" and nothing more.
TEST(DockItems, ProxiesRunTheirTargets) {
    struct Case {
        const char* id;
        ImageRef image;
        std::string action;
    } cases[] = {
        {"addressbook", {"contacts-normal", true}, "addressbook.showAddressBook"},
        {"help", {"help-normal", true}, "dock.showHelp"},
        {"settings", {"settings-normal", false}, "prefs.showWindow"},
        {"kova.more", {"icon-more", true}, "dock.showServiceMenu"},
    };
    for (const Case& c : cases) {
        RegionalHarness h;
        h.make("dax", "es");
        // The settings item is refused while the preferences window has no panes, so the panes
        // have to be added before that case can dock anything.
        h.manager->configurePreferences();
        h.manager->createDockableForId(c.id);
        // The cast answers null both when nothing was docked and when the item is of another type,
        // so the assertion has to come before the proxy is used.
        auto proxy = std::dynamic_pointer_cast<KVDockableProxy>(h.dock.item(c.id));
        ASSERT_TRUE(proxy) << c.id;
        EXPECT_EQ(proxy->image(), c.image) << c.id;
        // Adding panes and docking the item are recorded as well. Without this the exact
        // comparison below would see those calls in front of the one made by run().
        h.recorder.clear();
        proxy->run();
        EXPECT_EQ(h.recorder.calls(), Calls{c.action}) << c.id;
    }
}

// The same id is asked for twice on one manager. The first refusal leaves nothing behind that
// would stop the second request, so an item can still appear once configurePreferences has added
// the panes.
TEST(DockItems, NoSettingsItemForAPreferencesWindowWithoutPanes) {
    RegionalHarness h;
    h.make("dax", "es");
    h.manager->createDockableForId("settings");
    EXPECT_EQ(h.dock.item("settings"), nullptr) << "it would open nothing";
    h.manager->configurePreferences();
    h.manager->createDockableForId("settings");
    EXPECT_NE(h.dock.item("settings"), nullptr);
}

// Docking the item also hands the preferences window to the address book. The addresses are
// compared, so it must be the harness's own window.
TEST(DockItems, TheAddressBookLearnsThePreferencesWindow) {
    RegionalHarness h;
    h.make("dax", "es");
    h.manager->createDockableForId("addressbook");
    EXPECT_EQ(h.app.addressBook.preferences, &h.preferences);
}

// configureServices comes first because "prepay" and "guardis" are docked from the list it fills.
// Docking "guardis" adds its own item and then creates two further services, one for backup and
// one for security. "unknown-item" leaves no trace in the calls.
TEST(DockItems, ServicesAreDockedThemselvesAndUnknownIdsSkipped) {
    RegionalHarness h;
    h.make("rovidu", "de");
    h.manager->configureServices();
    h.recorder.clear();
    h.manager->createDockableForId("prepay");
    h.manager->createDockableForId("guardis");
    h.manager->createDockableForId("unknown-item");
    EXPECT_EQ(h.recorder.calls(), (Calls{"dock.addDockable prepay", "dock.addDockable guardis",
                                         "create KVGuardisService https://guardis.example.com/de/",
                                         "dock.addGuardisService service.guardisBackupService.name",
                                         "create KVGuardisService https://guardis.example.com/de/",
                                         "dock.addGuardisService service.guardisSecurityService.name"}));
    // Pointers are compared: the dock shares the object in the service list instead of holding a
    // second one. "prepay" was docked first but stands second in that list, hence the indexes 0
    // and 1.
    EXPECT_EQ(h.dock.items[0], h.services.services()[1]);
}

// Both setters are called in either case, so gb switches the buttons off explicitly: it expects
// "dock.setShowHelpButtonInCaption 0", where es expects the same call ending in 1.
TEST(DockCaption, HelpAndSettingsButtonsExceptInGb) {
    for (const auto& [zone, subZone, shown] :
         {std::tuple{"kyrauk", "gb", false}, std::tuple{"dax", "es", true}}) {
        RegionalHarness h;
        h.make(zone, subZone);
        h.manager->configureDock();
        const std::string flag = shown ? "1" : "0";
        EXPECT_EQ(
            h.recorder.callsStartingWith("dock.setShow"),
            (Calls{"dock.setShowHelpButtonInCaption " + flag, "dock.setShowSettingsButtonInCaption " + flag}))
            << subZone;
    }
}

// One setting and the calls expected from each of the two methods. An empty list is a claim too:
// the method must then leave the dock alone.
struct PrepayCase {
    const char* label;
    const char* subZone;
    // Without a value nothing is stored under the billing key, which must lead to the same calls
    // as a stored false.
    std::optional<bool> payAndGo;
    bool alreadyDocked;
    Calls created;  // by createDockPrepayServiceForSpain
    Calls deleted;  // by deleteDockPrepayServiceForSpain
};

// Instantiated cases register under "Cases/SpanishPrepay", so the plain tests below can use the
// same suite name without clashing with this class.
class SpanishPrepay : public ::testing::TestWithParam<PrepayCase> {};

// Both methods are called whatever the setting is, and each has to decide for itself whether to
// act. For "contract" the create step records nothing and the delete step removes the item; for
// "pay and go" it is the reverse.
TEST_P(SpanishPrepay, FollowsThePayAndGoSetting) {
    const PrepayCase& c = GetParam();
    RegionalHarness h;
    if (c.payAndGo) h.defaults.set("billing_is_pay_and_go", plist::Value(*c.payAndGo));
    // The dock is told of an existing item by its localized name, not by the id "prepay".
    if (c.alreadyDocked)
        h.dock.existingServiceNames.insert(pn::regional::zoneLocalizedString("service.prepay.name"));
    h.make("dax", c.subZone);
    h.manager->createDockPrepayServiceForSpain();
    EXPECT_EQ(h.recorder.calls(), c.created) << c.label;
    h.recorder.clear();
    h.manager->deleteDockPrepayServiceForSpain();
    EXPECT_EQ(h.recorder.calls(), c.deleted) << c.label;
}

// "other subzone" has pay and go stored and still expects nothing from either method, so the
// subzone is tested as well as the setting. "already docked" shows that a second item is not added
// and that the present one is not removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpanishPrepay,
    ::testing::Values(
        PrepayCase{"pay and go",
                   "es",
                   true,
                   false,
                   {"prepayES.setPreferencesWindowController", "prepayES.setNetworkController",
                    "dock.addDockableFirstPlace prepay"},
                   {}},
        PrepayCase{"pay and go, already docked", "es", true, true, {}, {}},
        PrepayCase{"contract", "es", false, false, {}, {"dock.removeServiceOfDockable prepay"}},
        PrepayCase{"never chosen", "es", std::nullopt, false, {}, {"dock.removeServiceOfDockable prepay"}},
        PrepayCase{"other subzone", "de", true, false, {}, {}}));

// The document has no launcher, so the prepay service is the only one that can show up in the
// calls. Its two controllers are set before the service is created and added.
TEST(SpanishPrepay, TheServiceJoinsTheListOnlyForPayAndGoInSpain) {
    const struct {
        const char* label;
        const char* subZone;
        std::optional<bool> payAndGo;
        Calls made;
    } cases[] = {
        {"pay and go",
         "es",
         true,
         {"prepayES.setPreferencesWindowController", "prepayES.setNetworkController", "create KVPrepayESService 1",
          "services.addService prepay"}},
        {"contract", "es", false, {}},
        {"never chosen", "es", std::nullopt, {}},
        {"other subzone", "de", true, {}},
    };
    for (const auto& c : cases) {
        RegionalHarness h;
        if (c.payAndGo) h.defaults.set("billing_is_pay_and_go", plist::Value(*c.payAndGo));
        h.makeWithDocument("<r/>", c.subZone);
        h.manager->configureServices();
        EXPECT_EQ(h.recorder.calls(), c.made) << c.label;
    }
}

// Services are configured before the dock, since the item that comes first is one of them. Running
// it must end at the prepay window object, which by then also knows the network controller.
TEST(SpanishPrepay, TheItemOpensThePrepayWindowAndGoesFirst) {
    RegionalHarness h;
    h.defaults.set("billing_is_pay_and_go", plist::Value(true));
    h.make("dax", "es");
    h.manager->configureServices();
    h.manager->configureDock();
    ASSERT_FALSE(h.dock.items.empty());
    EXPECT_EQ(h.dock.items.front()->uid(), "prepay");
    EXPECT_EQ(h.app.prepayES.network, &h.network);
    h.recorder.clear();
    h.dock.items.front()->run();
    EXPECT_EQ(h.recorder.calls(), Calls{"prepayES.showPrepayServiceWindow"});
}

// The pane is built before the launch so that it is present when the configuration becomes
// available. From then on each billing choice updates the dock item first and asks about the
// alerts pane again, which in this document without alerts ends in another removal.
TEST(GeneralPane, DrivesTheAlertsPaneAndTheTopUpItem) {
    RegionalHarness h;
    h.makeWithDocument("<r><traffic available=\"1\" alerts-available=\"0\"/></r>", "es");
    FakeGeneralPreferencesPane general(*h.manager, h.notifications, h.defaults);
    ASSERT_EQ(h.manager->applicationWillFinishLaunching(), std::nullopt);
    EXPECT_EQ(h.recorder.callsStartingWith("prefs.removeToolbarItem"),
              Calls{"prefs.removeToolbarItem PNAlerts"})
        << "asked once the configuration is available";

    h.recorder.clear();
    general.chooseBilling(true);
    EXPECT_EQ(h.recorder.calls(),
              (Calls{"prepayES.setPreferencesWindowController", "prepayES.setNetworkController",
                     "dock.addDockableFirstPlace prepay", "prefs.removeToolbarItem PNAlerts"}));
    h.recorder.clear();
    general.chooseBilling(false);
    EXPECT_EQ(h.recorder.calls(),
              (Calls{"dock.removeServiceOfDockable prepay", "prefs.removeToolbarItem PNAlerts"}));
    // The recorded call alone would not show this: the item must really have left the dock.
    EXPECT_EQ(h.dock.item("prepay"), nullptr);
}

}  // namespace
