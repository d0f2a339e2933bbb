// The operator services: their factory, the news and update check on the
// operator's web client, and the web sign-on manager.

#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "PultaroApp/services/news/ProgramBuildDate.h"
#include "PultaroApp/shell/PultaroApplicationParts.h"
#include "logcore/LCLogMacros.h"

namespace {

// From the dock's first paint; a start, the modem's registration included, is over by then.
constexpr platform::Duration kUpdateCheckDelay{10000};

}  // namespace

// The services' factory: the SMS service over the messaging, which the
// launch makes before the regional manager makes the services.
void PultaroApplication::Parts::makeServiceFactory() {
    ApplicationServiceFactory::Services services{
        defaults,
        center,
        scheduler,
        regional,
        localize,
        [this] { return messaging.get(); },
        [this]() -> ApplicationSmsWindows* {
            return QtShellAlerts::canShowAlerts() ? smsWindows.get() : nullptr;
        },
        [this](const Error& error) { profileAlerts->presentError(error); },
        &launchRequests};
    services.workspace = &workspace;
    services.currentModem = [this] { return network ? network->wwanModem() : nullptr; };
    services.profileManager = profileManager.get();
    services.dock = dock.get();
    services.alerts = &alerts;
    services.observeModem = [this](QObject* receiver, std::function<void()> changed) {
        if (network)
            QObject::connect(network.get(), &KVNetworkController::wwanDeviceChanged, receiver, changed);
    };
    services.connectedAPN = [this] { return connectedAPN(); };
    services.hotspots = hotspotManager.get();
    serviceFactory = std::make_unique<ApplicationServiceFactory>(std::move(services));
    serviceFactory->setFavourites({favouriteManager.get(), profileManager.get(), &workspace,
                                   [this](const QString& uid) { showServiceSettings(uid); }, resources()});
}

// The access point name of the modem's link in use: the principal
// sub-profile's of the profile the delegate connected; empty without a link.
QString PultaroApplication::Parts::connectedAPN() const {
    if (!network || !network->wwanHasActiveLink() || !profileManager) return {};
    const KVProfilev2* profile = profileManager->profileFromName(delegate.currentProfileName());
    const KVSubProfilev2* sub = profile ? profile->subProfile() : nullptr;
    return sub ? sub->apn() : QString();
}

// The news controller over the regional feed address, on the operator's
// web client; its update files go into the support folder, a hotspot list
// only when it is the subzone's.
void PultaroApplication::Parts::makeNewsController(const QString& support) {
    PNNewsController::Services services{
        defaults,
        scheduler,
        center,
        webClient,
        workspace,
        alerts,
        localize,
        [this] { return regional.appName(); },
        [this] { return regional.isConfigurationLoaded() ? regional.newsMacUrl() : std::nullopt; },
        support,
        pn::news::programBuildDate()};
    services.subzone = [this] { return regional.subZone(); };
    news = std::make_unique<PNNewsController>(std::move(services));
    // New items bring the window to the front; once made, it does so itself.
    QObject::connect(news.get(), &PNNewsController::newItemsArrived, &observers, [this] {
        if (!newsWindow) showNewsWindow();
    });
}

// The news window, made when first shown.
void PultaroApplication::Parts::showNewsWindow() {
    if (!QtShellAlerts::canShowAlerts()) return;
    if (!newsWindow) newsWindow = std::make_unique<pn::news::PNNewsWindow>(*news, localize);
    newsWindow->showWindow();
}

// The one web sign-on manager, made after the dock's first paint or when the
// Services pane is made before; the launch requests' context takes
// signOn->manager() as its sign-on launcher.
void PultaroApplication::Parts::makeSignOnManager() {
    if (signOn) return;
    signOn = std::make_unique<pn::signon::SignOnManagerAssembly>(pn::signon::SignOnManagerAssembly::Services{
        defaults, workspace, scheduler, resources(), pn::applicationSupportFolder(), localize,
        [this](const QString& message) {
            alerts.runModalAlert(message, QString(), localize(QStringLiteral("OK")), {});
        },
        QtShellAlerts::canShowAlerts()});
    launchRequests.signOn = &signOn->manager();
}

// The update check runs once at launch, when the user lets the application
// look for news and updates (the regional default until the user chose). Its
// request waits until the start is over: its TLS set-up (the TLS library, the
// system's certificates) would hold up the modem's first answers, and nothing
// of the start needs it.
void PultaroApplication::Parts::startUpdateCheck() {
    updateAlert.setParentWindow(dock->window());
    updates = std::make_unique<PNUpdatesController>(PNUpdatesController::Services{
        webClient, scheduler, defaults, center, workspace, updateAlert, pn::news::programBuildDate()});
    updates->awakeFromNib();
    scheduler.after(kUpdateCheckDelay, [this, controller = QPointer<PNUpdatesController>(updates.get())] {
        if (!controller) return;
        if (defaults.boolean("checkForNews").value_or(regional.isDefaultCheckForUpdates()))
            controller->checkForUpdate();
        else
            LC_LOG_INFO("Update check: off in the preferences");
    });
}
