#include "tools/uishot/ProfilesPreferencesShots.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/connections/FakeConnectionsPaneNetwork.h"
#include "PultaroApp/preferences/connections/profiles/KVProfilePreferencesController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditing.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/ProfileFixtures.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/RenderWidget.h"

namespace uishot {

namespace {

// A key without a text is shown as itself.
QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

// Does not show the widget or run the event loop first; the caller has to show it.
QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec)); }

const std::string kTemplate =
    "<wwan-prototype><profile condition=\"default\"><auth-info><username/><password/><ask-password>0"
    "</ask-password></auth-info><dns-info><manual-dns-server>0</manual-dns-server><dns-suffixes><active>0</"
    "active><suffixes/></dns-suffixes></dns-info><proxy-info><configuration>0</configuration></proxy-info>"
    "<apn>internet.example</apn></profile></wwan-prototype>";

class NoEditor final : public pn::ProfileEditing {
  public:
    void setSubzone(const QString&) override {}
    void beginEditSheet(KVProfilev2*, QWidget*, KVProfileManager*, const KVProfileContext&, bool,
                        std::function<void(int, KVProfilev2*)>) override {}
};

class NoPanels final : public pn::profiles::ProfilesViewPanels {
  public:
    // The handler is dropped, so whatever waits for the alert's answer does not go on. The file
    // choosers below do the same.
    void runAlert(QWidget*, const Alert&, std::function<void(int)>) override {}
    void presentError(QWidget*, const Error&) override {}
    void chooseFileToOpen(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
    void chooseFileToSave(QWidget*, const QString&, const QString&, std::function<void(const QString&)>) override {}
};

}  // namespace

// Later members refer to earlier ones, so the order must stay: on destruction the manager goes
// before the store, and both before the notifications and the folder.
struct ProfilesViewScene::World {
    QTemporaryDir folder;
    FakeRegionalQueries queries{connectionXml("Internet Móvil") + connectionXml("Internet Prepago", "is-prepaid") +
                                kTemplate};
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    RecordingAlerts alerts;
    // The constructor makes this and the manager only after it has written the profile file.
    std::unique_ptr<KVCoreDataManager> coreData;
    std::unique_ptr<KVProfileManager> manager;
    // Connected with the operator's profile over the modem.
    connectionstest::FakeConnectionsPaneNetwork network;
    NoEditor editor;
    NoPanels panels;
    platform::RecordingWorkspace workspace;
};

// The class declares the view before the world, so by itself the world would be destroyed first;
// the destructor therefore resets the view by hand.
ProfilesViewScene::ProfilesViewScene(const KVProfilePreferencesController::Regional& regional)
    : world_(std::make_unique<World>()) {
    World& w = *world_;
    w.network.link = true;
    w.network.inUse = QStringLiteral("Internet Móvil");
    // Has to be in place before loadProfiles() runs on a manager given this same folder.
    writeText(QDir(w.folder.path()).filePath(QStringLiteral("Profilesv2.xml")),
              "<kova export=\"connection\">" + connectionXml("Casa") + connectionXml("Oficina centro") + "</kova>");
    w.coreData = std::make_unique<KVCoreDataManager>(w.notifications, w.folder.path(), [](const Error&) {});
    w.manager = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
        {w.queries, *w.coreData, w.defaults, w.notifications, w.alerts, localized}, w.folder.path(), {}});
    w.manager->loadProfiles();
    view = std::make_unique<KVProfilePreferencesController>(KVProfilePreferencesController::Services{
        w.manager.get(), w.network, w.editor, w.panels, w.defaults, w.notifications, w.workspace, localized, regional,
        QStringLiteral("/home/usuario/.local/share/Pultaro Norvane Latam/Logs/kovalog.txt"), QIcon()});
}

// The view goes before what it runs on.
ProfilesViewScene::~ProfilesViewScene() { view.reset(); }

KVProfileManager& ProfilesViewScene::manager() { return *world_->manager; }

KVProfilePreferencesController::Regional latamProfilesRegional() {
    return {"latam", "mx", "Pultaro Norvane Latam", "2.4.1", true, "logs@operador.example", "es-MX"};
}

namespace {

// The view alone, the third row (the user's first profile) selected.
QImage shootProfiles(const KVProfilePreferencesController::Regional& regional, qreal scale) {
    ProfilesViewScene scene(regional);
    QWidget* widget = scene.view->view();
    // Rows count from zero: the two operator profiles take 0 and 1.
    scene.view->selectRow(2);
    // The width is fixed at 560, while the height is what the view asks for after the selection.
    widget->resize(560, widget->sizeHint().height());
    widget->show();
    return render(*widget, scale);
}

}  // namespace

QList<std::pair<QString, QImage>> renderProfilesPreferencesShots(qreal scale) {
    // Log sending is off here, so the address for the logs stays empty.
    const KVProfilePreferencesController::Regional gb{"kyrauk", "gb", "Pultaro Norvane", "2.4.1", false, {}, "en-GB"};
    return {{QStringLiteral("profiles"), shootProfiles(latamProfilesRegional(), scale)},
            {QStringLiteral("profiles-uk"), shootProfiles(gb, scale)}};
}

}  // namespace uishot
