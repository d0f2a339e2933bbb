// The connect button's side of the controller: the road's facts for its
// machine (ConnectButtonMachine.h), the road actions the machine asks for, the
// button's look and tooltip, and the named-profile connection.

#include <QDir>
#include <utility>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "PultaroApp/shell/UserDisconnectionLog.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"

namespace pn::dock {

using namespace std::chrono_literals;

// Null both without a modem and when the modem gives no device, so callers test this one result
// and need not ask for the modem first.
KVNetworkDevice* KVDockWindowController::modemDevice() const {
    const DockModem* m = modem();
    return m ? m->device() : nullptr;
}

// The device an attempt under way runs on. The dock follows the link that
// holds the route, so while the modem dials beside an up cable or Wi-Fi the
// followed device is not the one to stop.
KVNetworkDevice* KVDockWindowController::attemptDevice() const {
    // The modem wins only while the source names WWAN as the technology being connected and the
    // modem has a device; otherwise the followed device is returned, which may be null.
    if (source_ && source_->connectingTechnology() == KVWWANTechnology)
        if (KVNetworkDevice* link = modemDevice()) return link;
    return monitored();
}

// Reads the modem's own link whichever device is followed; this is what lets the button offer
// Disconnect while the dock follows Wi-Fi or cable.
bool KVDockWindowController::modemLinked() const {
    const KVNetworkDevice* link = modemDevice();
    return link && link->hasActiveLink();
}

bool KVDockWindowController::radioOn() const {
    const DockModem* m = modem();
    return m && m->isRadioEnabled();
}

// Runs the task once after the delay unless cancelDelayed() comes first. The timer's id exists
// only after the scheduler has returned it, so the callback reads it through a shared holder
// filled in by that assignment.
void KVDockWindowController::after(platform::Duration delay, std::function<void()> task) {
    auto id = std::make_shared<platform::TimerId>(0);
    *id = services_.scheduler.after(delay, [this, id, task = std::move(task)] {
        // The id goes before the task runs, so a task that reaches cancelDelayed() does not cancel
        // the timer it is running on.
        std::erase(delayed_, *id);
        task();
    });
    delayed_.push_back(*id);
}

// Covers only the delays made by after() here. The connect machine keeps its own start and settle
// waits and cancels them itself.
void KVDockWindowController::cancelDelayed() {
    for (platform::TimerId id : delayed_) services_.scheduler.cancel(id);
    delayed_.clear();
}

// Read afresh on each call, because the machine decides on the road as it is at that input. Link
// facts come from two devices: with followed Wi-Fi up and the modem down, linked is true and
// modemLinked false, so the button says Connect; once the modem's link is up too, it says
// Disconnect.
ConnectionFacts KVDockWindowController::connectionFacts() const {
    KVNetworkDevice* m = monitored();
    ConnectionFacts road;
    road.monitored = m != nullptr;
    road.monitoredIsWwan = m && m->technology() == KVWWANTechnology;
    road.linked = m && m->hasActiveLink();
    road.modemLinked = modemLinked();
    road.connecting = connecting();
    road.disconnecting = disconnecting();
    road.radioOn = radioOn();
    road.wifiUsable = source_ && source_->wifiDevice() && source_->isActiveAirport();
    return road;
}

void KVDockWindowController::connectOrDisconnect() { connectMachine_.press(); }

bool KVDockWindowController::confirmDisconnect() {
    const QString text = fillLocalizedFormat(
        tr_(QStringLiteral("dock.window.disconnect.message.confirmation")), {currentProfileName()});
    const int answer = services_.alerts.runAlert(
        tr_(QStringLiteral("dock.window.disconnect.message.confirmation.title")), text,
        {tr_(QStringLiteral("button.label.disconect")), tr_(QStringLiteral("button.label.cancel.min"))});
    // The answer is an index into the button list above, so the order of that list matters: 0 is
    // the disconnect button, and any other answer keeps the link.
    return answer == 0;
}

// The machine updates its own waits and hold before it asks for an action, so a case may call back
// into it, as StartConnection does through answerStart().
void KVDockWindowController::performConnectRequest(ConnectRequest request) {
    switch (request) {
        case ConnectRequest::ShowCannotConnect:
            fillGotoSettings();
            break;
        case ConnectRequest::NotePress:
            services_.appModel.setUsedConnectButton(true);
            break;
        case ConnectRequest::Disconnect:
            services_.appModel.cancelConnection();
            // Ends the modem's link, not the followed device's, which may be Wi-Fi or cable. The
            // modem is looked up again because it may have gone while the question was open.
            if (KVNetworkDevice* link = modemDevice()) link->disconnect();
            logUserDisconnection();
            if (source_) source_->updateNetManagerActualProfile(QString());
            clearTimerSpeed();
            break;
        case ConnectRequest::DisconnectDeclined:
            // The next status refresh starts the speed figures again.
            clearTimerSpeed();
            break;
        case ConnectRequest::CancelAttempt:
            cancelAttempt();
            break;
        case ConnectRequest::StartConnection:
            directConnection();
            break;
    }
}

// The machine has already dropped its pending start and begun to settle; this stops the road's
// side. Tasks queued by after() go as well, so none of them runs later against the cancelled
// attempt.
void KVDockWindowController::cancelAttempt() {
    services_.appModel.cancelConnection();
    cancelDelayed();
    // Looked up before the source hears of the cancel, since attemptDevice() depends on the
    // technology the source reports as connecting.
    if (KVNetworkDevice* device = attemptDevice()) device->disconnect();
    if (source_) {
        source_->notifyCancelStartConnection();
        source_->updateNetManagerActualProfile(QString());
    }
    clearTimerProgress();
    newprogressIndicator_->setProgressText(capitalized(tr_(QStringLiteral("status.disconnecting"))));
    startProgressTimer(600ms);
    // An attempt on a named profile made that profile current; going back to the default matches
    // what the next press will dial.
    services_.appModel.changeCurrentProfile(services_.appModel.defaultProfileName());
}

void KVDockWindowController::directConnection() {
    if (!source_) return;
    // Only -1 is a failure. 1 and 0 (roaming advice declined) both take the started path, so
    // declining raises no error alert, and the settle wait refreshes the button after five
    // seconds.
    answerStart(source_->directConnection() != -1, services_.appModel.defaultProfileName());
}

// Common end of default and named starts. On success the machine holds the button and begins its
// settle wait, and the profile becomes current; on failure the current profile stays as it was.
void KVDockWindowController::answerStart(bool started, const QString& profile) {
    if (started) {
        connectMachine_.startAnswered(true);
        updateConectionProgressBar();
        services_.appModel.changeCurrentProfile(profile);
        return;
    }
    const QString why = source_ ? source_->startRefusal() : QString();
    services_.alerts.runAlert(tr_(QStringLiteral("error.failed.connection.start.title")),
                              why.isEmpty() ? tr_(QStringLiteral("error.failed.connection.start.msg")) : why,
                              {tr_(QStringLiteral("button.label.accept"))});
    clearTimerProgress();
    // Comes after the modal alert has closed, so the refresh it causes shows the road as it is by
    // then.
    connectMachine_.startAnswered(false);
}

// Bypasses press(), so there is no one-second wait before the start. The result begins at -1: a
// missing source, modem or profile row ends in the same alert as a refused start.
void KVDockWindowController::directConnectionToProfile(const QString& name) {
    QVariantMap row = services_.appModel.profileRow(name);
    const DockModem* m = modem();
    int result = -1;
    if (source_ && m && !row.isEmpty()) {
        // The row is a local copy, so these entries replace any under the same keys for this start
        // only.
        row.insert(QStringLiteral("modemScript"), QStringLiteral("PNGPRS"));
        row.insert(QStringLiteral("originalModemScript"),
                   QDir(KVThemeManager::shared().resourcesDirectory()).filePath(QStringLiteral("PNGPRS")));
        row.insert(QStringLiteral("signal"), QString::number(m->signalLevel()));
        row.insert(QStringLiteral("technology"), KVWWANTechnology);
        // Stored as a QObject pointer, so the reader must ask the variant for that type. The
        // variant does not own the device.
        row.insert(pn::request::key(pn::request::kDeviceKey), QVariant::fromValue(static_cast<QObject*>(m->device())));
        row.insert(QStringLiteral("name"), name);
        result = source_->connectToProfile(row);
    }
    answerStart(result != -1, name);
}

// Changes the widget only. The machine calls it together with its own enabled flag, which
// commandKey() tests; use setEnabled() on the machine to keep the two in step.
void KVDockWindowController::enableConnectButton(bool enabled) { connectButton_->setEnabled(enabled); }

bool KVDockWindowController::isConnectButtonEnabled() const { return connectButton_->isEnabled(); }

// Lasts until the next refresh, which computes the tooltip anew.
void KVDockWindowController::setConnectButtonToolTip(const QString& text) {
    buttonconnectTooltipText_ = text;
    connectButton_->setToolTip(pn::plainHtml(text));
}

// In GB the label is left alone, but the name is still remembered as the candidate text.
void KVDockWindowController::setProfileShowName(const QString& name) {
    if (!services_.regional.isGB()) connection_->setText(name);
    candidateConnectionText_ = name;
}

void KVDockWindowController::setLook(ConnectLook look) {
    QString title = tr_(connectTitleKey(look, services_.regional.isDE()));
    if (services_.regional.isKyraUK() || services_.regional.isDaxFamily()) title = capitalized(title);
    connectButton_->setText(title);
    // The exchange stores the new look and returns the old one: for Connect, Connect, Cancel the
    // second call loads nothing and the third loads the Cancel picture.
    connectButton_->setTitleColor(Qt::white);
    // The launch shows the same look several times: its picture is read once.
    if (std::exchange(shownLook_, look) != look)
        connectButton_->setOriginalImage(themedImageNamed(connectImageName(look)));
}

// Goes through the machine, which reads connectionFacts() and answers with showConnectButton();
// setting the look directly would lose the hold during a start's second.
void KVDockWindowController::updateConnectButton() { connectMachine_.refresh(); }

// The tooltips use the state handed in, not connectionState(), because the machine turns it to
// Idle when no device is followed.
void KVDockWindowController::showConnectButton(const ConnectButtonState& state) {
    setLook(state.look);
    enableConnectButton(state.enabled);
    calculateConnectButtonTooltip(state.connection);
    calculateStatusTooltip(state.connection);
}

void KVDockWindowController::calculateConnectButtonTooltip(DockConnection connection) {
    const QString tooltip =
        connectButtonTooltip(connectionShown(connection), zoneStyle(), services_.localize);
    buttonconnectTooltipText_ = tooltip;
    connectButton_->setToolTip(pn::plainHtml(tooltip));
}

DockConnection KVDockWindowController::connectionState() const {
    KVNetworkDevice* m = monitored();
    return dockConnection(connecting(), disconnecting(), m && m->hasActiveLink());
}

// The connection is the caller's; the rest is read live. Without a followed device or a modem,
// technology or signal level keeps its default.
DockConnectionFacts KVDockWindowController::connectionShown(DockConnection connection) const {
    DockConnectionFacts facts;
    facts.connection = connection;
    KVNetworkDevice* m = monitored();
    facts.linked = m && m->hasActiveLink();
    // The null test matters: with neither a followed device nor a modem both pointers are null and
    // would compare equal.
    facts.monitoredIsModem = m && m == modemDevice();
    facts.modemLinked = modemLinked();
    if (m) facts.technology = m->technology();
    facts.profile = currentProfileName();
    facts.techLabel = techLabelText();
    if (const DockModem* device = modem()) facts.signalLevel = device->signalLevel();
    facts.speed = source_ ? source_->instantSpeedInKilobits() : 0;
    return facts;
}

// The two capitalizing sets differ: latam as a zone sets only the connected one, kyracz only the
// connecting one, while DE and kyrauk set both.
DockZoneStyle KVDockWindowController::zoneStyle() const {
    const DockRegional& regional = services_.regional;
    DockZoneStyle zone;
    zone.gb = regional.isGB();
    zone.daxFamily = regional.isDaxFamily();
    zone.capitalizesConnected = regional.isDaxFamily() || regional.isDE() || regional.isKyraUK();
    zone.capitalizesConnecting =
        regional.zone() == QLatin1String("kyracz") || regional.isDE() || regional.isKyraUK();
    return zone;
}

// The last call repeats the three before it, so each must bear running twice for one change.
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

void KVDockWindowController::updateCandidateConnectionText() {
    const QString hint = services_.regional.isLATAM()
                             ? tr_(QStringLiteral("window.dock.smart.connection.text.latam"))
                             : tr_(QStringLiteral("window.dock.smart.connection.text"));
    KVNetworkDevice* modemLink = modemDevice();
    if (!modemLink) {
        candidateConnectionText_ = hint;
        return;
    }
    // Takes the modem's own link beside the followed connection's state. What it returns as
    // remembered must be stored for the next call; without a modem the remembered value stays
    // untouched.
    const CandidateLine line =
        candidateLine(modemLink->hasActiveLink(), connectionState(), lastModemConnection_);
    lastModemConnection_ = line.remembered;
    candidateConnectionText_ = line.showsProfile ? currentProfileName() : hint;
}

void KVDockWindowController::changeTheCurrentProfile(const QString& name) {
    KVNetworkDevice* m = monitored();
    // While the modem is the followed device, techProfileUK_ keeps its earlier name.
    if (!m || m->technology() != KVWWANTechnology) techProfileUK_ = name;
    updateDeviceTab();
    services_.appModel.changeCurrentProfile(name);
    if (!services_.regional.isGB()) connection_->setText(name);
    candidateConnectionText_ = name;
    updateNetLabelUK();
}

}  // namespace pn::dock
