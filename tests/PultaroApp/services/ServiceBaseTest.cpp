// What every service shares: the name from the zone's strings, the
// "installed" choice stored beside the regional default, settings written
// only when absent, and the observer told of everything the dock shows.

#include <gtest/gtest.h>

#include "PultaroApp/services/KVServiceBase.h"
#include "platform/defaults/Defaults.h"

namespace {

class SettingsService final : public KVServiceBase {
  public:
    using KVServiceBase::KVServiceBase;
    using KVServiceBase::initializePersistentKey;
    using KVServiceBase::removePersistentValue;
    using KVServiceBase::setPersistentValue;
    void run() override {}
};

class ServiceBaseTest : public testing::Test {
  protected:
    std::unique_ptr<SettingsService> make(const QString& uid, bool installedByDefault) {
        auto service = std::make_unique<SettingsService>(ServiceContext{defaults, localize}, uid, installedByDefault);
        service->observeChanges([this] { ++announced; });
        return service;
    }
    static std::string key(const char* uid, const char* setting) {
        return KVServiceBase::persistentKeyForKey(QString::fromUtf8(uid), QString::fromUtf8(setting)).toStdString();
    }

    platform::Defaults defaults = platform::Defaults::inMemory();
    std::function<QString(const QString&)> localize = [](const QString& key) {
        return key == QLatin1String("service.favorites.name") ? QStringLiteral("Favoritos") : key;
    };
    int announced = 0;
};

TEST_F(ServiceBaseTest, NameAndTooltipComeFromTheStringsElseTheUid) {
    const auto favourites = make(QStringLiteral("favorites"), true);
    EXPECT_EQ(favourites->name(), QStringLiteral("Favoritos"));
    EXPECT_EQ(favourites->tooltip(), QStringLiteral("Favoritos"));
    EXPECT_EQ(make(QStringLiteral("web"), true)->name(), QStringLiteral("web")) << "never the raw key";
    EXPECT_EQ(key("favorites", "installed"), "com.kova.services.favorites.installed");
}

TEST_F(ServiceBaseTest, InstalledIsTheStoredChoiceElseTheRegionalDefault) {
    const struct {
        std::optional<plist::Value> stored;
        bool regionalDefault;
        bool installed;
        plist::Value storedAfter;
    } cases[] = {
        {std::nullopt, false, false, plist::Value(false)},
        {std::nullopt, true, true, plist::Value(true)},
        {plist::Value(true), false, true, plist::Value(true)},
        {plist::Value(false), true, false, plist::Value(false)},
        // A hand-edited file: the text is read as the flag it spells, and kept.
        {plist::Value(std::string("NO")), true, false, plist::Value(std::string("NO"))},
        // Of no use as a flag: the default counts, the stored value stays.
        {plist::Value(std::string("sometimes")), true, true, plist::Value(std::string("sometimes"))},
    };
    for (const auto& c : cases) {
        defaults.remove(key("web", "installed"));
        if (c.stored) defaults.set(key("web", "installed"), *c.stored);
        const auto service = make(QStringLiteral("web"), c.regionalDefault);
        const std::string label = c.stored ? plist::writeXml(*c.stored) : std::string("nothing stored");
        EXPECT_EQ(service->installed(), c.installed) << label;
        EXPECT_EQ(service->hidden(), !c.installed) << label;
        EXPECT_EQ(defaults.value(key("web", "installed")), c.storedAfter) << label;
    }
}

TEST_F(ServiceBaseTest, ASettingsDefaultIsWrittenOnlyWhenAbsent) {
    const auto service = make(QStringLiteral("internet"), true);
    EXPECT_EQ(service->initializePersistentKey(QStringLiteral("openBrowser"), plist::Value(false)), plist::Value(false));
    EXPECT_EQ(defaults.value(key("internet", "openBrowser")), plist::Value(false));

    defaults.set(key("internet", "url"), plist::Value(std::int64_t{42}));
    EXPECT_EQ(service->initializePersistentKey(QStringLiteral("url"), plist::Value(std::string())),
              plist::Value(std::int64_t{42}))
        << "a stored value of another type stays";
    EXPECT_EQ(defaults.value(key("internet", "url")), plist::Value(std::int64_t{42}));

    service->setPersistentValue(QStringLiteral("url"), plist::Value(std::string("intra.example")));
    EXPECT_EQ(service->initializePersistentKey(QStringLiteral("url"), plist::Value(std::string())),
              plist::Value(std::string("intra.example")));
    service->removePersistentValue(QStringLiteral("url"));
    EXPECT_FALSE(defaults.hasStoredValue(key("internet", "url")));
    EXPECT_EQ(announced, 0) << "settings are not what the dock shows";
}

TEST_F(ServiceBaseTest, TheObserverHearsOfEveryChangeOfWhatTheDockShows) {
    const auto service = make(QStringLiteral("web"), true);

    service->setInstalled(false);
    EXPECT_TRUE(service->hidden());
    EXPECT_EQ(defaults.value(key("web", "installed")), plist::Value(false));
    EXPECT_EQ(announced, 1);
    service->setInstalled(false);
    EXPECT_EQ(announced, 1) << "no change, no announcement";
    service->setInstalled(true);
    EXPECT_FALSE(service->hidden());
    EXPECT_EQ(announced, 2);

    service->setHiddenFlag(true);
    EXPECT_TRUE(service->hidden());
    EXPECT_TRUE(service->installed()) << "the hide switch is not the user's choice";
    EXPECT_EQ(defaults.value(key("web", "installed")), plist::Value(true));
    EXPECT_EQ(announced, 3);
    service->setHiddenFlag(false);
    EXPECT_EQ(announced, 4);

    service->setBadge(QStringLiteral("3"));
    service->setBadge(QStringLiteral("3"));
    EXPECT_EQ(service->badge(), QStringLiteral("3"));
    EXPECT_EQ(announced, 5);
    service->setBadge(QString());
    EXPECT_EQ(announced, 6);
}

TEST_F(ServiceBaseTest, TheUserMaySwitchEveryServiceUnlessItSaysOtherwise) {
    const auto service = make(QStringLiteral("web"), true);
    EXPECT_TRUE(service->userInstallable());
    service->setUserInstallable(false);
    EXPECT_FALSE(service->userInstallable());
}

}  // namespace
