/*
 * Draws the settings views of the web launcher services and the dock's security menu. Each block
 * makes its own LauncherScene, which supplies the defaults, request context and profiles. For a
 * settings picture, the block builds a service over the scene, asks it for its preferences view
 * and passes that to renderSettings, which draws and then deletes it. The menu picture instead
 * builds a whole dock, registers the security services with it and opens the menu on its window.
 */
#include "tools/uishot/LauncherServiceShots.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "PultaroApp/services/guardis/KVGuardisGlobalService.h"
#include "PultaroApp/services/guardis/KVGuardisService.h"
#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"
#include "PultaroApp/services/launchers/KVUrlLauncherService.h"
#include "PultaroApp/services/launchers/ui/KVCustomizableUrlLauncherPreferencesController.h"
#include "PultaroApp/services/launchers/ui/UrlLauncherConfigView.h"
#include "fakes/FakeDockCollaborators.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

// The services' surroundings: in-memory defaults, a workspace that opens
// nothing, and the operator's profiles of a Mexican SIM.
struct LauncherScene {
    // Runs once every member exists, as loading needs the regional data, the store and the alerts.
    // Profiles must be loaded before a scene chooses one by name.
    LauncherScene() { profiles.loadProfiles(); }

    // Fills in only the id, image and description. The address keeps its default unless the caller
    // sets it, as the internet scene does and the intranet scene does not.
    CustomizableUrlLauncherSettings settings(const char* id, const char* image,
                                             const char* descriptionKey) const {
        CustomizableUrlLauncherSettings made;
        made.id = QString::fromLatin1(id);
        made.image = ImageRef{QString::fromLatin1(image)};
        made.description = localized(QString::fromLatin1(descriptionKey));
        return made;
    }
    // The service is built over the scene's defaults, requests and profiles, so it must not
    // outlive the scene. The blocks ensure this by declaring the scene first.
    std::unique_ptr<KVCustomizableUrlLauncherService> customizable(
        const CustomizableUrlLauncherSettings& made) {
        return std::make_unique<KVCustomizableUrlLauncherService>(
            ServiceContext{defaults, localized}, requests, profiles, made,
            pn::services::customizableSettingsViewMaker(localized));
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    LaunchRequestContext requests{defaults, center, workspace, nullptr, localized, {}};
    // A fresh directory for the profile store, deleted with its contents when the scene ends.
    QTemporaryDir dir;
    // Three connections joined into one text: a plain one, one marked as prepaid, and "Oficina",
    // which the internet scene later selects by that exact name.
    FakeRegionalQueries regional{connectionXml("Norvane MX") +
                                 connectionXml("Norvane MX Prepago", "is-prepaid") +
                                 connectionXml("Oficina")};
    RecordingAlerts alerts;
    // The callback captures this, so the scene has to stay at the address where it was built. The
    // alerts are declared earlier so that they exist if opening the store reports an error.
    KVCoreDataManager coreData{center, dir.path(), [this](const Error& e) { alerts.presentError(e); }};
    KVProfileManager profiles{KVProfileManager::Environment{
        {regional, coreData, defaults, center, alerts, localized}, dir.path(), dir.filePath("old.plist")}};
};

// The settings view as the Services pane shows it, at the pane's width, with
// no field in focus.
QImage renderSettings(QObject* view, qreal scale) {
    // Takes ownership: the view is deleted on return, so the caller must not use or delete it
    // afterwards. It has to be a QWidget, since the cast gives null for other objects.
    std::unique_ptr<QWidget> widget(qobject_cast<QWidget*>(view));
    // The width is at least 460 but grows with the content: a hint of 380 gives 460, a hint of 520
    // stays 520.
    widget->resize(std::max(460, widget->sizeHint().width()), widget->sizeHint().height());
    widget->show();
    // Showing the widget can give a field the focus, and that may settle only once events are
    // processed. Clearing it earlier could miss it and leave a cursor or focus frame in the
    // picture.
    QCoreApplication::processEvents();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    return renderWidget(*widget, scale, kBackground);
}

// The dock's security menu as the suite's button opens it, with neither
// product on the computer.
QImage renderSecurityMenu(LauncherScene& scene, qreal scale) {
    dockfakes::DockRig rig;
    // Set before make() builds the dock. A key that is not in the table gives an empty string.
    rig.localize = [](const QString& key) {
        return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
    };
    rig.make();
    auto& dock = *rig.dock;
    dock.regionalInfoAvailable();
    dock.composeTitleBar();
    // Answers no for every path, which is how both services come to find their product absent.
    const auto noFiles = [](const QString&) { return false; };
    dock.addDockable(std::make_shared<KVGuardisGlobalService>(ServiceContext{scene.defaults, localized},
                                                              &dock, KVGuardisGlobalServiceID, true));
    for (const QString& key : {pn::services::kGuardisBackupNameKey, pn::services::kGuardisSecurityNameKey}) {
        dock.addGuardisService(
            std::make_shared<KVGuardisService>(ServiceContext{scene.defaults, localized}, scene.requests, key,
                                               QStringLiteral("https://guardis.example.com/mx/"), noFiles));
    }
    dock.window()->show();
    dock.showGuardisMenu(dock.window());
    QCoreApplication::processEvents();
    // The menu is not returned by the call that opens it, so it is looked up among the window's
    // children by object name. If there is none, the function returns a null image.
    const auto menus = dock.window()->findChildren<QMenu*>(QStringLiteral("guardisMenu"));
    if (menus.isEmpty()) return {};
    // Deleting a child removes it from its parent, so the dock's window will not delete the menu
    // again. The pointer is declared after the rig and is therefore released before it.
    std::unique_ptr<QMenu> menu(menus.front());
    QImage image = render(*menu, scale);
    menu->hide();
    dock.window()->hide();
    return image;
}

}  // namespace

QList<std::pair<QString, QImage>> renderLauncherServiceShots(qreal scale) {
    QList<std::pair<QString, QImage>> shots;
    {
        LauncherScene scene;
        auto intranet = scene.customizable(
            scene.settings("intranet", "Intranet", "service.intranet.preferences.descrition"));
        shots.append({QStringLiteral("intranet"), renderSettings(intranet->preferencesController(), scale)});
    }
    {
        LauncherScene scene;
        CustomizableUrlLauncherSettings made =
            scene.settings("internet", "Internet", "service.internet.preferences.descrition");
        // The address goes in before the service is built, and the profile is chosen before the
        // view is requested, so that the view is made with both in place.
        made.url = QStringLiteral("https://portal.example.com/mx/");
        auto internet = scene.customizable(made);
        internet->setUseCustomProfile(true);
        internet->setProfile(QStringLiteral("Oficina"));
        shots.append({QStringLiteral("internet-own-profile"),
                      renderSettings(internet->preferencesController(), scale)});
    }
    {
        LauncherScene scene;
        KVUrlLauncherService recargas(ServiceContext{scene.defaults, localized}, scene.requests,
                                      QStringLiteral("recargas"),
                                      QStringLiteral("https://recargas.example.com/mx/"), true,
                                      pn::services::plainSettingsViewMaker(localized));
        // The service lives on the stack, but its view belongs to renderSettings, which deletes it
        // before the service goes.
        shots.append({QStringLiteral("plain"), renderSettings(recargas.preferencesController(), scale)});
    }
    {
        LauncherScene scene;
        shots.append({QStringLiteral("security-menu"), renderSecurityMenu(scene, scale)});
    }
    return shots;
}

}  // namespace uishot
