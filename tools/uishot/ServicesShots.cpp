/*
 * Draws the dock for two countries of one zone, then adds the images of three service families
 * under their prefixes. For a dock, the theme and an installation file name the country, and a
 * regional manager is wired to a service list, a factory and the dock before its launch step runs.
 * The theme manager is shared by the whole process, so it is installed before the dock is made and
 * taken out after the dock is gone.
 */
#include "tools/uishot/ServicesShots.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/services/KVServiceManager.h"
#include "PultaroApp/shell/ApplicationServices.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "fakes/FakeDockCollaborators.h"
#include "tools/uishot/LauncherServiceShots.h"
#include "tools/uishot/PlanShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SignOnShots.h"

namespace uishot {

namespace {

// A key without a text gives an empty string, not the key.
QString zoneText(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
}

// The dock after the launch of the latam installation of `country`.
QImage renderCountryDock(const QString& country, qreal scale) {
    pn::ThemeSettings theme = pn::ThemeSettings::fromBuild();
    theme.zone = QStringLiteral("latam");
    theme.subZone = country;
    pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(theme));

    // The installation names the country; the documents are the application's own.
    QTemporaryDir folder;
    pn::RegionalSettings settings;
    settings.zone = theme.zone;
    settings.installPreferencesPath = folder.filePath(QStringLiteral("install.plist"));
    settings.resourcesDirectory = theme.resourcesDirectory;
    // Written before the regional manager is made from the settings that hold this path.
    plist::writeXmlFile(settings.installPreferencesPath.toStdString(),
                        plist::Value(plist::Dictionary{{"install.country.code", plist::Value(country.toStdString())}}));

    QImage image;
    {
        // The inner scope ends the rig, and all that was built on it, before the shared theme
        // manager is removed.
        dockfakes::DockRig rig;
        rig.localize = zoneText;
        rig.expenses.usedLabel = zoneText(QStringLiteral("expenses.dock.simple.text"));
        rig.make();
        KVRegionalMananager regional(settings, rig.defaults, rig.center);
        KVServiceManager services(rig.defaults);
        LaunchRequestContext launchRequests{rig.defaults, rig.center, rig.workspace, nullptr, zoneText, {}};
        ApplicationServiceFactory factory({rig.defaults, rig.center, rig.scheduler, regional, zoneText, {}, {}, {},
                                           &launchRequests});
        KVRegionalMananager::Outlets outlets;
        outlets.serviceManager = &services;
        outlets.serviceFactory = &factory;
        outlets.dockController = rig.dock.get();
        // The outlets have to be set before the launch step below, which makes the services
        // through them.
        regional.setOutlets(outlets);
        rig.dock->regionalInfoAvailable();
        rig.dock->composeTitleBar();
        regional.applicationWillFinishLaunching();
        rig.dock->window()->show();
        rig.dock->updateMoreButton();
        // Runs what was queued on the fake scheduler; the Qt events are handled separately after
        // it.
        rig.scheduler.runPending();
        QCoreApplication::processEvents();
        image = renderWidget(*rig.dock->window(), scale, QColor(0xd8, 0xdc, 0xe0));
        rig.dock->window()->hide();
        // The outlets point to the services, the factory and the dock, which go before the manager
        // does, so they are cleared first.
        regional.setOutlets({});
        rig.dock.reset();
    }
    pn::KVThemeManager::installShared(nullptr);
    return image;
}

}  // namespace

QList<std::pair<QString, QImage>> renderServicesShots(qreal scale) {
    QList<std::pair<QString, QImage>> scenes;
    for (const QString& country : {QStringLiteral("mx"), QStringLiteral("ar")})
        scenes.append({QStringLiteral("dock-latam-") + country, renderCountryDock(country, scale)});
    // Each family's windows and settings views, under the family's name.
    using Family = QList<std::pair<QString, QImage>> (*)(qreal);
    const std::pair<const char*, Family> families[] = {
        {"signon-", renderSignOnShots},
        {"plan-", renderPlanShots},
        {"launchers-", renderLauncherServiceShots},
    };
    // The scene "ask-empty" of the sign-on family becomes "signon-ask-empty".
    for (const auto& [prefix, render] : families) {
        for (const auto& [scene, image] : render(scale)) scenes.append({QLatin1String(prefix) + scene, image});
    }
    return scenes;
}

}  // namespace uishot
