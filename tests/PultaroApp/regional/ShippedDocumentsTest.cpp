// The regional documents the application ships, read as the application reads
// them: their profiles load with the profile codec, their favourites name
// profiles that exist, their Wi-Fi profiles carry what an import needs, and
// every address in them is on an example.com host.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrl>
#include <set>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/regional/XmlTree.h"
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"

namespace {

// Loads one shipped document for each country code and offers the application's own queries on it.
// The parameter picks the file and also serves as the subzone of the queries.
class ShippedDocument : public ::testing::TestWithParam<const char*> {
  protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can use
    // document and queries without checking them for null.
    void SetUp() override {
        // PN_SOURCE_DIR has to be a string literal, since it is joined with the neighbouring
        // literals at compile time. For mx the path ends in regional-info-latam-mx.xml.
        const QString path =
            QStringLiteral(PN_SOURCE_DIR "/operators/latam/regional-info/regional-info-latam-%1.xml")
                .arg(GetParam());
        pn::RegionalDocumentLoad load = pn::loadRegionalDocument(path);
        ASSERT_EQ(load.status, pn::RegionalDocumentLoad::Status::Loaded) << qPrintable(load.detail);
        document = load.document;
        queries = std::make_unique<RegionalDocumentQueries>(document, "latam", GetParam());
    }

    // The profile read from a profile element, or null when the codec refuses it.
    static std::unique_ptr<KVSystemProfilev2> load(const XmlElementView& element) {
        auto profile = std::make_unique<KVSystemProfilev2>(QStringLiteral("aName"));
        // The codec wants a pugixml node, so the element is copied into a document of its own.
        // That document must live until loadProfile has returned, because the node is only a
        // handle into it.
        std::unique_ptr<pugi::xml_document> copy = element.copy();
        if (!KVProfileXMLCodec().loadProfile(*profile, copy->document_element())) return nullptr;
        return profile;
    }

    std::shared_ptr<const pugi::xml_document> document;
    std::unique_ptr<RegionalDocumentQueries> queries;
};

// The template goes through the same codec and the same checks as the finished profiles.
TEST_P(ShippedDocument, ProfilesAndTheTemplateLoadWithTheProfileCodec) {
    std::vector<XmlElementView> elements = queries->profilesXMLElements();
    // Checked before the template is added; afterwards the list could never be empty and a
    // document without profiles would go unnoticed.
    ASSERT_FALSE(elements.empty());
    elements.push_back(queries->profileTemplateXMLElement());
    for (const XmlElementView& element : elements) {
        std::unique_ptr<KVSystemProfilev2> profile = load(element);
        ASSERT_TRUE(profile) << element.toXml();
        EXPECT_FALSE(profile->name().isEmpty()) << element.toXml();
        for (const auto& sub : profile->subProfiles()) {
            EXPECT_FALSE(sub->apn().isEmpty()) << qPrintable(profile->name());
            EXPECT_FALSE(sub->selectionCriteria().isEmpty()) << qPrintable(profile->name());
            // A password that does not decode reads as empty.
            if (!sub->askPassword() && !sub->login().isEmpty()) {
                EXPECT_FALSE(sub->password().isEmpty()) << qPrintable(profile->name());
            }
        }
    }
}

// A favourite refers to its profile by name only, so the names are collected first and each
// reference is then looked up among them.
TEST_P(ShippedDocument, FavouritesUseProfilesThatExist) {
    std::set<QString> names;
    for (const XmlElementView& element : queries->profilesXMLElements()) {
        // A profile the codec refuses adds no name, so a favourite that uses it fails below as
        // well.
        if (auto profile = load(element)) names.insert(profile->name());
    }
    for (bool wantDefault : {true, false}) {
        // Both the default list and the other one must exist exactly once; the fatal check also
        // protects the call to front.
        std::vector<XmlElementView> lists = queries->favouritesXMLElements(wantDefault);
        ASSERT_EQ(lists.size(), 1u) << wantDefault;
        const std::vector<XmlElementView> favourites = lists.front().descendantsNamed("favorite");
        EXPECT_FALSE(favourites.empty());
        for (const XmlElementView& favourite : favourites) {
            // A connection name that is missing, repeated or empty reads as empty here, and such a
            // favourite is skipped.
            const QString connection = favourite.textForUniqueChildNamed("connection-name").value_or("");
            if (!connection.isEmpty()) {
                EXPECT_TRUE(names.count(connection)) << qPrintable(connection);
            }
        }
    }
}

// The three texts must each be present exactly once before their values are compared, since the
// optionals are dereferenced afterwards.
TEST_P(ShippedDocument, WifiProfilesCarryWhatAnImportNeeds) {
    const std::vector<XmlElementView> profiles = queries->wifiProfileXMLElements();
    ASSERT_FALSE(profiles.empty());
    for (const XmlElementView& profile : profiles) {
        const std::optional<QString> ssid = profile.textForUniqueChildNamed("ssid");
        const std::optional<QString> encryption = profile.textForUniqueChildNamed("encryption");
        const std::optional<QString> authentication = profile.textForUniqueChildNamed("authentication");
        ASSERT_TRUE(ssid && encryption && authentication) << profile.toXml();
        EXPECT_FALSE(ssid->isEmpty());
        // Open (0 with an encryption), WEP (0, 0), WPA (4) and WPA2 (7) import;
        // all but open need a password.
        EXPECT_TRUE(*authentication == "0" || *authentication == "4" || *authentication == "7")
            << qPrintable(*authentication);
        // Authentication 0 with encryption 0 is WEP and needs a password, as do 4 and 7 with any
        // encryption. Authentication 0 with another encryption is an open network, and the
        // condition is false.
        if (*authentication != "0" || *encryption == "0") {
            EXPECT_TRUE(profile.textForUniqueChildNamed("network-password")) << profile.toXml();
        }
    }
}

// Gathers every attribute value and text node, whatever element it belongs to, so an address in a
// newly added element is covered without changing the test.
TEST_P(ShippedDocument, EveryAddressIsOnAnExampleHost) {
    QStringList addresses;
    pn::xmltree::forEachDescendant(*document, {}, [&](pugi::xml_node node) {
        for (pugi::xml_attribute attribute : node.attributes()) addresses.append(attribute.value());
        for (pugi::xml_node text : pn::xmltree::textChildren(node)) addresses.append(text.value());
        return true;
    });
    static const QRegularExpression mailAddress(QStringLiteral("^[^@\\s%]+@([^@\\s]+)$"));
    int checked = 0;
    for (const QString& value : addresses) {
        const QString text = value.trimmed();
        const QRegularExpressionMatch mail = mailAddress.match(text);
        if (!text.contains(QStringLiteral("://")) && !mail.hasMatch()) continue;
        const QString host = mail.hasMatch() ? mail.captured(1) : QUrl(text).host();
        // The leading dot matters: shop.example.com passes, while a host that merely ends in the
        // same letters, such as myexample.com, does not.
        EXPECT_TRUE(host == "example.com" || host.endsWith(".example.com")) << qPrintable(text);
        ++checked;
    }
    // Without a lower bound the test would also pass if the walk found no addresses at all.
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(CountryCodes, ShippedDocument, ::testing::Values("mx", "ar"));

}  // namespace
