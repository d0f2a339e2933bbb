// What a network registration of the SIM changes, and the alerts pane on a
// billing change.

#include <gtest/gtest.h>

#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "RegionalManagerTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// The three documents differ only in the two attributes of the traffic element, so a changed
// result between rows that share zone, subzone and SIM comes from the attributes alone.
const char* const kAlertsOn = "<r><traffic available=\"1\" alerts-available=\"1\"/></r>";
const char* const kAlertsOff = "<r><traffic available=\"1\" alerts-available=\"0\"/></r>";
const char* const kBarOff = "<r><traffic available=\"0\" alerts-available=\"1\"/></r>";

enum class Device { None, Postpaid, Prepaid };

// Plugs a modem into the harness, or takes it away. The pointer refers to the harness's own
// device, so it stays valid as long as the harness does. For None the prepaid field is still
// written, as false, but the null network device is what tells the manager that no modem is there.
void attach(RegionalHarness& h, Device device) {
    h.device.prepaid = device == Device::Prepaid;
    h.network.device = device == Device::None ? nullptr : &h.device;
}

struct RegistrationCase {
    const char* label;
    const char* zone;
    const char* subZone;
    const char* document;
    Device device;
    // Seeds the stored "last SIM was prepaid" value that deviceRegistered compares with the
    // present SIM.
    bool lastWasPrepaid;
    Calls toolbar;
};

class Registration : public ::testing::TestWithParam<RegistrationCase> {};

// Seeds the stored SIM kind, builds the manager, attaches the modem and registers, then checks
// both effects: the toolbar calls and the value stored for the next registration.
TEST_P(Registration, MovesTheAlertsPaneAndRemembersTheSim) {
    const RegistrationCase& c = GetParam();
    RegionalHarness h;
    // The defaults are filled before the manager is built, so they are in place however early it
    // reads them.
    h.defaults.set("ultimaIMSIRegistradoisPrePay", plist::Value(c.lastWasPrepaid));
    h.defaults.set("notisFirstTimeExecute", plist::Value(true));
    h.makeWithDocument(c.document, c.subZone, c.zone);
    attach(h, c.device);
    h.manager->deviceRegistered();
    Calls toolbar;
    // A registration may record other calls too. Only toolbar calls are kept, in order, so an
    // unexpected second add or remove fails the row while unrelated calls do not.
    for (const std::string& call : h.recorder.calls()) {
        if (call.find("ToolbarItem") != std::string::npos) toolbar.push_back(call);
    }
    EXPECT_EQ(toolbar, c.toolbar) << c.label;
    // The stored value follows the modem and not its earlier content: with no modem it must become
    // false, even in the row that starts with true.
    EXPECT_EQ(h.defaults.boolean("ultimaIMSIRegistradoisPrePay"), c.device == Device::Prepaid) << c.label;
}

const Calls kRemove{"prefs.removeToolbarItem PNAlerts"};
const Calls kAdd{"prefs.addToolbarItem PNAlerts"};

// An alerts-available of 0 removes the pane even for a postpaid SIM. With alerts on, a prepaid SIM
// removes it in gb, tarvo and the rovidu zone but not in es. A postpaid SIM brings it back only
// after a prepaid one, and not in tarvo. A missing modem counts as not prepaid, so the last row
// goes from stored true to false and adds the pane.
INSTANTIATE_TEST_SUITE_P(
    Cases, Registration,
    ::testing::Values(
        RegistrationCase{"alerts not offered", "dax", "es", kAlertsOff, Device::Postpaid, false, kRemove},
        RegistrationCase{"prepaid in gb", "kyrauk", "gb", kAlertsOn, Device::Prepaid, false, kRemove},
        RegistrationCase{"prepaid in rovidu", "rovidu", "de", kAlertsOn, Device::Prepaid, false, kRemove},
        RegistrationCase{"prepaid in tarvo", "dax", "tarvo", kAlertsOn, Device::Prepaid, false, kRemove},
        RegistrationCase{"postpaid after prepaid in gb", "kyrauk", "gb", kAlertsOn, Device::Postpaid, true,
                         kAdd},
        RegistrationCase{"postpaid after prepaid in de", "dax", "de", kAlertsOn, Device::Postpaid, true,
                         kAdd},
        RegistrationCase{
            "postpaid after prepaid in tarvo", "dax", "tarvo", kAlertsOn, Device::Postpaid, true, {}},
        RegistrationCase{
            "postpaid after postpaid in gb", "kyrauk", "gb", kAlertsOn, Device::Postpaid, false, {}},
        RegistrationCase{"prepaid in es", "dax", "es", kAlertsOn, Device::Prepaid, false, {}},
        RegistrationCase{"no modem after prepaid in gb", "kyrauk", "gb", kAlertsOn, Device::None, true,
                         kAdd}));

// The first registration arrives through the posted notification, which also proves that the
// manager listens for it; the second is a direct call. No defaults are seeded here, so the manager
// starts as on a first run.
TEST(Registration, FirstRegistrationInEsOpensThePreferencesOnce) {
    RegionalHarness h;
    h.make("dax", "es");
    h.notifications.post(kPNDeviceRegistered);
    // The recorder has not been cleared since the harness was made, so the single expected entry
    // also rules out a tab selection while the manager was being built.
    EXPECT_EQ(h.recorder.callsStartingWith("prefs.selectTab"), Calls{"prefs.selectTab 0 1"});
    h.recorder.clear();
    h.manager->deviceRegistered();
    EXPECT_TRUE(h.recorder.callsStartingWith("prefs.selectTab").empty());
}

struct TopUpCase {
    const char* label;
    Device device;
    bool accept;
    bool withPrepayService;
    Calls expected;  // alert and what follows it
};

class GermanTopUp : public ::testing::TestWithParam<TopUpCase> {};

// Services are configured before the recorder is cleared, so the calls that create them cannot be
// mistaken for the result of the registration.
TEST_P(GermanTopUp, IsOfferedOnceToAPrepaidSim) {
    const TopUpCase& c = GetParam();
    RegionalHarness h;
    h.make("rovidu", "de");
    if (c.withPrepayService) h.manager->configureServices();
    attach(h, c.device);
    h.alerts.acceptAlerts = c.accept;
    h.recorder.clear();
    h.manager->deviceRegistered();
    Calls seen;
    for (const std::string& call : h.recorder.calls()) {
        // Calling rfind with position 0 can match only at the start of the string, which makes it
        // a prefix test.
        if (call.rfind("alerts.", 0) == 0 || call.rfind("service.", 0) == 0 ||
            call.rfind("prepayWindow.", 0) == 0) {
            seen.push_back(call);
        }
    }
    EXPECT_EQ(seen, c.expected) << c.label;

    // The second registration must stay silent whatever the answer to the first alert was: a
    // declined offer is not repeated either.
    h.recorder.clear();
    h.manager->deviceRegistered();
    EXPECT_TRUE(h.recorder.callsStartingWith("alerts.").empty()) << c.label;
}

// The text comes from the same table the application uses, so a change of wording does not break
// the test. The recorder joins title and text with a bar.
const std::string kTopUpAlert =
    "alerts.runModalAlert Pultaro Norvane | " +
    pn::regional::localizedString("window.first.time.message.advice.rovidu").toStdString();

// Accepting runs the prepay service first and opens its window second. Without a configured prepay
// service the alert is still shown, but accepting it leads to nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GermanTopUp,
    ::testing::Values(
        TopUpCase{"accepted",
                  Device::Prepaid,
                  true,
                  true,
                  {kTopUpAlert, "service.run prepay", "prepayWindow.orderFrontGuthabenAufladen"}},
        TopUpCase{"declined", Device::Prepaid, false, true, {kTopUpAlert}},
        TopUpCase{"accepted without a prepay service", Device::Prepaid, true, false, {kTopUpAlert}},
        TopUpCase{"postpaid", Device::Postpaid, true, true, {}}));

struct BillingCase {
    const char* label;
    const char* zone;
    const char* subZone;
    const char* document;
    Device device;
    bool storedPrepaid;
    bool flag;
    Calls expected;
    // The stored SIM kind after the call, which tells whether the call wrote the value or left it
    // alone.
    bool storedAfter;
};

class BillingChange : public ::testing::TestWithParam<BillingCase> {};

// Compares the whole recorder without a filter, so an empty expected list means that no recorded
// call of any kind took place.
TEST_P(BillingChange, PlacesTheAlertsPane) {
    const BillingCase& c = GetParam();
    RegionalHarness h;
    h.defaults.set("ultimaIMSIRegistradoisPrePay", plist::Value(c.storedPrepaid));
    h.makeWithDocument(c.document, c.subZone, c.zone);
    attach(h, c.device);
    h.manager->modifyAlertTabPreferences(c.flag);
    EXPECT_EQ(h.recorder.calls(), c.expected) << c.label;
    EXPECT_EQ(h.defaults.boolean("ultimaIMSIRegistradoisPrePay"), c.storedAfter) << c.label;
}

// In gb a postpaid modem with the flag off adds the pane and turns stored true into false; with
// the flag on the pane stays as it is, unless available is 0, which removes it. Without a modem
// the stored value decides and is kept, unlike in deviceRegistered, which overwrites it with
// false. In es the modem is neither consulted nor stored: the last row keeps true with a postpaid
// modem attached.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillingChange,
    ::testing::Values(
        BillingCase{"gb prepaid modem", "kyrauk", "gb", kAlertsOn, Device::Prepaid, false, false, kRemove,
                    true},
        BillingCase{"gb postpaid modem, flag off", "kyrauk", "gb", kAlertsOn, Device::Postpaid, true, false,
                    kAdd, false},
        BillingCase{"gb postpaid modem, flag on, shown",
                    "kyrauk",
                    "gb",
                    kAlertsOn,
                    Device::Postpaid,
                    false,
                    true,
                    {},
                    false},
        BillingCase{"gb postpaid modem, flag on, bar off", "kyrauk", "gb", kBarOff, Device::Postpaid, false,
                    true, kRemove, false},
        BillingCase{"gb without modem reads the stored sim", "kyrauk", "gb", kAlertsOn, Device::None, true,
                    false, kRemove, true},
        BillingCase{"de zone prepaid", "rovidu", "de", kAlertsOn, Device::Prepaid, false, true, kRemove,
                    true},
        BillingCase{"es ignores the modem", "dax", "es", kAlertsOn, Device::Prepaid, false, false, {}, false},
        BillingCase{"es with alerts off", "dax", "es", kAlertsOff, Device::Postpaid, true, true, kRemove,
                    true}));

}  // namespace
