/*
 * Checks the rules behind the General pane as plain functions, with no view or modem. Several
 * tests run a table and stream the input into the failure message, so a failing row can be told
 * from the others. Technology modes are followed both ways, from mode to controls and from pop-up
 * tag back to mode. The test of the first-run values is the one that needs state, and each of its
 * rows builds its own in-memory defaults so that rows cannot affect each other.
 */
#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/GeneralPaneFirstRun.h"
#include "PultaroApp/preferences/general/GeneralPaneRules.h"
#include "platform/defaults/Defaults.h"

using namespace pn::general;

namespace {

TEST(GeneralPaneRules, TechnologyModeGivesCellEnabledAndTag) {
    // A row is the mode, then the cell, whether the pop-up is enabled, and the selected tag: mode
    // 2 gives cell 1, an enabled pop-up and tag 4. Modes outside 0 to 6 have no cell at all, which
    // is not the same as cell 0.
    const std::pair<int, TechnologyControls> cases[] = {
        {0, {0, false, 10}}, {1, {1, true, 3}},  {2, {1, true, 4}},  {3, {1, true, 5}},
        {4, {1, true, 6}},   {5, {1, true, 70}}, {6, {1, true, 71}}, {7, {std::nullopt, false, 10}},
        {9, {std::nullopt, false, 10}}, {-1, {std::nullopt, false, 10}},
    };
    for (const auto& [mode, expected] : cases) EXPECT_EQ(technologyControlsForMode(mode), expected) << mode;
}

// The tags come from technologyTags(true), so a tag added there is checked without a new row: the
// mode it asks for has to lead back to the same tag.
TEST(GeneralPaneRules, EveryItemAsksForTheModeThatShowsIt) {
    for (const int tag : technologyTags(true)) {
        const std::optional<int> mode = technologyModeForTag(tag);
        if (tag == kTagTechnologyAutomatic) {
            EXPECT_FALSE(mode);
            continue;
        }
        ASSERT_TRUE(mode) << tag;
        EXPECT_EQ(technologyControlsForMode(*mode).popUpTag, tag);
    }
}

TEST(GeneralPaneRules, LteItemsGoInFrontOnlyForModemsThatHaveThem) {
    EXPECT_EQ(technologyTags(false), (QList<int>{3, 4, 5, 6, 10}));
    EXPECT_EQ(technologyTags(true), (QList<int>{70, 71, 3, 4, 5, 6, 10}));
}

TEST(GeneralPaneRules, FirstRunMarker) {
    // The comparison is case-sensitive, and an empty string counts as a marker that is present.
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, true}, {QStringLiteral("No"), true}, {QStringLiteral("Yes"), false},
        {QString(), false},   {QStringLiteral("no"), false},
    };
    for (const auto& [marker, seeds] : cases) EXPECT_EQ(needsFirstRunValue(marker), seeds) << marker.value_or("-").toStdString();
}

// Each option over a value the user left at false, the zone saying true:
// whether its marker as found lets the zone's value in.
TEST(GeneralPaneRules, FirstRunValuesFollowTheirMarkers) {
    const struct {
        const char* key;
        const char* marker;
        std::optional<std::string> found;
        bool written;
    } cases[] = {
        {"checkForNews", "YaIniciadoNewsUpdates", std::nullopt, true},
        {"checkForNews", "YaIniciadoNewsUpdates", "No", false},  // only tested for existence
        {"checkForNews", "YaIniciadoNewsUpdates", "Yes", false},
        {"connectAtLaunch", "YaIniciadoConnectAtLaunch", std::nullopt, true},
        {"connectAtLaunch", "YaIniciadoConnectAtLaunch", "No", true},
        {"connectAtLaunch", "YaIniciadoConnectAtLaunch", "Yes", false},
        {"autoReconect", "YaIniciadoMustReConnect", std::nullopt, true},
        {"autoReconect", "YaIniciadoMustReConnect", "No", true},
        {"autoReconect", "YaIniciadoMustReConnect", "Yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " " + c.found.value_or("absent"));
        platform::Defaults defaults = platform::Defaults::inMemory();
        // All three markers start at "Yes", so only this row's option can be written, although the
        // zone says true for all three.
        for (const char* marker : {"YaIniciadoNewsUpdates", "YaIniciadoConnectAtLaunch", "YaIniciadoMustReConnect"})
            defaults.set(marker, plist::Value(std::string("Yes")));
        defaults.set(c.key, plist::Value(false));
        if (c.found)
            defaults.set(c.marker, plist::Value(*c.found));
        else
            defaults.remove(c.marker);
        writeFirstRunValues(defaults, {true, true, true});
        EXPECT_EQ(defaults.boolean(c.key), c.written);
        // A written value brings its marker to "Yes". Otherwise the marker stays as found, so the
        // news row with "No" still holds "No".
        EXPECT_EQ(defaults.string(c.marker), c.written ? std::optional<std::string>("Yes") : c.found);
    }
}

TEST(GeneralPaneRules, TextsOfTheLabels) {
    EXPECT_EQ(appNameForLabels(QStringLiteral("Pultaro Latam Norvane")), QStringLiteral("Pultaro"));
    EXPECT_EQ(appNameForLabels(QStringLiteral("Pultaro Norvane")), QStringLiteral("Pultaro Norvane"));
    EXPECT_EQ(shortenedTechnologyTitle(QStringLiteral("UMTS/HSPA only")), QStringLiteral("HSPA only"));
    // Both cuts apply to one title: "UMTS/" and each "/2.5G" go.
    EXPECT_EQ(shortenedTechnologyTitle(QStringLiteral("GPRS/2.5G UMTS/x/2.5G")), QStringLiteral("GPRS x"));
}

}  // namespace

namespace {

TEST(GeneralPaneRules, TheLinkButtonShowsTheOperatorsDomainAndOpensItsTitle) {
    const std::pair<const char*, const char*> domains[] = {
        {"https://soporte.example.com/mx/", "soporte.example.com"},
        {" http://Soporte.Example.com ", "soporte.example.com"},
        {"soporte.example.com", "soporte.example.com"},
        {"", ""},
    };
    for (const auto& [supportUrl, domain] : domains)
        EXPECT_EQ(webDomainOf(QString::fromUtf8(supportUrl)), QString::fromUtf8(domain)) << supportUrl;

    // A title with a scheme is used as it stands, even when the support URL names another host. A
    // bare domain takes the support URL's scheme, or http when there is none, and the URL's path
    // is dropped.
    const struct {
        const char* title;
        const char* supportUrl;
        const char* address;
    } addresses[] = {
        {"soporte.example.com", "https://soporte.example.com/mx/", "https://soporte.example.com"},
        {"soporte.example.com", " HTTPS://Soporte.example.com ", "https://soporte.example.com"},
        {"soporte.example.com", "http://soporte.example.com/mx/", "http://soporte.example.com"},
        {"soporte.example.com", "soporte.example.com", "http://soporte.example.com"},
        {"soporte.example.com", "", "http://soporte.example.com"},
        {"https://soporte.example.com/mx/", "http://other.example/", "https://soporte.example.com/mx/"},
        {"http://soporte.example.com", "https://soporte.example.com/", "http://soporte.example.com"},
    };
    for (const auto& c : addresses)
        EXPECT_EQ(linkButtonAddress(QString::fromUtf8(c.title), QString::fromUtf8(c.supportUrl)),
                  QString::fromUtf8(c.address))
            << c.title << " from " << c.supportUrl;
}

}  // namespace
