// Which service each regional "service" element makes, and from which values.

#include <gtest/gtest.h>

#include "PultaroApp/regional/RegionalTexts.h"
#include "RegionalManagerTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// One document fragment and the recorded calls it must lead to. An empty expected list means that
// nothing was created, refused or added.
struct FactoryCase {
    const char* label;
    const char* subZone;
    const char* services;  // the document's service elements
    Calls expected;        // creations and additions, in order
};

class ServiceFactory : public ::testing::TestWithParam<FactoryCase> {};

// Wraps the service elements of the row in a minimal document, configures the services and
// compares what was made. The app-name in the wrapper is there because the Wi-Fi service builds
// its title from it.
TEST_P(ServiceFactory, MakesTheServiceOfTheFirstMatchingRow) {
    const FactoryCase& c = GetParam();
    RegionalHarness h;
    // The first piece is made a QByteArray because two plain C strings cannot be joined with a
    // plus sign.
    h.makeWithDocument(
        QByteArray("<r><profile-info><app-name>Norvane</app-name></profile-info>") + c.services + "</r>",
        c.subZone);
    h.manager->configureServices();
    Calls made;
    for (const std::string& call : h.recorder.calls()) {
        // Keeps creations, refusals and additions in their recorded order, so a row also proves
        // that a service is added after it is created and that a refused one is not added.
        if (call.rfind("create ", 0) == 0 || call.rfind("refuse ", 0) == 0 ||
            call.rfind("services.", 0) == 0) {
            made.push_back(call);
        }
    }
    EXPECT_EQ(made, c.expected) << c.label;
}

// Expected title of the Wi-Fi service: the app-name of the test document, then the localized plan
// name. These constants are built during static initialization, so localizedString has to work
// before main has set anything up.
const std::string kMobilityTitle =
    "Norvane - " + pn::regional::localizedString("MobilityPlanServiceName").toStdString();
// Only the cz subzone passes a name to the intranet service; the es row expects none.
const std::string kIntranetCz = pn::regional::localizedString("IntranetServiceName.cz").toStdString();

// The number after the class name is the installed flag: status 2 gives 1 and status 1 gives 0,
// except for the security suite, which gets 1 from status 1. The service is added under its own
// id, but the operator's long Wi-Fi id is added as wifi. Two url elements count as no address
// instead of the first one being taken. In tarvo the address comes from the second element, of the
// de class, which has no install-status and makes no service of its own.
INSTANTIATE_TEST_SUITE_P(
    Rows, ServiceFactory,
    ::testing::Values(
        FactoryCase{"url launcher",
                    "es",
                    "<service id=\"shop\" class=\"url-launcher\" "
                    "install-status=\"2\"><url>https://shop.example.com</url></service>",
                    {"create KVUrlLauncherService 1 https://shop.example.com", "services.addService shop"}},
        FactoryCase{"url launcher the class refuses",
                    "es",
                    "<service id=\"shop\" class=\"url-launcher\" install-status=\"2\"/>",
                    {"refuse KVUrlLauncherService"}},
        FactoryCase{"the url-launcher class wins over the id",
                    "es",
                    "<service id=\"sms\" class=\"url-launcher\" install-status=\"1\"><url>u</url></service>",
                    {"create KVUrlLauncherService 0 u", "services.addService sms"}},
        FactoryCase{"sms",
                    "es",
                    "<service id=\"sms\" install-status=\"1\"/>",
                    {"create PNSMSDirectService 0", "services.addService sms"}},
        FactoryCase{"wifi",
                    "es",
                    "<service id=\"wifi\" install-status=\"2\"/>",
                    {"create PNMobilityPlanService 1 " + kMobilityTitle, "services.addService wifi"}},
        FactoryCase{"operator wifi id",
                    "es",
                    "<service id=\"com.example.pultaro.wifi.plan\" install-status=\"1\"/>",
                    {"create PNMobilityPlanService 0 " + kMobilityTitle, "services.addService wifi"}},
        FactoryCase{"intranet",
                    "es",
                    "<service id=\"intranet\" install-status=\"1\"/>",
                    {"create KVCustomizableUrlLauncherService 0 intranet Intranet name=(none) url=(none)",
                     "services.addService intranet"}},
        FactoryCase{"intranet in cz",
                    "cz",
                    "<service id=\"intranet\" install-status=\"1\"/>",
                    {"create KVCustomizableUrlLauncherService 0 intranet Intranet name=" + kIntranetCz +
                         " url=(none)",
                     "services.addService intranet"}},
        FactoryCase{
            "internet with its address",
            "es",
            "<service id=\"internet\" install-status=\"2\"><url>https://portal.example.com</url></service>",
            {"create KVCustomizableUrlLauncherService 1 internet Internet name=(none) "
             "url=https://portal.example.com",
             "services.addService internet"}},
        FactoryCase{"internet with two addresses",
                    "es",
                    "<service id=\"internet\" install-status=\"2\"><url>a</url><url>b</url></service>",
                    {"create KVCustomizableUrlLauncherService 1 internet Internet name=(none) url=(none)",
                     "services.addService internet"}},
        FactoryCase{"favourites",
                    "es",
                    "<service id=\"favorites\" install-status=\"2\"/>",
                    {"create KVFavoritesService 1", "services.addService favorites"}},
        FactoryCase{"prepay cz",
                    "cz",
                    "<service id=\"prepay\" class=\"service.prepay.cz\" install-status=\"2\"/>",
                    {"create KVPrepayCZService 1", "services.addService prepay"}},
        FactoryCase{"prepay de",
                    "de",
                    "<service id=\"prepay\" class=\"service.prepay.de\" "
                    "install-status=\"2\"><adv-url>https://top.example.com</adv-url></service>",
                    {"create KVPrepayDEService 1 https://top.example.com", "services.addService prepay"}},
        FactoryCase{"prepay tarvo reads the de address",
                    "tarvo",
                    "<service id=\"prepay\" class=\"service.prepay.tarvo\" install-status=\"1\"/>"
                    "<service id=\"prepay\" "
                    "class=\"service.prepay.de\"><adv-url>https://top.example.com</adv-url></service>",
                    {"create KVPrepayTarvoService 0 https://top.example.com", "services.addService prepay"}},
        FactoryCase{"prepay of another class",
                    "es",
                    "<service id=\"prepay\" class=\"service.prepay.xx\" install-status=\"2\"/>",
                    {}},
        FactoryCase{
            "selfcare",
            "cz",
            "<service id=\"selfcare\" install-status=\"2\"><url>https://self.example.com</url></service>",
            {"create KVSelfcareCZService 1 https://self.example.com", "services.addService selfcare"}},
        FactoryCase{"security suite, always installed",
                    "es",
                    "<service id=\"guardis\" class=\"service.guardis\" "
                    "install-status=\"1\"><url-guardis>g</url-guardis></service>",
                    {"create KVGuardisGlobalService 1", "services.addService guardis"}},
        FactoryCase{"security suite without its address",
                    "es",
                    "<service id=\"guardis\" class=\"service.guardis\" install-status=\"1\"/>",
                    {}},
        FactoryCase{"unknown id", "es", "<service id=\"mystery\" install-status=\"2\"/>", {}},
        FactoryCase{"no id", "es", "<service install-status=\"2\"/>", {}}));

// Runs every status through a whole document and configureServices. Zero, negative, non-numeric
// and absent values offer nothing, 1 offers the service uninstalled, and anything from 2 up offers
// it installed. Blanks around the number are ignored.
TEST(ServiceInstallStatus, OfferedFromOneInstalledFromTwo) {
    struct Case {
        const char* status;  // nullptr: no attribute
        // Three outcomes: no value when the service must not be created at all, otherwise the
        // installed flag it must be created with.
        std::optional<bool> installed;
    } cases[] =
        {
            {nullptr, std::nullopt},
            {"0", std::nullopt},
            {"-1", std::nullopt},
            {"x", std::nullopt},
            {"1", false},
            {" 1 ", false},
            {"2", true},
            {"3", true},
            {"257", true},  // would wrap to "not installed" in an 8-bit flag
        };
    // A fresh harness for each status keeps the calls of one case out of the next.
    for (const Case& c : cases) {
        RegionalHarness h;
        // For a null status the attribute is left out entirely, which is a different document from
        // one with an empty attribute. Both branches are QByteArray so that the conditional has
        // one type.
        const QByteArray attribute =
            c.status ? QByteArray(" install-status=\"") + c.status + "\"" : QByteArray();
        h.makeWithDocument("<r><service id=\"favorites\"" + attribute + "/></r>");
        h.manager->configureServices();
        const Calls made = h.recorder.callsStartingWith("create ");
        const char* label = c.status ? c.status : "(none)";
        if (!c.installed) {
            EXPECT_TRUE(made.empty()) << label;
        } else {
            // The favourites service suits this test because its creation call records nothing but
            // the flag: status 3 must give "create KVFavoritesService 1".
            EXPECT_EQ(made, Calls{std::string("create KVFavoritesService ") + (*c.installed ? "1" : "0")})
                << label;
        }
    }
}

// Configures gb and then cz on the same harness to show which settings depend on the subzone.
TEST(SmsService, TakesItsSettingsFromTheDocumentAndTheSubzone) {
    RegionalHarness h;
    h.make("kyrauk", "gb");
    h.manager->configureServices();
    // A fatal check, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(h.factory.smsSettings.size(), 1u);
    // The reference points into the factory's list. It is read only before the second
    // configureServices, which adds another element and may move the stored ones.
    const SmsServiceSettings& gb = h.factory.smsSettings[0];
    EXPECT_EQ(gb.smsc, (QMap<QString, QString>{{"postpay", "+447000000001"}}));
    // An empty list is a value of its own and not the same as no value, which is what cz expects
    // below.
    EXPECT_EQ(gb.specialNumbers, QStringList());  // pop-up numbers switched off
    EXPECT_FALSE(gb.allowPrepay);
    EXPECT_FALSE(gb.installedByDefault);
    EXPECT_EQ(gb.title, "Pultaro Norvane");
    EXPECT_EQ(gb.subzone, "gb");
    EXPECT_EQ(gb.countryCode, "44");
    EXPECT_EQ(gb.phoneRegex, QString("^07[0-9]{9}$"));
    EXPECT_EQ(gb.phoneFormat, QString("%@"));
    EXPECT_TRUE(gb.deliveryNotificationAvailable);
    EXPECT_EQ(h.recorder.callsStartingWith("dock.observeBadgeOf"), Calls{"dock.observeBadgeOf sms"});

    // A second make on the same harness replaces the manager, but the factory keeps its earlier
    // settings. The cz entry is therefore the second one, at index 1.
    h.make("dax", "cz");
    h.manager->configureServices();
    ASSERT_EQ(h.factory.smsSettings.size(), 2u);
    const SmsServiceSettings& cz = h.factory.smsSettings[1];
    EXPECT_TRUE(cz.allowPrepay);
    EXPECT_TRUE(cz.installedByDefault);
    EXPECT_EQ(cz.specialNumbers, std::nullopt);
    EXPECT_EQ(cz.countryCode, "420");
    EXPECT_FALSE(cz.deliveryNotificationAvailable);  // never offered in cz
}

// The settings reach their users by two routes: handed to the factory when the service is created,
// and asked from the manager through smsServiceSettings. Both must agree, or the service and the
// message pipeline would treat the same message differently.
TEST(SmsService, TheFactoryAndThePipelineGetTheSameSettings) {
    RegionalHarness h;
    h.make("dax", "es");
    h.manager->configureServices();
    ASSERT_EQ(h.factory.smsSettings.size(), 1u);
    const SmsServiceSettings& es = h.factory.smsSettings[0];
    // List equality includes the order, so the senders must come out exactly in this sequence.
    EXPECT_EQ(es.ownNumberSenders, QStringList({"657702", "0223523"}));
    EXPECT_EQ(es.ownNumberQueryText, "numero");
    EXPECT_EQ(es.silentFlashSenders, QStringList({"222000"}));
    // Compares the settings as a whole, so the two routes are not checked only for the fields
    // named above.
    EXPECT_EQ(h.manager->smsServiceSettings(), es);
}

// Covers each level at which the code can be absent: no phone-number element, an empty one, an
// empty country-code, and a code that is just a plus sign. The last shows that the sign is not
// kept as part of the code.
TEST(SmsService, AnEmptyOrMissingCountryCodeStaysEmpty) {
    for (const char* phone : {"", "<phone-number/>", "<phone-number><country-code/></phone-number>",
                              "<phone-number><country-code>+</country-code></phone-number>"}) {
        RegionalHarness h;
        // The sms service element is needed because the settings are captured only when the
        // factory creates that service.
        h.makeWithDocument(QByteArray("<r><service id=\"sms\" install-status=\"1\"/>") + phone + "</r>");
        h.manager->configureServices();
        // A fatal failure leaves the whole test, so the remaining documents are not tried after
        // it.
        ASSERT_EQ(h.factory.smsSettings.size(), 1u) << phone;
        EXPECT_EQ(h.factory.smsSettings[0].countryCode, "") << phone;
    }
}

}  // namespace
