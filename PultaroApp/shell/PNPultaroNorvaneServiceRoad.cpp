// The delegate's connection side: the service road, the connected and
// disconnected handling with the reconnections, and connection errors.

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/profiles/ProfileText.h"
#include "PultaroApp/shell/DockConnectionRoad.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/ShellNetwork.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "PultaroApp/shell/ShellRegional.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/dock/DockTexts.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// Turns a request to run a service into a direct run, a question or a new connection. Requests
// enter through activateService, which settles the profile, and go on to serviceRoadWithProfile,
// which runs the service, changes the connection or dials. A service that is dialled for waits in
// currentService_ until networkControllerConnected runs it; diferedService_ keeps a request made
// while the network was connecting, and serviceToReconnect_ the one to activate again after a
// drop. The connected and disconnected handlers keep the kKOVAIsConnected default, which decides
// between changing a connection and dialling one.
constexpr int kUserCancelledErrorCode = 3072;

// Fills `format` in two passes (the first pass's text carries the second
// pass's placeholders) while every argument is inserted once, at the end, so
// that a percent sign inside a name never acts as a placeholder.
QString fillTwice(const QString& format, const QStringList& first, const QStringList& second) {
    // Each value is stood for by one private-use character. With two values in each list the
    // markers are U+E000 to U+E003: the first pass inserts U+E000 and U+E001, the second U+E002
    // and U+E003, and the loop then swaps them for values[0] to values[3]. The format itself must
    // not contain these characters, as they would be replaced too.
    QStringList markers;
    QStringList values = first + second;
    for (int i = 0; i < values.size(); ++i) markers << QString(QChar(0xE000 + i));
    const QString once = pn::fillLocalizedFormat(format, markers.mid(0, first.size()));
    QString filled = pn::fillLocalizedFormat(once, markers.mid(first.size()));
    QString result;
    for (const QChar c : filled) {
        const int index = c.unicode() - 0xE000;
        // Ordinary characters below U+E000 give a negative index and are copied as they are.
        // Inserted values go straight to the result and are not scanned again.
        if (index >= 0 && index < values.size())
            result += values[index];
        else
            result += c;
    }
    return result;
}

}  // namespace

QString PNPultaroNorvane::serviceLabel(const ShellService& service) const {
    return service.name() == QLatin1String("favourite") ? text("window.change.active.connection.favourite")
                                                        : service.name();
}

// The change flag is cleared before the service runs, because running it ends any change in
// progress. Left set, it would make changeConnectionForService skip its question and a later WWAN
// drop count as part of a change.
void PNPultaroNorvane::runService(const ShellServicePtr& service) {
    changingConnectionForService_ = false;
    if (service) service->run();
}

bool PNPultaroNorvane::automaticConnectionOnStartup() {
    if (outlets_.dock) outlets_.dock->setConnectButtonEnabled(false);
    if (outlets_.network && outlets_.network->wwanHasActiveLink()) {
        // Nothing to start: the button must stay usable.
        if (outlets_.dock) outlets_.dock->setConnectButtonEnabled(true);
        return false;
    }
    directService_ = std::make_shared<DirectConnectionService>();
    connectionRequested_ = false;
    // The result cannot tell whether dialling began: activateService answers false both for a
    // refusal and after connectWithProfile has dialled. connectionRequested_, cleared just before,
    // is what decides whether the button is enabled again.
    const bool result = activateService(directService_, false, false);
    if (!connectionRequested_ && outlets_.dock) outlets_.dock->setConnectButtonEnabled(true);
    return result;
}

bool PNPultaroNorvane::doConnectionOrDisconnection() {
    if (outlets_.dock) outlets_.dock->setConnectButtonEnabled(false);
    ShellNetwork* network = outlets_.network;
    if (!network || !network->wwanHasActiveLink()) {
        directService_ = std::make_shared<DirectConnectionService>();
        connectionRequested_ = false;
        const bool result = activateService(directService_);
        // A deferred request, a declined question or a service run over the
        // link there is starts nothing: the button must stay usable.
        if (!connectionRequested_ && outlets_.dock) outlets_.dock->setConnectButtonEnabled(true);
        return result;
    }
    // From here on a WWAN link is up, so the press means disconnect. The button stays disabled
    // once the user accepts and is enabled again only when the question is declined.
    usedConnectButton_ = false;
    AlertRequest question;
    question.message = text("dock.window.disconnect.message.confirmation.title");
    question.informativeText =
        pn::fillLocalizedFormat(text("dock.window.disconnect.message.confirmation"), {currentProfileName_});
    question.buttons = {text("OK"), text("button.label.cancel.min")};
    const bool accepted = services_.alerts.runAlert(question).button == 0;
    if (accepted)
        network->disconnectWWAN();
    else if (outlets_.dock)
        outlets_.dock->setConnectButtonEnabled(true);
    return accepted;
}

// True comes back only when a connection change was begun or the user agreed to run the service
// over the link in use. A service run directly, deferred, declined or dialled for gives false, so
// callers must not read false as failure.
bool PNPultaroNorvane::activateService(const ShellServicePtr& service, bool showWarnings, bool difered) {
    if (!service) return false;
    ShellNetwork* network = outlets_.network;
    if (!service->requiresConnection()) {
        runService(service);
        return false;
    }
    // Only one request is kept while the network is connecting, and a later one replaces it.
    // difered is true when activateDiferedService replays that request, which keeps it from being
    // put aside a second time.
    if (network && network->isConnecting() && !difered) {
        diferedService_ = service;
        return false;
    }
    // A service on the default connection accepts whatever link is up, WWAN or not; the default
    // profile matters only when there is none.
    if (service->useDefaultConnection()) {
        if (network && network->monitoredHasActiveLink()) {
            runService(service);
            return false;
        }
        const QString profile = outlets_.profiles ? outlets_.profiles->defaultProfileName() : QString();
        return serviceRoadWithProfile(service, profile, showWarnings, false);
    }
    QString profile;
    const QStringList profiles = outlets_.profiles ? outlets_.profiles->profileNames() : QStringList();
    const int index = service->selectedConnectionIndex();
    // An index outside the current list, such as 3 with three profiles, leads to the selection
    // panel. The choice is stored in the service, so its next activation does not ask again while
    // the index stays in range.
    if (index >= 0 && index < profiles.size()) {
        profile = profiles[index];
    } else {
        const std::optional<QString> chosen =
            outlets_.chooseConnection ? outlets_.chooseConnection(profiles) : std::nullopt;
        if (!chosen || !profiles.contains(*chosen)) return false;
        profile = *chosen;
        service->setSelectedConnectionIndex(profiles.indexOf(profile));
    }
    return serviceRoadWithProfile(service, profile, showWarnings, true);
}

bool PNPultaroNorvane::serviceRoadWithProfile(const ShellServicePtr& service, const QString& profile,
                                              bool showWarnings, bool askRadio) {
    ShellNetwork* network = outlets_.network;
    // Checked only for services with a profile of their own, since the default road passes
    // askRadio as false. With the radio off that profile cannot be dialled: the dock is sent to
    // its settings hint, or, if another link is up, the user is offered that link instead.
    if (askRadio && network && !network->wwanRadioEnabled()) {
        if (!network->monitoredHasActiveLink()) {
            if (outlets_.dock) outlets_.dock->fillGotoSettings();
            return false;
        }
        AlertRequest offer;
        offer.message = pn::fillLocalizedFormat(text("dock.window.use.actual.connection.to.service.title"),
                                                {service->name()});
        const bool kyraUK = outlets_.regional && outlets_.regional->zone() == QLatin1String("kyrauk");
        const QString linkName = network->monitoredTechnology() == QLatin1String("WI-FI")
                                     ? network->currentSSID()
                                     : text(pn::dock::lanTextKey(kyraUK));
        offer.informativeText =
            pn::fillLocalizedFormat(text("dock.window.use.actual.connection.to.service"), {linkName});
        offer.buttons = {text("OK"), text("button.label.cancel.min")};
        if (services_.alerts.runAlert(offer).button != 0) return false;
        runService(service);
        return true;
    }
    if (boolDefault(kKOVAIsConnected)) {
        const bool wwanUp = network && network->wwanHasActiveLink();
        // The link in use is enough when it is WWAN and either the service has no profile of its
        // own or its profile is the current one. With Wi-Fi or LAN alone, or another profile on
        // WWAN, the connection has to change.
        if (wwanUp && (service->useDefaultConnection() || profile == currentProfileName_)) {
            runService(service);
            return false;
        }
        return changeConnectionForService(service, profile);
    }
    // No question is put while a service is waiting to be reconnected, as the connection was
    // already agreed to earlier.
    if (!serviceToReconnect_ && showWarnings && !askBeforeConnecting(service, profile)) return false;
    connectWithProfile(service, profile);
    return false;
}

bool PNPultaroNorvane::changeConnectionForService(const ShellServicePtr& service, const QString& profile) {
    ShellNetwork* network = outlets_.network;
    // The flag is already set when the reconnection comes back here after the WWAN link was
    // dropped for a change. The user answered then, so the question is not repeated and the new
    // profile is dialled at once.
    if (!changingConnectionForService_) {
        const QString label = serviceLabel(*service);
        QString message;
        if (network && network->monitoredTechnology() == QLatin1String("WWAN"))
            message = pn::fillLocalizedFormat(text("dialog.change.active.connection.message"),
                                              {label, profile, currentProfileName_, profile});
        else
            message = pn::fillLocalizedFormat(text("dialog.change.active.connection.message.LANWIFI"),
                                              {label, profile, profile});
        const int answer = services_.warnings.showWarning(
            message, QLatin1String(kPNChangeActiveConnectionDontAskKey), text("button.label.change"), QString(),
            QString(), 0, appName() + text("pnpultaronorvane.change.connection.confirmation"));
        // Declining the change does not cancel the service: it runs over the connection that is
        // already there.
        if (answer != 1) {
            runService(service);
            return false;
        }
        serviceToReconnect_ = service;
    }
    const bool wwanUp = network && network->wwanHasActiveLink();
    connectionRequested_ = true;
    // Without a WWAN link the profile can be dialled now, and the service waits in
    // currentService_. Otherwise the old link must go first: networkControllerDisconnected sees
    // the change flag and activates serviceToReconnect_ again 8 s later.
    if (!wwanUp) {
        if (outlets_.dock) outlets_.dock->directConnectionToProfile(profile);
        currentService_ = service;
        statisticsService_ = service;
    } else {
        network->disconnectWWAN();
    }
    changingConnectionForService_ = wwanUp;
    return true;
}

bool PNPultaroNorvane::askRoaming() {
    if (!boolDefault(kPNWarnBeforeRoaming)) return true;
    const QString zone = outlets_.regional ? outlets_.regional->zone() : QString();
    WarningPanelContent question;
    question.title = appName() + text("window.connection.confirmation.roaming");
    question.message = text(zone == QLatin1String("latam") ? "pnpultaronorvane.advice.roaming.connect.latam"
                                                           : "pnpultaronorvane.advice.roaming.connect");
    question.okLabel = text("button.label.conect");
    question.dontAskEnabled = true;
    const WarningPanelResult result = services_.warnings.ask(question);
    // The tick is kept only together with a yes. Cancelling with the box ticked leaves the warning
    // on, so a refusal never turns into silent roaming connections.
    if (result.answer == 1 && result.dontAskTicked) setBoolDefault(kPNWarnBeforeRoaming, false);
    return result.answer == 1;
}

bool PNPultaroNorvane::askBeforeConnecting(const ShellServicePtr& service, const QString& profile) {
    ShellNetwork* network = outlets_.network;
    // While roaming, the roaming question takes the place of the service's own, so at most one of
    // them is shown.
    if (network && network->wwanIsRoaming()) return askRoaming();
    const bool ownProfile = service->serviceIdentifier() != DirectConnectionService::kIdentifier &&
                            !service->useDefaultConnection();
    if (!ownProfile) return true;
    const QString message = fillTwice(text("dialog.activate.service.message"), {profile, serviceLabel(*service)},
                                      {appName(), profile});
    return services_.warnings.showWarning(message, QLatin1String(kPNConnectToServiceDontAskKey),
                                          text("button.label.conect"), QString(), QString(), 1,
                                          appName() + text("window.connection.confirmation")) == 1;
}

void PNPultaroNorvane::connectWithProfile(const ShellServicePtr& service, const QString& profile) {
    LC_LOG_INFO("Connecting with the connection %s", pn::profiletext::quotedName(profile).toUtf8().constData());
    // The profile and the waiting service are recorded before dialling, because
    // networkControllerConnected takes the service to run from currentService_.
    currentProfileName_ = profile;
    if (outlets_.dock) outlets_.dock->setProfileShowName(profile);
    currentService_ = service;
    statisticsService_ = service;
    // Only the dock's own connect road goes down the list of profiles: a
    // service connects with its profile (the default one or its own) and no
    // other, so a failure never leaves the user on a profile nobody chose.
    if (service->serviceIdentifier() == DirectConnectionService::kIdentifier && service->useDefaultConnection()) {
        connectionRequested_ = outlets_.dock != nullptr;
        if (outlets_.dock) outlets_.dock->connectOrDisconnect();
        return;
    }
    if (!outlets_.network) return;
    const QVariantMap request = outlets_.network->requestForProfile(profile);
    // A profile that yields no request counts as answer 0 and so as a failed start. Only 1 means
    // that dialling has begun.
    const int answer = request.isEmpty() ? 0 : outlets_.network->connectToProfile(request);
    connectionRequested_ = answer == 1;
    // A failure that comes later is reported by the network manager.
    if (answer != 1) handleConnectionError(std::nullopt);
}

// ---- Connected and disconnected ----

void PNPultaroNorvane::activateReconnectService() {
    // Called on each connection, this replaces the service kept for a change with a plain direct
    // connection on the current profile; the original service is run from currentService_ instead.
    // The index is -1 when the profile is not in the list.
    const int index = outlets_.profiles ? outlets_.profiles->indexOfProfile(currentProfileName_) : -1;
    serviceToReconnect_ = std::make_shared<DirectConnectionService>(false, index);
}

void PNPultaroNorvane::activateDiferedService() {
    if (!diferedService_) {
        changingConnectionForService_ = false;
        return;
    }
    // Emptied before activation, so that the request is replayed once only.
    const ShellServicePtr service = std::exchange(diferedService_, nullptr);
    activateService(service, true, true);
}

void PNPultaroNorvane::searchProfileIfConnectedByTheOS(const QString& technology) {
    if (technology != QLatin1String("WWAN") || !outlets_.network || !outlets_.profiles) return;
    // A link we dialled is named by the profile the network manager dialled,
    // wherever the dial started (dock, available networks, a service).
    const QString dialled = outlets_.network->actualProfile();
    // The profile is sought in falling order of certainty: the one dialled, the system
    // connection's name, the profile with its APN, then the first in the list. With no profiles at
    // all, the APN itself serves as the name.
    if (!dialled.isEmpty() && outlets_.profiles->indexOfProfile(dialled) >= 0) {
        changeCurrentProfile(dialled);
        if (outlets_.dock) outlets_.dock->setProfileShowName(dialled);
        return;
    }
    const QString name = outlets_.network->systemConnectionName();
    const QString apn = outlets_.network->systemConnectionAPN();
    QString profile;
    if (!name.isEmpty() && outlets_.profiles->indexOfProfile(name) >= 0) profile = name;
    if (profile.isEmpty() && !apn.isEmpty()) profile = outlets_.profiles->profileNameForAPN(apn);
    if (!profile.isEmpty()) {
        outlets_.network->setActualProfile(profile);
        changeCurrentProfile(profile);
        return;
    }
    const QStringList order = outlets_.profiles->profileNames();
    if (order.isEmpty()) {
        if (apn.isEmpty()) return;
        outlets_.network->setActualProfile(apn);
        currentProfileName_ = apn;
    } else {
        currentProfileName_ = order.first();
    }
}

void PNPultaroNorvane::networkControllerConnected(const platform::Notification& notification) {
    LC_LOG_INFO("PNApp connecting.....");
    const QString technology = notification.sender.toString();
    activateReconnectService();
    activateDiferedService();
    searchProfileIfConnectedByTheOS(technology);
    if (technology == QLatin1String("WWAN")) setBoolDefault(kKOVAIsConnected3G, true);
    setBoolDefault(kKOVAIsConnected, true);
    if (currentService_) {
        // Taken out before it runs, so a second connected notification, for instance from another
        // technology, does not run the same service again.
        const ShellServicePtr waiting = std::exchange(currentService_, nullptr);
        runService(waiting);
    }
    if (DockConnectionRoad* dock = outlets_.dock) {
        dock->updateConnectionAwareWidgets();
        // Together with the immediate call this makes five refreshes, the delayed ones at 3000,
        // 6000, 10000 and 30000 ms.
        for (const int seconds : {3, 6, 10, 30})
            services_.scheduler.after(platform::Duration(seconds * 1000), [dock] { dock->updateConnectionAwareWidgets(); });
    }
}

void PNPultaroNorvane::networkControllerDisconnected(const platform::Notification& notification) {
    LC_LOG_INFO("Disconnected network controller");
    setBoolDefault(kKOVAIsConnected3G, false);
    // "KOVAIsConnected" says a data connection is up: it goes with the last link.
    if (outlets_.network && !outlets_.network->monitoredHasActiveLink())
        setBoolDefault(kKOVAIsConnected, false);
    const QString technology = notification.userInfo.value(kTechnologyDisconnectedKey).toString();
    if (serviceToReconnect_) {
        // Without a WWAN device no reconnection is scheduled, and the early return leaves
        // currentService_ and statisticsService_ as they are.
        if (!outlets_.network || !outlets_.network->hasWWANDevice()) return;
        const bool wwan = technology == QLatin1String("WWAN");
        if (changingConnectionForService_ && wwan) {
            scheduleReconnect(kServiceChangeReconnectDelay);
            return;
        }
        // A drop outside a change is redialled only if it was unexpected, was on WWAN and the
        // user's default allows it. Otherwise control falls through and the waiting services are
        // forgotten.
        if (!outlets_.network->expectedDisconnection() && boolDefault(kAutoReconect) && wwan) {
            LC_LOG_INFO("Autoreconnecting ...");
            scheduleReconnect(kAutoReconnectDelay);
            return;
        }
    }
    currentService_.reset();
    statisticsService_.reset();
}

void PNPultaroNorvane::scheduleReconnect(platform::Duration delay) {
    reconnectTimers_.push_back(services_.scheduler.after(delay, [this] {
        reconnectTimers_.erase(reconnectTimers_.begin());
        activateServiceReconnect();
    }));
}

void PNPultaroNorvane::cancelReconnects() {
    for (const platform::TimerId id : reconnectTimers_) services_.scheduler.cancel(id);
    reconnectTimers_.clear();
}

void PNPultaroNorvane::activateServiceReconnect() {
    if (!serviceToReconnect_) return;
    // A direct connection has nothing left to do once the application is connected, so it is
    // dropped. Other services go on, since they still have to be run.
    if (serviceToReconnect_->serviceIdentifier() == DirectConnectionService::kIdentifier && isAppConected()) {
        serviceToReconnect_.reset();
        return;
    }
    activateService(serviceToReconnect_, false, false);
}

void PNPultaroNorvane::cancelConnection() {
    // With this cleared, a reconnection that still fires returns at once from
    // activateServiceReconnect.
    serviceToReconnect_.reset();
    cancelReconnects();
}

// ---- Connection errors ----

void PNPultaroNorvane::handleConnectionError(const std::optional<Error>& error) {
    // Cleared first so that the disconnected handling below, called with an empty notification,
    // runs to its end and drops the waiting services rather than leaving early or scheduling a
    // reconnection.
    serviceToReconnect_.reset();
    networkControllerDisconnected({});
    // A cancellation by the user has its state cleared like any failure, but shows no alert and
    // does not reach errorDelegate_.
    if (error && error->code == kUserCancelledErrorCode) return;
    AlertRequest alert;
    alert.style = AlertRequest::Style::Critical;
    alert.buttons = {text("button.label.accept")};
    const bool pultaro = error && error->domain == Error::kPultaroErrorDomain;
    if (pultaro && error->code == 50) {
        alert.title = text("error.missing.bsdport.title");
        alert.message = text("error.missing.bsdport");
        alert.buttons << text("error.missing.bsdport.configure.buton.label");
        // Button 1 is the configure button appended after accept. The error delegate is told
        // before the preferences open, whichever button was pressed.
        const int answer = services_.alerts.runAlert(alert).button;
        if (errorDelegate_) errorDelegate_();
        if (answer == 1 && outlets_.showDevicesPreferences) outlets_.showDevicesPreferences();
        return;
    }
    alert.title = text("error.failed.connection.start.title");
    // Code 51 has its own text only within the application's error domain; the same number from
    // another domain, or no error at all, gives the general message.
    alert.message = text(pultaro && error->code == 51 ? "error.device.not.ready" : "error.failed.connection.start.msg");
    services_.alerts.runAlert(alert);
    if (errorDelegate_) errorDelegate_();
}
