// The delegate's start-up, quitting, network registration and tray menu.

#include "PultaroApp/shell/PNPultaroNorvane.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/system/WebAddress.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/shell/DockConnectionRoad.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/ShellLauncherWindow.h"
#include "PultaroApp/shell/ShellNetwork.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "PultaroApp/shell/ShellRegional.h"
#include "PultaroApp/shell/UserDisconnectionLog.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

// Callers pass constData() of the result straight to a log macro: the temporary array lives until
// the end of that full expression, so the pointer must not be kept longer.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The machine's model as the kernel names it ("x86_64"); "Unknown" when unreadable.
QString hardwareModel() {
    struct utsname name {};
    if (::uname(&name) != 0 || name.machine[0] == '\0') return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(name.machine).left(128);
}

// The machine's product name as the firmware gives it, else "<model> computer model".
QString computerModel() {
    QFile file(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (file.open(QIODevice::ReadOnly)) {
        // The kernel ends the name with a newline, which trimming removes; a name of nothing but
        // blanks falls through to the model below.
        const QString name = QString::fromUtf8(file.read(128)).trimmed();
        if (!name.isEmpty()) return name;
    }
    return hardwareModel() + QStringLiteral(" computer model");
}

unsigned long long physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure, so 0 here means the size is unknown. The cast comes before
    // the multiplication, so the product is computed in the wide unsigned type even where long has
    // 32 bits.
    return pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) * pageSize : 0;
}

}  // namespace

PNPultaroNorvane::PNPultaroNorvane(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

PNPultaroNorvane::~PNPultaroNorvane() {
    cancelReconnects();
    // The handlers registered in awakeFromNib capture this, so none may stay registered after the
    // object is gone.
    services_.center.removeObserver(this);
}

QString PNPultaroNorvane::text(const QString& key) const {
    // Without a localizer the key itself becomes the visible text.
    return services_.localize ? services_.localize(key) : key;
}

QString PNPultaroNorvane::appName() const {
    if (outlets_.regional) return outlets_.regional->appName();
    return QCoreApplication::applicationName();
}

void PNPultaroNorvane::setBoolDefault(const char* key, bool value) {
    services_.defaults.set(key, plist::Value(value));
}

bool PNPultaroNorvane::boolDefault(const char* key) const {
    if (const auto flag = services_.defaults.boolean(key)) return *flag;
    // A flag may also be stored as a number: 1 or 2 reads as true and 0 as false. A key with
    // neither form is false.
    if (const auto number = services_.defaults.integer(key)) return *number != 0;
    return false;
}

void PNPultaroNorvane::changeCurrentProfile(const QString& name) { currentProfileName_ = name; }

bool PNPultaroNorvane::isAppConected() const { return outlets_.network && outlets_.network->monitoredHasActiveLink(); }

// ---- Start-up ----

void PNPultaroNorvane::awakeFromNib() {
    shouldterminateApp_ = false;
    usedConnectButton_ = false;
    connectionAtLaunchPerformed_ = false;

    auto& center = services_.center;
    center.addObserver(this, kPNServiceClickedNotification, {}, [this](const platform::Notification& note) {
        // A missing or differently typed entry converts to a null pointer, and such a click is
        // ignored.
        const auto service = note.userInfo.value(QStringLiteral("service")).value<ShellServicePtr>();
        if (service) activateService(service);
    });
    center.addObserver(this, PNNetworkControllerConnectedNotification, {},
                       [this](const platform::Notification& note) { networkControllerConnected(note); });
    center.addObserver(this, PNNetworkControllerDisconnectedNotification, {},
                       [this](const platform::Notification& note) { networkControllerDisconnected(note); });
    center.addObserver(this, KVProfilesDefaultChanged, {}, [this](const platform::Notification&) {
        if (!outlets_.network || !outlets_.profiles) return;
        // A new default profile becomes the current one only while the modem is idle; during an
        // attempt or an open link the current name must go on naming the profile in use.
        if (outlets_.network->isConnecting() || outlets_.network->isDisconnecting() ||
            outlets_.network->wwanHasActiveLink())
            return;
        changeCurrentProfile(outlets_.profiles->defaultProfileName());
        if (outlets_.dock) outlets_.dock->profilesChanged();
    });
    center.addObserver(this, kDefaultConnectionChanged, {},
                       [this](const platform::Notification&) { refreshConnectButtonToolTip(); });
    center.addObserver(this, kPNDeviceRegistered, {},
                       [this](const platform::Notification&) { deviceRegistered(); });

    currentService_.reset();
    statisticsService_.reset();
    currentProfileName_.clear();
    changingConnectionForService_ = false;
    // toggleLauncherSize flips this flag, so it has to start as false: a stored true then leads to
    // the collapsed height and is stored as true again.
    collapsed_ = false;
    if (boolDefault(kLauncherIsCollapsed))
        toggleLauncherSize();
    else if (outlets_.launcher)
        outlets_.launcher->setCollapseButton(text("button.label.contract"), text("tooltip.contract.button"));
    refreshConnectButtonToolTip();
    diferedService_.reset();

    // These flags live in the defaults and would outlast the run. A connected flag left over from
    // an abrupt end would, for example, make trayMenuEntries leave out the connect entry with no
    // link open.
    setBoolDefault(kPNChangeActiveConnectionDontAskKey, false);
    setBoolDefault(kKOVAIsConnected3G, false);
    setBoolDefault(kKOVAIsConnected, false);
    setBoolDefault(kPNDirectConnectDontAskKey, false);
    setBoolDefault(kPNConnectToServiceDontAskKey, false);
}

void PNPultaroNorvane::refreshConnectButtonToolTip() {
    if (!outlets_.dock) return;
    // Without a profile list the tool tip is filled with an empty name.
    const QString profile = outlets_.profiles ? outlets_.profiles->defaultProfileName() : QString();
    outlets_.dock->setConnectButtonToolTip(pn::fillLocalizedFormat(text("tooltip.connect.button"), {profile}));
}

// Answers false only when the user declines the first-launch notice, after asking the application
// to quit. The notice is left out when the skip flag is set, when there are no regional settings
// or when they do not want it.
bool PNPultaroNorvane::applicationDidFinishLaunching() {
    const ShellRegional* regional = outlets_.regional;
    const QString zone = regional ? regional->zone() : QString();
    if (zone == QLatin1String("latam")) initialConnectionLogs();
    LC_LOG_INFO("Connect on launch param : %s",
                utf8(QString::fromStdString(services_.defaults.string(kConnectAfterLaunching).value_or(""))).constData());

    // The roaming warning starts as the operator wants it until the user chooses.
    if (regional && !services_.defaults.hasStoredValue(kPNWarnBeforeRoaming))
        services_.defaults.registerDefaults({{kPNWarnBeforeRoaming, plist::Value(regional->showRoamingWarningPolicy())}});

    if (boolDefault(kSkipFirstTimeMessage) || !regional || !regional->showFirstLaunchWarning()) return true;
    AlertRequest notice;
    notice.title = appName();
    // The zone is compared before isDE(), so a zone named here keeps its own text whatever isDE()
    // says.
    if (zone == QLatin1String("latam")) {
        notice.message = text("warnning.first.launch.warning.latam");
    } else if (zone == QLatin1String("kyrauk")) {
        notice.message = text("warnning.first.launch.warning.kyrauk");
        notice.title = appName() + QStringLiteral(" - ") + text("warnning.first.launch.warning.title.kyrauk");
    } else if (regional->isDE()) {
        notice.message = text("warnning.first.launch.warning.rovidu");
    } else {
        notice.message = text("warnning.first.launch.warning");
    }
    notice.buttons = {text("button.label.accept"), text("button.label.cancel.min")};
    notice.style = AlertRequest::Style::Informational;
    // Button 0 is the first in the list, accept; any other answer counts as declining.
    if (services_.alerts.runAlert(notice).button == 0) return true;
    // Raised before the quit is requested, so that whatever the request sets off already finds the
    // application going away.
    shouldterminateApp_ = true;
    if (outlets_.quitApplication) outlets_.quitApplication();
    return false;
}

void PNPultaroNorvane::initialConnectionLogs() {
    LC_LOG_CONNECTION("%s v%s", utf8(appName()).constData(),
                      utf8(QCoreApplication::applicationVersion()).constData());
    LC_LOG_CONNECTION("OS %s", utf8(QSysInfo::prettyProductName() + QStringLiteral(" ") +
                                    QSysInfo::kernelVersion()).constData());
    LC_LOG_CONNECTION("%s %s, %d Processor(s),  Total RAM: %llu bytes", utf8(hardwareModel()).constData(),
                      utf8(computerModel()).constData(),
                      QThread::idealThreadCount(), physicalMemory());
}

// Swaps the two characters of each pair and keeps the first 19 of the result. For example
// "983410214365870921F5" becomes "8943011234567890125F", and the cut drops the final "F". A value
// of any other length gives an empty string, and deviceRegistered then logs no ICC line.
QString PNPultaroNorvane::iccForLog(const QString& icc) {
    if (icc.size() != 20) return {};
    QString swapped;
    for (int i = 0; i + 1 < icc.size(); i += 2) swapped += QString(icc[i + 1]) + icc[i];
    return swapped.left(19);
}

void PNPultaroNorvane::deviceRegistered() {
    if (boolDefault(kConnectAtLaunch) && !connectionAtLaunchPerformed_) {
        connectionAtLaunchPerformed_ = true;  // before connecting: a registration meanwhile must not start another
        automaticConnectionOnStartup();
    }
    // Set even when connecting at launch is switched off, so that only the first registration of a
    // run can start the automatic connection: switching the setting on later has no effect on the
    // next modem registered.
    connectionAtLaunchPerformed_ = true;
    services_.center.post(kNotificationTrafficAlertChanged, platform::senderOf(this));
    if (!outlets_.network) return;
    const QVariantMap info = outlets_.network->wwanInfo();
    // Each format passed here must hold exactly one %s. A key absent from the modem's information
    // is logged as an empty text.
    auto line = [&info](const char* format, const char* key) {
        LC_LOG_CONNECTION(format, utf8(info.value(QLatin1String(key)).toString()).constData());
    };
    line("WWAN device model: %s", "model");
    line("WWAN device manufacturer: %s", "manufacturer");
    line("WWAN device revision: %s", "firmware");
    line("WWAN device IMEI: %s", "imei");
    line("WWAN device IMSI: %s", "imsi");
    if (const QString icc = iccForLog(info.value(QStringLiteral("icc")).toString()); !icc.isEmpty())
        LC_LOG_CONNECTION("WWAN device ICC: %s", utf8(icc).constData());
    line("WWAN operator: %s", "carrier");
}

// ---- Quitting ----

bool PNPultaroNorvane::applicationShouldTerminate() {
    LC_LOG_INFO("Application should terminate");
    // Raised before the question is shown, so code that runs while the alert is open already sees
    // the application as ending; a refusal takes it back below.
    shouldterminateApp_ = true;
    ShellNetwork* network = outlets_.network;
    // Only an open WWAN link makes quitting a question, because accepting it cuts that link. A
    // Wi-Fi link is left up and merely announced as disconnected.
    if (network && network->wwanHasActiveLink()) {
        AlertRequest question;
        question.title = pn::fillLocalizedFormat(text("warnning.exit.aplication.title"), {appName()});
        question.message = pn::fillLocalizedFormat(text("warnning.exit.aplication"), {appName(), appName()});
        question.buttons = {text("button.label.accept"), text("button.label.cancel.min")};
        if (services_.alerts.runAlert(question).button != 0) {
            // The application goes on: traffic updates and the dock must not
            // take it for one that is going away.
            shouldterminateApp_ = false;
            return false;
        }
        network->disconnectWWAN();
        logUserDisconnection();
        network->setActualProfile(QString());
        if (outlets_.dock) outlets_.dock->clearTimerSpeed();
        // Posted by hand so that the observers, networkControllerDisconnected among them, hear of
        // the disconnection during the shutdown. The technology goes along in the user info as
        // well.
        services_.center.post(PNNetworkControllerDisconnectedNotification, QStringLiteral("WWAN"),
                              {{kTechnologyDisconnectedKey, QStringLiteral("WWAN")}});
    } else if (network && network->wifiHasActiveLink()) {
        services_.center.post(PNNetworkControllerDisconnectedNotification, QStringLiteral("WI-FI"),
                              {{kTechnologyDisconnectedKey, QStringLiteral("WI-FI")}});
    }
    // Reached with or without a link, but not after a refusal, where the flags must go on
    // describing the open connection.
    setBoolDefault(kKOVAIsConnected3G, false);
    setBoolDefault(kKOVAIsConnected, false);
    return true;
}

void PNPultaroNorvane::applicationWillTerminate() {
    cancelReconnects();
    // Cleared a second time, since anything that set these flags after applicationShouldTerminate
    // would otherwise leave them stored as true.
    setBoolDefault(kKOVAIsConnected3G, false);
    setBoolDefault(kKOVAIsConnected, false);
}

// ---- Tray menu ----

std::vector<TrayMenuEntry> PNPultaroNorvane::trayMenuEntries() const {
    std::vector<TrayMenuEntry> entries{{QStringLiteral("dock.menu.show.dock"), TrayMenuEntry::Action::ShowDock}};
    const bool connected = boolDefault(kKOVAIsConnected);
    // Three cases follow from the two flags. Without a connection the menu offers to connect, and
    // with a 3G one it offers to disconnect. When connected without the 3G flag neither entry
    // appears, so the menu has two entries, not three.
    if (!connected)
        entries.push_back({QStringLiteral("button.label.conect"), TrayMenuEntry::Action::ConnectOrDisconnect});
    else if (boolDefault(kKOVAIsConnected3G))
        entries.push_back({QStringLiteral("button.label.disconect"), TrayMenuEntry::Action::ConnectOrDisconnect});
    entries.push_back({QStringLiteral("dock.menu.label.available.network"), TrayMenuEntry::Action::AvailableNetworks});
    return entries;
}

void PNPultaroNorvane::trayMenuActivated(TrayMenuEntry::Action action) {
    switch (action) {
        case TrayMenuEntry::Action::ShowDock:
            if (outlets_.dock) outlets_.dock->showDockWindow();
            return;
        case TrayMenuEntry::Action::ConnectOrDisconnect:
            // Both menu labels share this action, so the menu does not say which of the two was
            // shown; the direction is settled at the time of the click.
            doConnectionOrDisconnection();
            return;
        case TrayMenuEntry::Action::AvailableNetworks:
            if (outlets_.network) outlets_.network->showAvailableNetworks();
            return;
    }
}

// The error is returned unchanged in each case; opening the redirect page is a side effect and
// does not replace its presentation.
Error PNPultaroNorvane::willPresentError(const Error& error) {
    // The login client puts the page under "redirect" when the registration
    // service redirected (code 30); code 20 is kept for errors that name one.
    if (error.domain == KVNimbusErrorDomain && error.userInfo.contains(KVNimbusRedirectKey)) {
        // Strict parsing rejects a malformed address, where the tolerant mode would try to repair
        // it.
        const QUrl redirect(error.userInfo.value(KVNimbusRedirectKey).toString(), QUrl::StrictMode);
        // Only a web page is opened: the address comes from the network.
        if (pn::isWebAddress(redirect) && services_.workspace)
            services_.workspace->openUrl(redirect);
        else if (!redirect.isEmpty())
            LC_LOG_WARN("Hotspot redirect not opened");
    }
    return error;
}

void PNPultaroNorvane::toggleLauncherSize() {
    if (ShellLauncherWindow* launcher = outlets_.launcher) {
        // The flag still holds the state before the switch, so true means expand now. The button
        // is then labelled with the opposite action, the one its next click performs.
        if (collapsed_) {
            launcher->setLauncherHeight(kLauncherExpandedHeight);
            launcher->setCollapseButton(text("button.label.contract"), text("tooltip.contract.button"));
        } else {
            launcher->setLauncherHeight(kLauncherCollapsedHeight);
            launcher->setCollapseButton(text("button.label.expand"), text("tooltip.expand.button"));
        }
    }
    // The state turns and is stored even without a launcher window, so each call counts as one
    // switch and the next start-up reads the latest state.
    collapsed_ = !collapsed_;
    setBoolDefault(kLauncherIsCollapsed, collapsed_);
}
