// The connect button: what a press does in each state, its look, its
// tooltip, the named-profile connection and the cannot-connect road.

#include <QDir>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "logcore/LCLogMacros.h"

namespace pn::dock {

using namespace std::chrono_literals;

// A press on the connect button is sorted in connectOrDisconnect into one of four outcomes: the
// settings road, ending the modem's link, cancelling a running attempt, or starting a connection a
// second later. Both ways of starting share one pattern: on success the button is disabled,
// progress is drawn and the button is checked again after five seconds; on failure an alert is
// shown and the button is drawn again at once. updateConnectButton derives look, enabled state and
// tooltips from the monitored device's present state. One-shot tasks that are still waiting have
// their ids in delayed_, so a cancelled attempt can drop them together.
KVNetworkDevice* KVDockWindowController::modemDevice() const {
    const DockModem* m = modem();
    return m ? m->device() : nullptr;
}

// The null test has to come first: with nothing monitored and no modem, the two null pointers
// would compare equal and give true.
bool KVDockWindowController::monitoredIsModemOrWifi() const {
    KVNetworkDevice* m = monitored();
    return m && (m == modemDevice() || m == source_->wifiDevice());
}

// False without a modem as well as with its radio off, so a caller that has seen true may use
// modem() without a null test of its own.
bool KVDockWindowController::radioOn() const {
    const DockModem* m = modem();
    return m && m->isRadioEnabled();
}

// The id exists only once the scheduler has answered, after the task is built, so both share it
// through a pointer and the task reads it when it runs. This relies on the scheduler not running
// the task inside the call itself. The task holds this, so it must have run or been cancelled
// before the controller goes away.
void KVDockWindowController::after(platform::Duration delay, std::function<void()> task) {
    auto id = std::make_shared<platform::TimerId>(0);
    *id = services_.scheduler.after(delay, [this, id, task = std::move(task)] {
        // The id leaves the list before the task runs, so a task that queues another or calls
        // cancelDelayed finds only ids still waiting.
        std::erase(delayed_, *id);
        task();
    });
    delayed_.push_back(*id);
}

// Drops whatever was queued through after, the pending start of a connection as well as the later
// checks of the button.
void KVDockWindowController::cancelDelayed() {
    for (platform::TimerId id : delayed_) services_.scheduler.cancel(id);
    delayed_.clear();
}

void KVDockWindowController::connectOrDisconnect() {
    KVNetworkDevice* m = monitored();
    const bool wwanUnusable = !radioOn();
    const bool wifiUsable = source_ && source_->wifiDevice() && source_->isActiveAirport();
    // The settings road needs all three: no usable radio, nothing monitored or a WWAN device, and
    // no active Wi-Fi. With the radio off and a cable device monitored, for instance, the press
    // goes on to the steps below.
    if (wwanUnusable && (!m || m->technology() == KVWWANTechnology) && !wifiUsable) {
        fillGotoSettings();
        return;
    }
    services_.appModel.setUsedConnectButton(true);
    // Only the modem's own link is ended here. With a monitored Wi-Fi or cable link the press
    // falls through, so it can still start a connection.
    if (m && m->hasActiveLink() && m == modemDevice()) {
        setConnectEnabled(false);
        const QString text = fillLocalizedFormat(
            tr_(QStringLiteral("dock.window.disconnect.message.confirmation")), {currentProfileName()});
        const int answer = services_.alerts.runAlert(
            tr_(QStringLiteral("dock.window.disconnect.message.confirmation.title")), text,
            {tr_(QStringLiteral("button.label.disconect")), tr_(QStringLiteral("button.label.cancel.min"))});
        // Answer 0 stands for the first label in the list above, so the order of the labels
        // decides what is confirmed.
        if (answer == 0) {
            services_.appModel.cancelConnection();
            setConnectEnabled(false);
            m->disconnect();
            LC_LOG_CONNECTION("WWAN user disconnection");
            source_->updateNetManagerActualProfile(QString());
        } else {
            setConnectEnabled(true);
        }
        clearTimerSpeed();
        return;
    }
    if (m && connecting()) {
        services_.appModel.cancelConnection();
        // This must precede the after call below, or the new check would be dropped too. It also
        // removes a start or check still waiting from the attempt being cancelled.
        cancelDelayed();
        setConnectEnabled(false);
        m->disconnect();
        source_->notifyCancelStartConnection();
        source_->updateNetManagerActualProfile(QString());
        after(5000ms, [this] { updateConnectButton(); });
        // The attempt's progress timer stops before the text changes and a new one starts at 600
        // ms, the step connectionProgress also gives for a link going down.
        clearTimerProgress();
        newprogressIndicator_->setProgressText(capitalized(tr_(QStringLiteral("status.disconnecting"))));
        startProgressTimer(600ms);
        // A named attempt had made its own profile the current one; cancelling goes back to the
        // default.
        services_.appModel.changeCurrentProfile(services_.appModel.defaultProfileName());
        return;
    }
    // The start waits a second, and the button is disabled meanwhile to keep a second press from
    // queueing another start.
    after(1000ms, [this] { directConnection(); });
    setConnectEnabled(false);
}

void KVDockWindowController::directConnection() {
    if (!source_) return;
    const int result = source_->directConnection();
    // Only -1 means the start failed; any other value counts as started. The current profile
    // changes only after that, so a failed start leaves it as it was.
    if (result != -1) {
        setConnectEnabled(false);
        // Draws the button from the device's state even if no status change has arrived by then.
        after(5000ms, [this] { updateConnectButton(); });
        updateConectionProgressBar();
        services_.appModel.changeCurrentProfile(services_.appModel.defaultProfileName());
        return;
    }
    services_.alerts.runAlert(tr_(QStringLiteral("error.failed.connection.start.title")),
                              tr_(QStringLiteral("error.failed.connection.start.title")),
                              {tr_(QStringLiteral("button.label.accept"))});
    clearTimerProgress();
    updateConnectButton();
}

// A missing source, a missing modem and an empty profile row all leave result at -1, so they end
// in the same alert as a start that was refused.
void KVDockWindowController::directConnectionToProfile(const QString& name) {
    QVariantMap row = services_.appModel.profileRow(name);
    const DockModem* m = modem();
    int result = -1;
    if (source_ && m && !row.isEmpty()) {
        // These inserts replace values of the same key in a local copy of the row; the modem's
        // figures are those of this moment.
        row.insert(QStringLiteral("modemScript"), QStringLiteral("PNGPRS"));
        row.insert(QStringLiteral("originalModemScript"),
                   QDir(KVThemeManager::shared().resourcesDirectory()).filePath(QStringLiteral("PNGPRS")));
        row.insert(QStringLiteral("signal"), QString::number(m->signalLevel()));
        row.insert(QStringLiteral("technology"), KVWWANTechnology);
        // The device travels as a plain QObject pointer, so a reader has to take it out as that
        // type and cast it back. The row does not own it.
        row.insert(QStringLiteral("device"), QVariant::fromValue(static_cast<QObject*>(m->device())));
        row.insert(QStringLiteral("name"), name);
        result = source_->connectToProfile(row);
    }
    if (result != -1) {
        setConnectEnabled(false);
        after(5000ms, [this] { updateConnectButton(); });
        updateConectionProgressBar();
        services_.appModel.changeCurrentProfile(name);
        return;
    }
    services_.alerts.runAlert(tr_(QStringLiteral("error.failed.connection.start.title")),
                              tr_(QStringLiteral("error.failed.connection.start.title")),
                              {tr_(QStringLiteral("button.label.accept"))});
    clearTimerProgress();
    updateConnectButton();
}

void KVDockWindowController::setConnectEnabled(bool enabled) { connectButton_->setEnabled(enabled); }

bool KVDockWindowController::isConnectButtonEnabled() const { return connectButton_->isEnabled(); }

void KVDockWindowController::setConnectButtonToolTip(const QString& text) {
    buttonconnectTooltipText_ = text;
    connectButton_->setToolTip(text);
}

// Where isGB() holds, the visible label keeps its text and only the remembered candidate text
// takes the name.
void KVDockWindowController::setProfileShowName(const QString& name) {
    if (!services_.regional.isGB()) connection_->setText(name);
    candidateConnectionText_ = name;
}

void KVDockWindowController::setLook(ConnectLook look) {
    look_ = look;
    QString title = tr_(connectTitleKey(look, services_.regional.isDE()));
    if (services_.regional.isKyraUK() || services_.regional.isDaxFamily()) title = capitalized(title);
    connectButton_->setText(title);
    connectButton_->setTitleColor(Qt::white);
    connectButton_->setOriginalImage(themedImageNamed(connectImageName(look)));
}

void KVDockWindowController::updateConnectButton() {
    KVNetworkDevice* m = monitored();
    // Without a monitored device the link and modem arguments are both false, and the device is
    // never dereferenced.
    const ConnectButtonState state = connectButtonState(m != nullptr, connecting(), disconnecting(),
                                                        m && m->hasActiveLink(), m && m == modemDevice());
    setLook(state.look);
    setConnectEnabled(state.enabled);
    calculateConnectButtonTooltip(state.tooltip);
    calculateStatusTooltip(state.tooltip);
}

// The numbers follow the texts chosen: 0 an attempt that a press would cancel, 1 a link up, 2 a
// link going down, 3 idle. Any other number, or isGB(), clears the tooltip.
void KVDockWindowController::calculateConnectButtonTooltip(int state) {
    QString tooltip;
    if (!services_.regional.isGB()) {
        switch (state) {
            case 0:
                tooltip =
                    fillLocalizedFormat(tr_(QStringLiteral("dock.window.button.cancel.connect.tooltip.text")),
                                        {currentProfileName()});
                break;
            case 1: {
                const QString technology = monitored() ? monitored()->technology() : QString();
                if (technology == KVWWANTechnology)
                    tooltip = tr_(QStringLiteral("dock.window.button.disconnect.tooltip.text"));
                else if (technology == KVLANTechnology)
                    tooltip = tr_(QStringLiteral("dock.window.status.tooltip.connectedLAN.text"));
                else
                    tooltip = tr_(QStringLiteral("dock.window.status.tooltip.connected.WiFi.text"));
                break;
            }
            case 2:
                tooltip =
                    fillLocalizedFormat(tr_(QStringLiteral("dock.window.button.disconnecting.tooltip.text")),
                                        {currentProfileName()});
                break;
            case 3:
                tooltip = tr_(QStringLiteral("dock.window.button.connect.tooltip.text2"));
                break;
            default:
                break;
        }
    }
    buttonconnectTooltipText_ = tooltip;
    connectButton_->setToolTip(tooltip);
}

int KVDockWindowController::networkStatus() {
    KVNetworkDevice* m = monitored();
    // The result is also kept in lastNetworkStatus_, so asking for the status changes the
    // controller.
    lastNetworkStatus_ = pn::dock::networkStatus(disconnecting(), connecting(), m && m->hasActiveLink());
    return lastNetworkStatus_;
}

void KVDockWindowController::networkStatusChanged() {
    updateStatusInfo();
    updateConnectButton();
    updateConectionProgressBar();
    updateConnectionAwareWidgets();
}

void KVDockWindowController::updateConnectionAwareWidgets() {
    updateStatusInfo();
    updateTechlabel();
    updateDeviceTab();
    updateConectionProgressBar();
    updateConnectButton();
    updateDeviceButton();
    updateNetLabelUK();
    updateDockTile();
}

// lastStatusConnection_ holds 1 for a link up, 2 for an attempt and 3 once it is going down or
// over. After an attempt that fails, the first call finds 2, still names the profile and stores 3;
// the next call finds 3 and shows the hint. Without a modem the number is left alone.
void KVDockWindowController::updateCandidateConnectionText() {
    const QString hint = services_.regional.isLATAM()
                             ? tr_(QStringLiteral("window.dock.smart.connection.text.latam"))
                             : tr_(QStringLiteral("window.dock.smart.connection.text"));
    KVNetworkDevice* modemLink = modemDevice();
    if (!modemLink) {
        candidateConnectionText_ = hint;
    } else if (modemLink->hasActiveLink()) {
        candidateConnectionText_ = currentProfileName();
        lastStatusConnection_ = 1;
    } else if (connecting() || disconnecting()) {
        candidateConnectionText_ = currentProfileName();
        lastStatusConnection_ = disconnecting() ? 3 : 2;
    } else if (lastStatusConnection_ == 2) {
        candidateConnectionText_ = currentProfileName();
        lastStatusConnection_ = 3;
    } else {
        candidateConnectionText_ = hint;
    }
}

void KVDockWindowController::changeTheCurrentProfile(const QString& name) {
    KVNetworkDevice* m = monitored();
    // techProfileUK_ follows the name only while no WWAN device is monitored; otherwise it keeps
    // its earlier value.
    if (!m || m->technology() != KVWWANTechnology) techProfileUK_ = name;
    updateDeviceTab();
    services_.appModel.changeCurrentProfile(name);
    if (!services_.regional.isGB()) connection_->setText(name);
    candidateConnectionText_ = name;
    updateNetLabelUK();
}

}  // namespace pn::dock
