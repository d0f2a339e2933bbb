#include <gtest/gtest.h>

#include "PultaroApp/preferences/general/GeneralPaneRules.h"

using namespace pn::general;

namespace {

TEST(GeneralPaneRules, TechnologyModeGivesCellEnabledAndTag) {
    const std::pair<int, TechnologyControls> cases[] = {
        {0, {0, false, 10}}, {1, {1, true, 3}},  {2, {1, true, 4}},  {3, {1, true, 5}},
        {4, {1, true, 6}},   {5, {1, true, 70}}, {6, {1, true, 71}}, {7, {std::nullopt, false, 10}},
        {9, {std::nullopt, false, 10}}, {-1, {std::nullopt, false, 10}},
    };
    for (const auto& [mode, expected] : cases) EXPECT_EQ(technologyControlsForMode(mode), expected) << mode;
}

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
    const std::pair<std::optional<QString>, bool> cases[] = {
        {std::nullopt, true}, {QStringLiteral("No"), true}, {QStringLiteral("Yes"), false},
        {QString(), false},   {QStringLiteral("no"), false},
    };
    for (const auto& [marker, seeds] : cases) EXPECT_EQ(needsFirstRunValue(marker), seeds) << marker.value_or("-").toStdString();
}

TEST(GeneralPaneRules, TextsOfTheLabels) {
    EXPECT_EQ(appNameForLabels(QStringLiteral("Pultaro Latam Norvane")), QStringLiteral("Pultaro"));
    EXPECT_EQ(appNameForLabels(QStringLiteral("Pultaro Norvane")), QStringLiteral("Pultaro Norvane"));
    EXPECT_EQ(shortenedTechnologyTitle(QStringLiteral("UMTS/HSPA only")), QStringLiteral("HSPA only"));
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
