// Every regional query, its default and its answers from the shipped
// documents, plus the edge cases of individual queries on small documents.

#include <gtest/gtest.h>

#include <cctype>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/regional/RegionalValues.h"
#include "RegionalCommands.h"

namespace {

// Parses a document given as text. The zone and subzone are passed on beside it, not read from it,
// so most tests can leave them at their defaults. The status check is not fatal: after a failed
// parse the test is marked as failed and still goes on with whatever document the load holds.
RegionalDocumentQueries queriesOn(const QByteArray& xml, const QString& zone = "latam",
                                  const QString& subZone = "mx") {
    pn::RegionalDocumentLoad load = pn::parseRegionalDocument(xml);
    EXPECT_EQ(load.status, pn::RegionalDocumentLoad::Status::Loaded) << xml.constData();
    return RegionalDocumentQueries(load.document, zone, subZone);
}

// Loads a document from the source tree: "mx" gives
// operators/latam/regional-info/regional-info-latam-mx.xml. The same subzone is handed to the
// queries, so the file and the answers that depend on the subzone agree.
RegionalDocumentQueries shipped(const char* subZone) {
    const QString path =
        QStringLiteral(PN_SOURCE_DIR "/operators/latam/regional-info/regional-info-latam-%1.xml")
            .arg(subZone);
    pn::RegionalDocumentLoad load = pn::loadRegionalDocument(path);
    EXPECT_EQ(load.status, pn::RegionalDocumentLoad::Status::Loaded)
        << qPrintable(path) << qPrintable(load.detail);
    return RegionalDocumentQueries(load.document, "latam", subZone);
}

// Asks a query by its text form, a name with optional arguments after "=", as in
// "isActiveAlarm=home,100". Text that cannot be answered fails the test with the error and yields
// an empty string, so the caller can still finish its comparisons.
QString ask(const KVRegionalQueries& queries, const char* query) {
    QString error;
    std::optional<QString> answer = regionalctl::answerQuery(queries, QString::fromLatin1(query), error);
    EXPECT_TRUE(answer) << qPrintable(error);
    return answer.value_or(QString());
}

// One row of the table: a query in text form and the text expected from three documents. Since all
// answers are compared as text, booleans appear as YES or NO and lists in brackets.
struct QueryCase {
    const char* query;
    const char* whenAbsent;  // on a document without any of the elements read
    const char* mexico;
    const char* argentina;
};

// "(nil)" stands for no answer at all, as distinct from the empty text.
const QueryCase kQueryCases[] = {
    {"favouritesXMLElements=yes", "0 element(s)", "1 element(s)\n<favorite-list name=\"Default\">",
     "1 element(s)\n<favorite-list name=\"Default\">"},
    {"favouritesXMLElements=no", "0 element(s)", "1 element(s)\n<favorite-list name=\"Empresas\">",
     "1 element(s)\n<favorite-list name=\"Empresas\">"},
    {"favouriteTemplateXMLElement=yes", "(nil)", "<favorite readonly=\"1\" userdata=\"0\">",
     "<favorite readonly=\"1\" userdata=\"1\">"},
    {"favouriteTemplateXMLElement=no", "(nil)",
     "<favorite readonly=\"1\" userdata=\"0\">\n      <name>Mi cuenta",
     "<favorite readonly=\"1\" userdata=\"0\">\n      <name>Portal Pultaro"},
    {"alertXMLElements", "0 element(s)", "1 element(s)\n<monthly-limits>", "1 element(s)\n<monthly-limits>"},
    {"alertXMLElementsRoaming", "0 element(s)", "1 element(s)\n<monthly-roaming-limits>", "1 element(s)"},
    {"profilesXMLElements", "0 element(s)",
     "2 element(s)\n<wwan-connection readonly=\"1\">\n    <name>Internet Pultaro", "2 element(s)"},
    {"profileTemplateXMLElement", "(nil)", "<wwan-prototype readonly=\"0\">",
     "<wwan-prototype readonly=\"0\">"},
    {"billingDayXMLElements", "0 element(s)",
     "1 element(s)\n<traffic available=\"1\" alerts-available=\"1\">",
     "1 element(s)\n<traffic available=\"1\" alerts-available=\"0\">"},
    {"billingDayTemplateXMLElement", "(nil)", "<billing-day type=\"fixed\">1</billing-day>",
     "<billing-day type=\"custom\">15</billing-day>"},
    {"wifiProfileXMLElements", "0 element(s)", "1 element(s)\n<profile>\n      <ssid>Harbourzone</ssid>",
     "1 element(s)"},
    {"isDefaultUser", "NO", "YES", "NO"},
    {"isDefaultCheckForUpdates", "NO", "YES", "YES"},
    {"isDefaultCheckPolicy=show-roaming-warning", "NO", "YES", "NO"},
    {"isDefaultCheckPolicy=connect-startup", "NO", "NO", "YES"},
    {"isDefaultCheckPolicy=no-such-policy", "NO", "NO", "NO"},
    {"isAvailableGuardis", "YES", "YES", "YES"},
    {"isAlertsAvailable", "YES", "YES", "NO"},
    {"isTrafficBarAvailable", "YES", "YES", "YES"},
    {"notifySMSAvailable", "NO", "YES", "YES"},
    {"isActiveAlarm=home,100", "NO", "YES", "NO"},
    {"isActiveAlarm=home,50", "NO", "NO", "NO"},
    {"isActiveAlarm=roaming,50", "NO", "YES", "NO"},
    {"isActiveLog", "NO", "YES", "YES"},
    {"regionalZORVShowWarning", "NO", "YES", "NO"},
    {"isFerrowAvailable", "NO", "YES", "NO"},
    {"defaultDeviceDomain", "0", "2", "1"},
    {"appName", "", "Pultaro Norvane", "Pultaro Norvane"},
    {"selfcareUrl", "", "https://micuenta.example.com/mx/", "https://micuenta.example.com/ar/"},
    {"helpurl", "", "https://soporte.example.com/mx/", "https://soporte.example.com/ar/"},
    {"helpphone", "", "800 555 0100", "0800 555 0199"},
    {"userdetailsURL", "", "https://datos.example.com/mx/upload", "https://datos.example.com/ar/upload"},
    {"dockappearance", "", "horizontal", "horizontal"},
    {"dockstatus", "", "expanded", "expanded"},
    {"wifiurl", "", "https://cobertura.example.com/mx/wifi", "https://cobertura.example.com/ar/wifi"},
    {"newsMacUrl", "(nil)", "https://news.example.com/mx/mac.rdf", "https://news.example.com/ar/mac.rdf"},
    {"regionalZORVUrl", "(nil)", "https://stats.example.com/mx/upload",
     "https://stats.example.com/ar/upload"},
    {"defaultNetworkTechnology", "(nil)", "auto", "wcdma_first"},
    {"guardisUrl", "(nil)", "https://guardis.example.com/mx/", "https://guardis.example.com/ar/"},
    {"prepayDEUrl", "(nil)", "(nil)", "(nil)"},
    {"sendingLogAddress", "", "soporte-logs@example.com", "soporte-logs@example.com"},
    {"prepayMethod", "", "web", "ussd"},
    {"prepayUrlUnderPrepayMethod", "", "https://recargas.example.com/mx/",
     "https://recargas.example.com/ar/"},
    {"dockItemsSize", "0", "8", "8"},
    {"loadSMSCFromXml=sms", "{}", "{postpay=+5294100001, prepay=+5294100002}",
     "{postpay=+5491100001, prepay=+5491100002}"},
    {"parseSpecialNumbers=sms", "(nil)", "[\"333\", \"*264\"]", "[\"333\", \"*444\"]"},
    {"ownNumberSenders=sms", "[]", "[]", "[]"},
    {"ownNumberQueryText=sms", "(nil)", "(nil)", "(nil)"},
    {"silentFlashSenders=sms", "[]", "[]", "[]"},
    {"deliveryNotificationMethodForEncoding=00", "(nil)", "status-report", "status-report"},
    {"deliveryNotificationMethodForEncoding=08", "(nil)", "none", "none"},
    {"countryCode", "(nil)", "+52", "+54"},
    {"phoneRegex", "(nil)", "^(\\+?52)?[0-9]{10}$", "^(\\+?54)?9?[0-9]{10}$"},
    {"phoneFormat", "(nil)", "+52 %@", "+54 9 %@"},
    {"launcherItemIds", "[]",
     "[\"internet\", \"sms\", \"addressbook\", \"wifi\", \"favorites\", \"recargas\", \"intranet\", \"guardis\", "
     "\"help\", \"settings\", \"kova.more\"]",
     "[\"internet\", \"sms\", \"addressbook\", \"wifi\", \"favorites\", \"recargas\", \"guardis\", \"help\", "
     "\"settings\", \"kova.more\"]"},
};

// Runs once for each row of kQueryCases, so a wrong answer is reported under the name of its
// query.
class EveryQuery : public ::testing::TestWithParam<QueryCase> {};

// Element answers are compared by their beginning; every other answer whole.
void expectAnswer(const QString& answer, const char* expected, const char* where) {
    // The expected text itself selects the comparison. "1 element(s)" alone therefore checks the
    // count and leaves the elements open, while "(nil)" or "YES" must match completely.
    const QString wanted = QString::fromUtf8(expected);
    if (wanted.startsWith('<') || wanted.contains(" element(s)")) {
        EXPECT_TRUE(answer.startsWith(wanted)) << where << ": " << qPrintable(answer);
    } else {
        EXPECT_EQ(answer, wanted) << where << ": " << qPrintable(answer);
    }
}

TEST_P(EveryQuery, AnswersItsDefaultAndTheShippedDocuments) {
    const QueryCase& c = GetParam();
    // The three documents are loaded once per process and shared by all rows. A load failure is
    // therefore reported only in the first row that runs; later rows show it just through their
    // answers.
    static const RegionalDocumentQueries absent = queriesOn("<regional-info/>");
    static const RegionalDocumentQueries mexico = shipped("mx");
    static const RegionalDocumentQueries argentina = shipped("ar");
    expectAnswer(ask(absent, c.query), c.whenAbsent, "absent");
    expectAnswer(ask(mexico, c.query), c.mexico, "mx");
    expectAnswer(ask(argentina, c.query), c.argentina, "ar");
}

INSTANTIATE_TEST_SUITE_P(Queries, EveryQuery, ::testing::ValuesIn(kQueryCases),
                         [](const ::testing::TestParamInfo<QueryCase>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "favouritesXMLElements=yes" becomes "favouritesXMLElements_yes_0".
                             // The index at the end keeps names distinct even if two queries turn
                             // into the same text.
                             std::string name = param.param.query;
                             for (char& ch : name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name + "_" + std::to_string(param.index);
                         });

// Edge cases on small documents.

TEST(TrafficSwitches, MissingTrafficOrAttributesOfferAlertsAndTheBar) {
    // Without a traffic element, or with one that has no attributes at all, both switches are on.
    // Once the element has some attribute, a missing "available" turns the bar off, while a
    // missing "alerts-available" still leaves alerts on. Values are read as leading integers: "
    // 2x" counts as 2 and is on, "yes" counts as 0 and is off.
    struct Case {
        const char* xml;
        bool alerts;
        bool bar;
    } cases[] = {
        {"<r/>", true, true},
        {"<r><traffic/></r>", true, true},
        {"<r><traffic other=\"1\"/></r>", true, false},
        {"<r><traffic available=\"1\"/></r>", true, true},
        {"<r><traffic available=\"0\" alerts-available=\"0\"/></r>", false, false},
        {"<r><traffic available=\" 2x\" alerts-available=\"yes\"/></r>", false, true},
        {"<r><traffic/><traffic available=\"0\"/></r>", true, true},  // only the first counts
    };
    for (const Case& c : cases) {
        RegionalDocumentQueries q = queriesOn(c.xml);
        EXPECT_EQ(q.isAlertsAvailable(), c.alerts) << c.xml;
        EXPECT_EQ(q.isTrafficBarAvailable(), c.bar) << c.xml;
    }
}

// An alert is chosen by its position in the list: "100" takes the first, "90" the second, "75" the
// third, and "50" or any other text the fourth. With fewer than four alerts no amount is active,
// even if every alert present is.
TEST(ActiveAlarm, NeedsFourAlertsAndPicksByAmount) {
    RegionalDocumentQueries three = queriesOn(
        "<r><alert-list><alert active=\"1\"/><alert active=\"1\"/><alert active=\"1\"/></alert-list></r>");
    for (const char* amount : {"100", "90", "75", "50"}) EXPECT_FALSE(three.isActiveAlarm(true, amount));

    // Active flags alternate 0, 1, 0, 1, so an amount mapped to a neighbouring position would give
    // the opposite answer.
    RegionalDocumentQueries four = queriesOn(
        "<r><alert-list><alert active=\"0\"/><alert active=\"1\"/><alert active=\"0\"/><alert active=\"1\"/>"
        "</alert-list></r>");
    EXPECT_FALSE(four.isActiveAlarm(true, "100"));
    EXPECT_TRUE(four.isActiveAlarm(true, "90"));
    EXPECT_FALSE(four.isActiveAlarm(true, "75"));
    EXPECT_TRUE(four.isActiveAlarm(true, "50"));
    EXPECT_TRUE(four.isActiveAlarm(true, "anything"));
    EXPECT_FALSE(four.isActiveAlarm(false, "90"));  // no roaming list

    // All four alerts are active here, so only the traffic element's switch can make the answer
    // false.
    RegionalDocumentQueries alertsOff = queriesOn(
        "<r><traffic alerts-available=\"0\"/><alert-list><alert active=\"1\"/><alert active=\"1\"/>"
        "<alert active=\"1\"/><alert active=\"1\"/></alert-list></r>");
    EXPECT_FALSE(alertsOff.isActiveAlarm(true, "100"));
}

// The name is cut one character before "Latam", and everything after that point goes too. In
// "Pultaro Norvane Latam 2" the word starts at index 16, so the first 15 characters remain and the
// "2" is lost with the word. At index 0 there is no character to drop, and the name stays whole.
TEST(AppName, DropsTheZoneWordAndTheCharacterBeforeIt) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Pultaro Norvane Latam", "Pultaro Norvane"},
        {"Pultaro Norvane Latam 2", "Pultaro Norvane"},
        {"Pultaro Norvane", "Pultaro Norvane"},
        {"Latam Norvane", "Latam Norvane"},  // nothing stands before the word
        {"Pultaro latam", "Pultaro latam"},  // the word is matched in its exact case
        {"", ""},
    };
    for (const Case& c : cases) {
        // The name is pasted into the XML unescaped, so a new case must not contain markup
        // characters such as "&" or "<".
        RegionalDocumentQueries q =
            queriesOn(QByteArray("<r><profile-info><app-name>") + c.name + "</app-name></profile-info></r>");
        EXPECT_EQ(q.appName(), QString::fromUtf8(c.expected)) << c.name;
    }
}

// The check is static and needs no document. The first two rejected texts have ten and twelve
// digits; the next four have the right length but fail on the prefix, a space, a letter and a plus
// sign, so testing the length alone would not be enough.
TEST(ValidDetail, AcceptsOnlyElevenDigitsBeginningWith07) {
    EXPECT_TRUE(KVRegionalQueries::isValidDetail("07123456789"));
    for (const char* text :
         {"0712345678", "071234567890", "08123456789", "07123 56789", "0712345678a", "+7123456789", ""}) {
        EXPECT_FALSE(KVRegionalQueries::isValidDetail(text)) << text;
    }
}

// Several containers hold a "url", and the one in the news element comes first in the document. A
// search that ignored the container would answer "news-win" for the others. Within news, the "os"
// attribute decides, so the Mac address is found although it stands second.
TEST(ContainerLookups, EachReadsTheFirstUrlInsideItsOwnContainer) {
    RegionalDocumentQueries q = queriesOn(
        "<r><news><url os=\"win\">news-win</url><url os=\"mac\">news-mac</url></news>"
        "<service id=\"x\"><url>service-url</url></service>"
        "<zorv><show-warning>1 </show-warning><url>zorv-url</url></zorv>"
        "<mydetails><url>details-url</url><url>second</url></mydetails></r>");
    EXPECT_EQ(q.regionalZORVUrl(), QString("zorv-url"));
    EXPECT_EQ(q.userdetailsURL(), "details-url");
    EXPECT_EQ(q.newsMacUrl(), QString("news-mac"));
    EXPECT_FALSE(q.regionalZORVShowWarning());  // exactly "1" only
}

// Surrounding blanks are removed and an empty suffix element is left out, while the order of the
// rest is kept. A missing hotspot-login and one without suffixes both give an empty list.
TEST(HotspotPartner, SuffixesAreTrimmedLowerCasedAndNeverEmpty) {
    const struct {
        const char* document;
        QStringList suffixes;
    } cases[] = {
        {"<r/>", {}},
        {"<r><hotspot-login/></r>", {}},
        {"<r><hotspot-login><partner-host-suffix> Harbourzone.Kyra.co.uk </partner-host-suffix>"
         "<partner-host-suffix></partner-host-suffix><partner-host-suffix>portal.example</partner-host-suffix>"
         "</hotspot-login></r>",
         {"harbourzone.kyra.co.uk", "portal.example"}},
    };
    for (const auto& c : cases) EXPECT_EQ(queriesOn(c.document).hotspotPartnerHostSuffixes(), c.suffixes) << c.document;
}

// The sending element has to be unique. With two of them neither is preferred: the address is
// empty, and the log is inactive although both say available="1".
TEST(LogSending, TwoSendingElementsGiveNoAddressAndNoLog) {
    RegionalDocumentQueries q = queriesOn(
        "<r><log><sending address=\"a@example.com\" available=\"1\"/>"
        "<sending address=\"b@example.com\" available=\"1\"/></log></r>");
    EXPECT_EQ(q.sendingLogAddress(), "");
    EXPECT_FALSE(q.isActiveLog());
}

TEST(Policies, NameAndValueComeFromTheSamePolicy) {
    // Read as two lists paired by position, "reconnect" would take the value
    // of "show-roaming-warning" because "connect-startup" has none.
    RegionalDocumentQueries q = queriesOn(
        "<r><policies><policy name=\"connect-startup\"/><policy name=\"reconnect\" value=\"0\"/>"
        "<policy name=\"show-roaming-warning\" value=\"1\"/><policy name=\"reconnect\" "
        "value=\"1\"/></policies>"
        "<policies><policy name=\"launch-startup\" value=\"1\"/></policies></r>");
    // A policy that is present but has no value answers false, the same as one that is not listed
    // at all.
    EXPECT_FALSE(q.isDefaultCheckPolicy("connect-startup"));
    EXPECT_FALSE(q.isDefaultCheckPolicy("reconnect"));  // the first of that name decides
    EXPECT_TRUE(q.isDefaultCheckPolicy("show-roaming-warning"));
    EXPECT_FALSE(q.isDefaultCheckPolicy("launch-startup"));  // only the first policies element counts
}

// The first list is the default one if its name contains "default" in any case, as "DEFAULT users"
// does; the other list is then the second. If the first list has another name or none, the roles
// are swapped. A single list fills just one role, and the other answer is empty.
TEST(Favourites, TheFirstListsOwnNameDecidesWhichIsTheDefault) {
    struct Case {
        const char* xml;
        const char* defaultList;  // "" for none
        const char* otherList;
    } cases[] = {
        {"<r><favorite-list name=\"DEFAULT users\"/><favorite-list name=\"b\"/></r>", "DEFAULT users", "b"},
        {"<r><favorite-list name=\"a\"/><favorite-list name=\"default\"/></r>", "default", "a"},
        // A first list without a name cannot borrow the second one's.
        {"<r><favorite-list/><favorite-list name=\"default\"/></r>", "default", "(none)"},
        {"<r><favorite-list name=\"default\"/></r>", "default", ""},
        {"<r><favorite-list name=\"corporate\"/></r>", "", "corporate"},
    };
    // An empty result gives "" and a list without a name gives "(none)", so a missing list is not
    // mistaken for a nameless one.
    auto nameOf = [](const std::vector<XmlElementView>& lists) {
        return lists.empty() ? QString("") : lists.front().attribute("name").value_or("(none)");
    };
    for (const Case& c : cases) {
        RegionalDocumentQueries q = queriesOn(c.xml);
        EXPECT_EQ(nameOf(q.favouritesXMLElements(true)), c.defaultList) << c.xml;
        EXPECT_EQ(nameOf(q.favouritesXMLElements(false)), c.otherList) << c.xml;
    }
}

// The service element counts only if both its id and its class match; with class "other" the
// answers are those of an empty document, available and without a URL. On a matching element an
// install-status of "0" or "1" makes the suite unavailable, and a missing one leaves it available.
// The URL does not depend on this: it is returned for an unavailable suite too, and an empty
// url-guardis gives an empty text instead of no answer.
TEST(SecuritySuite, AvailabilityFollowsItsServiceElement) {
    struct Case {
        const char* xml;
        bool available;
        std::optional<QString> url;
    } cases[] = {
        {"<r/>", true, std::nullopt},
        {"<r><service id=\"guardis\" class=\"other\" install-status=\"0\"/></r>", true, std::nullopt},
        {"<r><service id=\"guardis\" class=\"service.guardis\" "
         "install-status=\"0\"><url-guardis>u</url-guardis>"
         "</service></r>",
         false, QString("u")},
        {"<r><service id=\"guardis\" class=\"service.guardis\" install-status=\"1\"/></r>", false,
         std::nullopt},
        {"<r><service id=\"guardis\" class=\"service.guardis\"><url-guardis/></service></r>", true,
         QString("")},
    };
    for (const Case& c : cases) {
        RegionalDocumentQueries q = queriesOn(c.xml);
        EXPECT_EQ(q.isAvailableGuardis(), c.available) << c.xml;
        EXPECT_EQ(q.guardisUrl(), c.url) << c.xml;
    }
}

// Centres are keyed by their type: a repeated type keeps the last value, so "a" ends as "2", and a
// centre without a type is skipped. For special numbers, a pop-up-sms element that is switched off
// gives an empty list, but a service without that element gives no answer.
TEST(SmsSettings, CentresAndSpecialNumbers) {
    RegionalDocumentQueries q = queriesOn(
        "<r><service id=\"sms\"><smsc type=\"a\">1</smsc><smsc>untyped</smsc><smsc type=\"a\">2</smsc>"
        "<pop-up-sms available=\"0\"><number>9</number></pop-up-sms></service>"
        "<service id=\"other\"/></r>");
    std::vector<XmlElementView> services = q.serviceXMLElements();
    // This has to stop the test on failure, because the lines below index both services.
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(q.loadSMSCFromXml(services[0]), (QMap<QString, QString>{{"a", "2"}}));
    EXPECT_EQ(q.parseSpecialNumbers(services[0]), QStringList());
    EXPECT_EQ(q.parseSpecialNumbers(services[1]), std::nullopt);
    EXPECT_TRUE(q.loadSMSCFromXml(services[1]).isEmpty());
}

// Each value is read twice, by the query for a single element and through smsServiceSettings, so
// the two ways must agree.
TEST(SmsSettings, OwnNumberQueryAndSilentFlashSenders) {
    struct Case {
        const char* inside;  // the children of the "sms" service element
        QStringList ownNumberSenders;
        std::optional<QString> queryText;
        QStringList silentSenders;
    } cases[] = {
        {"", {}, std::nullopt, {}},
        {"<own-number-query text=\"numero\"><number>657702</number><number>0223523</number>"
         "</own-number-query><silent-flash-senders><number>222000</number></silent-flash-senders>",
         {"657702", "0223523"}, QString("numero"), {"222000"}},
        // A query without its text keeps its senders; the caller decides.
        {"<own-number-query><number>1</number></own-number-query>", {"1"}, std::nullopt, {}},
        {"<own-number-query text=\"\"/><silent-flash-senders/>", {}, QString(""), {}},
        // The special (pop-up) numbers are a list of their own.
        {"<pop-up-sms available=\"1\"><number>333</number></pop-up-sms>", {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The install-status of "1" is needed for smsServiceSettings to return anything; without
        // it the second half of the loop could not run.
        RegionalDocumentQueries q =
            queriesOn(QByteArray("<r><service id=\"sms\" install-status=\"1\">") + c.inside + "</service></r>");
        const XmlElementView sms = q.serviceXMLElements().at(0);
        EXPECT_EQ(q.ownNumberSenders(sms), c.ownNumberSenders) << c.inside;
        EXPECT_EQ(q.ownNumberQueryText(sms), c.queryText) << c.inside;
        EXPECT_EQ(q.silentFlashSenders(sms), c.silentSenders) << c.inside;
        const std::optional<SmsServiceSettings> settings = q.smsServiceSettings();
        ASSERT_TRUE(settings) << c.inside;
        EXPECT_EQ(settings->ownNumberSenders, c.ownNumberSenders) << c.inside;
        // The settings hold a plain string, so a missing query text and an empty one look the same
        // there. Only ownNumberQueryText can tell them apart.
        EXPECT_EQ(settings->ownNumberQueryText, c.queryText.value_or(QString())) << c.inside;
        EXPECT_EQ(settings->silentFlashSenders, c.silentSenders) << c.inside;
    }
}

// The install-status decides: missing or "0" means no settings, "1" means offered but not
// installed by default, and "2" means installed by default. An element of class "url-launcher" is
// passed over and the search goes on, which is how the last case reaches the second element and
// its centre "3".
TEST(SmsSettings, OnlyAnOfferedSmsServiceHasSettings) {
    struct Case {
        const char* services;
        std::optional<bool> installed;  // nullopt: no settings
        const char* postpayCentre;
    } cases[] = {
        {"", std::nullopt, ""},
        {"<service id=\"other\" install-status=\"2\"/>", std::nullopt, ""},
        {"<service id=\"sms\"><smsc type=\"postpay\">1</smsc></service>", std::nullopt, ""},
        {"<service id=\"sms\" install-status=\"0\"><smsc type=\"postpay\">1</smsc></service>", std::nullopt,
         ""},
        {"<service id=\"sms\" install-status=\"1\"><smsc type=\"postpay\">1</smsc></service>", false, "1"},
        {"<service id=\"sms\" install-status=\"2\"><smsc type=\"postpay\">2</smsc></service>", true, "2"},
        // A launcher that happens to carry the id is no SMS service.
        {"<service id=\"sms\" class=\"url-launcher\" install-status=\"2\"/>", std::nullopt, ""},
        {"<service id=\"sms\" class=\"url-launcher\" install-status=\"2\"/>"
         "<service id=\"sms\" install-status=\"1\"><smsc type=\"postpay\">3</smsc></service>",
         false, "3"},
    };
    for (const Case& c : cases) {
        RegionalDocumentQueries q = queriesOn(QByteArray("<r>") + c.services + "</r>");
        const std::optional<SmsServiceSettings> settings = q.smsServiceSettings();
        // A mismatch must end the test here, since the lines below dereference both optionals.
        // Cases that rightly have no settings leave the loop at the next line.
        ASSERT_EQ(settings.has_value(), c.installed.has_value()) << c.services;
        if (!settings) continue;
        EXPECT_EQ(settings->installedByDefault, *c.installed) << c.services;
        EXPECT_EQ(settings->smsc.value("postpay"), c.postpayCentre) << c.services;
    }
}

// Guards the shipped files rather than the parsing. A centre of a kind outside the three listed
// fails, and each document must name a postpay centre; "any" and "prepay" may be absent. Neither
// document may list own-number senders.
TEST(SmsSettings, ShippedDocumentsOfferTheServiceWithKnownCentreKinds) {
    for (const char* subZone : {"mx", "ar"}) {
        const std::optional<SmsServiceSettings> settings = shipped(subZone).smsServiceSettings();
        ASSERT_TRUE(settings) << subZone;
        for (const QString& kind : settings->smsc.keys())
            EXPECT_TRUE(QStringList({"any", "prepay", "postpay"}).contains(kind)) << subZone << qPrintable(kind);
        EXPECT_FALSE(settings->smsc.value("postpay").isEmpty()) << subZone;
        EXPECT_TRUE(settings->ownNumberSenders.isEmpty()) << subZone;
    }
}

// Leaving out the device or its domain gives 0, but an empty domain element is present and so
// falls under "anything else", giving 3. The same happens to "PS", because only lower-case "cs"
// and "ps" are recognised.
TEST(DeviceDomain, CsAndPsAreNamedAndAnythingElseIsBoth) {
    struct Case {
        const char* xml;
        int domain;
    } cases[] = {
        {"<r/>", 0},
        {"<r><device/></r>", 0},  // no "domain": the default
        {"<r><device><domain>cs</domain></device></r>", 1},
        {"<r><device><domain>ps</domain></device></r>", 2},
        {"<r><device><domain>cs+ps</domain></device></r>", 3},
        {"<r><device><domain>PS</domain></device></r>", 3},  // compared exactly
        {"<r><device><domain/></device></r>", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(queriesOn(c.xml).defaultDeviceDomain(), c.domain) << c.xml;
}

// The attribute is compared as text, unlike the traffic switches, which read a number: "11" and "
// 1" would be on there but are off here.
TEST(Ferrow, OnlyExactlyOneMakesItAvailable) {
    struct Case {
        const char* xml;
        bool available;
    } cases[] = {
        {"<r><ferrow available=\"1\"/></r>", true},
        {"<r><ferrow available=\"11\"/></r>", false},
        {"<r><ferrow available=\" 1\"/></r>", false},
        {"<r><ferrow/></r>", false},
        {"<r><ferrow available=\"0\"/><ferrow available=\"1\"/></r>", false},  // only the first counts
    };
    for (const Case& c : cases) EXPECT_EQ(queriesOn(c.xml).isFerrowAvailable(), c.available) << c.xml;
}

// The two kinds of absence differ: no prepay element gives an empty text, while an element without
// the attribute gives no answer. Callers have to handle both.
TEST(PrepayMethod, EmptyWithoutPrepayAndNilWithoutTheAttribute) {
    EXPECT_EQ(queriesOn("<r/>").prepayMethod(), QString(""));
    EXPECT_EQ(queriesOn("<r><prepay/></r>").prepayMethod(), std::nullopt);
}

// The copy is a document of its own, so removing "name" from it must not reach the one the queries
// read. The profiles are asked for again afterwards, because only a fresh answer shows the state
// of the loaded document.
TEST(Answers, CannotChangeTheLoadedDocument) {
    RegionalDocumentQueries q = shipped("mx");
    XmlElementView profile = q.profilesXMLElements().front();
    std::unique_ptr<pugi::xml_document> edited = profile.copy();
    edited->document_element().remove_child("name");
    EXPECT_EQ(q.profilesXMLElements().front().textForUniqueChildNamed("name"), QString("Internet Pultaro"));
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit. So " 12abc" gives 12 and "0x10" gives 0, not 16. Text without leading digits gives 0, and
// a number too large for 64 bits is held at the nearest limit instead of wrapping round.
TEST(LeadingInteger, ReadsLikeTheDocumentsExpect) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {{"2", 2},
                 {" 12abc", 12},
                 {"-3", -3},
                 {"+4", 4},
                 {"", 0},
                 {"abc", 0},
                 {"0x10", 0},
                 {"99999999999999999999", INT64_MAX},
                 {"-99999999999999999999", INT64_MIN}};
    for (const Case& c : cases) EXPECT_EQ(pn::regional::leadingInteger(QString(c.text)), c.value) << c.text;
}

// Zone and subzone are compared without regard to case, as "DAX" and "TARVO" show. isDE and
// isTarvo depend on the subzone: "tarvo" satisfies both, so the last case is true for three tests
// at once, and code that branches on isDE also covers Tarvo.
TEST(ZoneTests, FollowZoneAndSubzone) {
    struct Case {
        const char* zone;
        const char* subZone;
        bool dax, latam, rovidu, kyrauk, zodazo, tarvo, de;
    } cases[] = {
        {"DAX", "es", true, false, false, false, false, false, false},
        {"latam", "mx", false, true, false, false, false, false, false},
        {"rovidu", "de", false, false, true, false, false, false, true},
        {"kyrauk", "gb", false, false, false, true, false, false, false},
        {"zodazo", "cz", false, false, false, false, true, false, false},
        {"dax", "TARVO", true, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        RegionalDocumentQueries q = queriesOn("<r/>", c.zone, c.subZone);
        EXPECT_EQ(q.isDAX(), c.dax) << c.zone;
        EXPECT_EQ(q.isLATAM(), c.latam) << c.zone;
        EXPECT_EQ(q.isRoviDU(), c.rovidu) << c.zone;
        EXPECT_EQ(q.isKyraUK(), c.kyrauk) << c.zone;
        EXPECT_EQ(q.isZodaZO(), c.zodazo) << c.zone;
        EXPECT_EQ(q.isTarvo(), c.tarvo) << c.subZone;
        EXPECT_EQ(q.isDE(), c.de) << c.zone << "-" << c.subZone;
    }
    // The priorities are static and do not vary with the zone; their order is part of what is
    // checked.
    EXPECT_EQ(KVRegionalQueries::techPriorities(), (QStringList{"LAN", "WI-FI", "WWAN"}));
}

// The queries keep the loaded document's elements by name; a manager that
// loads another document is answered from the new one, in document order.
class SwappedDocumentQueries final : public KVRegionalQueries {
  public:
    // Tests replace this between queries. Null stands for having no document loaded.
    std::shared_ptr<const pugi::xml_document> document;
    QString zone() const override { return QStringLiteral("latam"); }
    QString subZone() const override { return QStringLiteral("mx"); }

  protected:
    std::shared_ptr<const pugi::xml_document> regionalDocument() const override { return document; }
};

// A limit without a name becomes "?", so it still takes its place in the list and cannot go
// unnoticed.
QStringList limitNames(const KVRegionalQueries& queries) {
    QStringList names;
    for (const XmlElementView& limits : queries.alertXMLElements()) names << limits.attribute("name").value_or("?");
    return names;
}

TEST(RegionalQueries, AnotherLoadedDocumentIsAnsweredFromItsOwnElements) {
    SwappedDocumentQueries queries;
    queries.document = pn::parseRegionalDocument(
                           "<regional-info><monthly-limits name='a'/><plan><monthly-limits name='b'>"
                           "<monthly-limits name='c'/></monthly-limits></plan></regional-info>")
                           .document;
    // The three limits lie at different depths: "a" under the root, "b" inside plan and "c" inside
    // "b". All are found, and an outer element comes before the one it contains. The second call
    // checks that elements kept from the first give the same answer.
    EXPECT_EQ(limitNames(queries), QStringList({"a", "b", "c"}));
    EXPECT_EQ(limitNames(queries), QStringList({"a", "b", "c"})) << "asked again";
    // The first document has no prototype and the next one does, so a remembered "not found" must
    // not survive the change of document.
    EXPECT_TRUE(queries.profileTemplateXMLElement().isNull());

    queries.document =
        pn::parseRegionalDocument("<regional-info><wwan-prototype/><monthly-limits name='d'/></regional-info>")
            .document;
    EXPECT_EQ(limitNames(queries), QStringList({"d"}));
    EXPECT_FALSE(queries.profileTemplateXMLElement().isNull());

    // Without a document the answer is an empty list, and elements kept from the previous document
    // must not reappear.
    queries.document = nullptr;
    EXPECT_TRUE(limitNames(queries).isEmpty());
}

}  // namespace
