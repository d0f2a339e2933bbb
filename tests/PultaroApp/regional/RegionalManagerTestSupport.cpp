/*
 * Builds a regional manager over chosen settings and connects it to the harness's fakes, so that a
 * test can drive it and then read the recorder. The make functions differ only in the settings and
 * files they prepare, and they all end in makeWithSettings, which replaces the manager and sets
 * its outlets. Files are written before that call, so they are in place when the manager is
 * constructed.
 */
#include "RegionalManagerTestSupport.h"

#include <QDir>
#include <QFile>

#include "platform/plist/PropertyList.h"

RegionalHarness::RegionalHarness() {
    app.preferences = &preferences;
    notifications.addObserver(
        nullptr, KVRegionalConfigurationAvailableNotification, {}, [this](const platform::Notification& n) {
            // The manager is looked up when the notification is delivered, so the comparison is
            // with the one the harness holds at that moment.
            const bool fromManager = n.sender == platform::senderOf(manager.get());
            recorder.record(std::string("notification ") + (fromManager ? "from manager" : "from elsewhere"));
        });
}

KVRegionalMananager& RegionalHarness::makeWithSettings(const pn::RegionalSettings& settings) {
    // The old manager is destroyed first, so two never share the defaults and the notification
    // centre.
    manager.reset();
    manager = std::make_unique<KVRegionalMananager>(settings, defaults, notifications);
    KVRegionalMananager::Outlets outlets;
    outlets.profileManager = &profiles;
    outlets.favouriteManager = &favourites;
    outlets.hotspotsManager = &hotspots;
    outlets.serviceManager = &services;
    outlets.serviceFactory = &factory;
    outlets.preferencesController = &preferences;
    outlets.paneFactory = &panes;
    outlets.dockController = &dock;
    outlets.appModel = &app;
    outlets.networkController = &network;
    outlets.alerts = &alerts;
    manager->setOutlets(outlets);
    return *manager;
}

KVRegionalMananager& RegionalHarness::make(const QString& zone, const QString& subZone) {
    pn::RegionalSettings settings;
    settings.zone = zone;
    settings.subZone = subZone;
    settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/tests/PultaroApp/regional/fixtures");
    return makeWithSettings(settings);
}

KVRegionalMananager& RegionalHarness::makeLatam(const QString& countryCode) {
    // No subzone is set here; the country code goes into the installation's plist instead.
    pn::RegionalSettings settings;
    settings.zone = "latam";
    settings.installPreferencesPath = dir.filePath("install.plist");
    settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
    plist::writeXmlFile(
        settings.installPreferencesPath.toStdString(),
        plist::Value(plist::Dictionary{{"install.country.code", plist::Value(countryCode.toStdString())}}));
    return makeWithSettings(settings);
}

KVRegionalMananager& RegionalHarness::makeWithDocument(const QByteArray& xml, const QString& subZone,
                                                       const QString& zone) {
    QDir(dir.path()).mkpath("regional-info");
    // With the default arguments this is regional-info/regional-info-dax-es.xml; a second call
    // with the same names overwrites it.
    QFile file(dir.filePath(QStringLiteral("regional-info/regional-info-%1-%2.xml").arg(zone, subZone)));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(xml);
    file.close();
    pn::RegionalSettings settings;
    settings.zone = zone;
    settings.subZone = subZone;
    settings.resourcesDirectory = dir.path();
    return makeWithSettings(settings);
}
