// A first start whose user never opens the preferences window: the launch
// writes the start-up options' first-run values, so the connect at launch,
// the reconnection after a drop and the news fetch at a connect follow the
// zone from the first registration on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/shell/StartUpFirstRun.h"
#include "ShellTestSupport.h"
#include "fakes/FakeApplication.h"
#include "platform/plist/PropertyList.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace {

using Calls = std::vector<std::string>;
using std::chrono::milliseconds;

// Argentina's document: news on, connect at launch and reconnect on.
struct FirstStart : DelegateFixture {
    FirstStart() {
        pn::RegionalSettings settings;
        settings.zone = QStringLiteral("latam");
        settings.installPreferencesPath = folder.filePath(QStringLiteral("install.plist"));
        settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
        plist::writeXmlFile(settings.installPreferencesPath.toStdString(),
                            plist::Value(plist::Dictionary{{"install.country.code", plist::Value("AR")}}));
        regional = std::make_unique<KVRegionalMananager>(settings, defaults, regionalCenter);
    }
    // The launch's step once the regional document is read.
    void launch() {
        ASSERT_EQ(regional->loadConfiguration(), std::nullopt);
        writeStartUpFirstRunValues(defaults, *regional);
    }

    QTemporaryDir folder;
    // The regional manager's own observations stay out of the delegate's road.
    platform::NotificationCenter regionalCenter{scheduler};
    std::unique_ptr<KVRegionalMananager> regional;
};

TEST(FirstStartValues, TheLaunchWritesTheZonesValuesAndTheirMarkers) {
    FirstStart f;
    f.launch();
    for (const char* key : {"checkForNews", "connectAtLaunch", "autoReconect"})
        EXPECT_EQ(f.defaults.boolean(key), true) << key;
    for (const char* marker :
         {"YaIniciadoNewsUpdates", "YaIniciadoConnectAtLaunch", "YaIniciadoMustReConnect"})
        EXPECT_EQ(f.defaults.string(marker), "Yes") << marker;
    EXPECT_FALSE(f.defaults.hasStoredValue("YaIniciadoMustStartUp")) << "the log-in entry waits for the user";

    // The user's choice survives the next start.
    f.set("autoReconect", false);
    f.launch();
    EXPECT_EQ(f.defaults.boolean("autoReconect"), false);
}

TEST(FirstStartValues, TheFirstRegistrationConnectsAndADropReconnects) {
    FirstStart f;
    f.launch();
    f.center.post(kPNDeviceRegistered);
    EXPECT_EQ(f.recorder.callsStartingWith("dock.connectOrDisconnect").size(), 1u);

    f.delegate.setCurrentProfileName(QStringLiteral("Movil"));
    f.network.wwanLink = true;
    f.postConnected(QStringLiteral("WWAN"));
    f.network.wwanLink = false;
    f.postDisconnected(QStringLiteral("WWAN"));
    f.scheduler.advance(milliseconds(15000));
    EXPECT_EQ(f.recorder.callsStartingWith("network.connectToProfile"),
              Calls{"network.connectToProfile Movil"});
}

TEST(FirstStartValues, AConnectStartsTheNewsFetch) {
    static int argc = 1;
    static char name[] = "first_start_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    FirstStart f;
    f.launch();
    QNetworkAccessManager web;
    platform::RecordingWorkspace workspace;
    FakeUserAlerts newsAlerts{f.recorder};
    int feedAsked = 0;
    PNNewsController news(PNNewsController::Services{f.defaults, f.scheduler, f.center, web, workspace,
                                                     newsAlerts, [](const QString& key) { return key; },
                                                     [] { return QStringLiteral("Pultaro"); },
                                                     [&feedAsked]() -> std::optional<QString> {
                                                         ++feedAsked;
                                                         return std::nullopt;
                                                     },
                                                     f.folder.path(), QDateTime::currentDateTimeUtc()});
    f.postConnected(QStringLiteral("WWAN"));
    f.scheduler.advance(PNNewsController::kConnectedFetchDelay);
    EXPECT_EQ(feedAsked, 1);
}

}  // namespace
