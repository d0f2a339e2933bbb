// The status line, the progress display, the technology label, the signal
// meter, the device area and their tooltips, recomputed from the network
// controller and the modem at every announced change.

#include <QLabel>
#include <QStackedWidget>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn::dock {

using namespace std::chrono_literals;

namespace {

const QColor kBusy(0xe6, 0x7e, 0x00);

// A key that is absent counts as false.
bool isSet(const platform::Defaults& defaults, const char* key) {
    return defaults.boolean(key).value_or(false);
}

}  // namespace

void KVDockWindowController::keyPathChanged(const QString& keyPath) {
    // Runs for every key path, including those that match no branch below.
    updateCandidateConnectionText();
    static const QStringList widgetKeys = {QStringLiteral("monitorizedDevice"),
                                           QStringLiteral("connecting"),
                                           QStringLiteral("monitorizedDevice.hasActiveLink"),
                                           QStringLiteral("monitorizedDevice.pinEnabledStatus"),
                                           QStringLiteral("wwanDevice.hasActiveLink"),
                                           QStringLiteral("wwanDevice.pinEnabledStatus")};
    if (widgetKeys.contains(keyPath)) {
        updateConnectionAwareWidgets();
    } else if (keyPath == QLatin1String("wwanDevice.signalLevel")) {
        deviceChangedForKeyPath();
    } else if (keyPath == QLatin1String("wwanDevice")) {
        // Any running animation belonged to the previous state of the modem, so it stops before
        // the new state decides whether to start another.
        clearTimer();
        if (const DockModem* m = modem()) {
            logoImageView_->setPixmap(
                themedIconNamed(QStringLiteral("logo-32")).pixmap(logoImageView_->devicePixelRatioF()));
            // The logo turns while a modem with its radio on is not registered yet.
            if (m->isRadioEnabled() && m->networkTechnology() < 0 && !services_.regional.isGB())
                startLogoAnimation(200ms);
        } else {
            modemGone();
        }
        // Both outcomes end here: the widgets are recomputed for a modem that arrived as well as
        // for one that left, after modemGone has reset the fields.
        updateConnectionAwareWidgets();
        deviceChangedForKeyPath();
    }
}

// Recomputes whatever depends on the modem's signal or registration. A timer_ of 0 means that no
// animation runs, and a negative technology means not registered, so the logo is put back only
// when there is something to stop. While a connection is being made the animation is left alone.
void KVDockWindowController::deviceChangedForKeyPath() {
    const DockModem* m = modem();
    // A registered modem ends the turning-on animation even when its
    // registration was announced before the dock saw the modem.
    if (m && timer_ != 0 && m->networkTechnology() >= 0 && !connecting()) {
        clearTimer();
        logoImageView_->setPixmap(
            themedIconNamed(QStringLiteral("logo-32")).pixmap(logoImageView_->devicePixelRatioF()));
    }
    updateTechlabel();
    updateSignalMeter();
    updateDeviceButton();
    const DockConnection connection = connectionState();
    calculateConnectButtonTooltip(connection);
    calculateStatusTooltip(connection);
}

void KVDockWindowController::modemGone() {
    mustshowInfo_ = false;
    // Stopped before the still logo is set at the end, or the next tick would put a turning frame
    // over it.
    clearTimer();
    roamingImage_ = false;
    isroaminggb_ = false;
    deviceText_.clear();
    if (!services_.regional.isGB()) {
        mydeviceButton_->setTitle(noDeviceText_);
        mustEnableButton_ = false;
    } else {
        mydeviceButton_->hide();
        isconected_ = true;
        connection_->clear();
    }
    hiddenLevelIndicator_ = true;
    // With the modem gone, what is known of the last registered SIM decides. If one is stored and
    // it is not marked prepaid, the expenses button follows the region, and its level indicator
    // shows only when both the traffic bar and alerts are available there.
    if (services_.defaults.string("ultimaIMSIRegistrado") &&
        !isSet(services_.defaults, "ultimaIMSIRegistradoisPrePay")) {
        trafficBarEnabled_ = services_.regional.isTrafficBarAvailable();
        hiddenLevelIndicator_ = !(trafficBarEnabled_ && services_.regional.isAlertsAvailable());
    }
    expensesButton_->setHiddenLevelIndicator(hiddenLevelIndicator_);
    expensesButton_->setButtonEnabled(trafficBarEnabled_);
    // Nothing of the modem that left stays on screen.
    operatorName_->clear();
    techLabel_->clear();
    signalImageView_->clear();
    signalImageViewUK_->clear();
    roamingText_->hide();
    logoImageView_->setPixmap(
        themedIconNamed(QStringLiteral("logo-32")).pixmap(logoImageView_->devicePixelRatioF()));
}

void KVDockWindowController::deviceRegistered() {
    const DockModem* m = modem();
    updateConnectButton();
    trafficBarEnabled_ = services_.regional.isTrafficBarAvailable();
    const bool gb = services_.regional.isGB();
    // Roaming is kept in two flags of which at most one is set: roamingImage_ outside GB, which
    // drives the roaming text below, and isroaminggb_ for GB. Without a modem both are false.
    roamingImage_ = !gb && m && m->isRoaming();
    isroaminggb_ = gb && m && m->isRoaming();
    mustEnableButton_ = true;
    // Drops the turning-on or turned-off text, which updateDeviceButton would otherwise prefer if
    // the radio is reported off later.
    deviceText_.clear();
    mustshowInfo_ = !gb;
    if (gb) {
        mydeviceButton_->hide();
        isconected_ = true;
    }
    clearTimer();
    logoImageView_->setPixmap(
        themedIconNamed(QStringLiteral("logo-32")).pixmap(logoImageView_->devicePixelRatioF()));
    const QString details =
        QString::fromStdString(services_.defaults.string("DeboPonerFrenteUserDetails").value_or(""));
    // A one-time request left in the defaults: any spelling of "yes" brings the details forward
    // once, and writing "NO" keeps the next registration from doing it again.
    if (details.toLower() == QLatin1String("yes")) {
        bringUserDetailsFront();
        services_.defaults.set("DeboPonerFrenteUserDetails", "NO");
    }
    thehelpText_ = calculateHelpDeviceText();
    hiddenLevelIndicator_ = !(m && !m->isPrepaid() && services_.regional.isAlertsAvailable());
    expensesButton_->setHiddenLevelIndicator(hiddenLevelIndicator_);
    expensesButton_->setButtonEnabled(trafficBarEnabled_);
    roamingText_->setVisible(roamingImage_);
    // Comes last because it reads the cleared deviceText_ and has the final say on whether the
    // roaming text is visible.
    updateDeviceButton();
}

void KVDockWindowController::setStatusLine(const QString& text, const QColor& colour) {
    statusLabel_->setText(text);
    statusLabel_->setTextColor(colour);
}

// Brings the status line, its picture and the speed timer into step with the current connection.
// The speed is polled only while the monitored device is the modem and has an active link; other
// states stop the timer. KOVAIsConnected is written on each call, for a link of either kind.
void KVDockWindowController::updateStatusInfo() {
    const DockConnection connection = connectionState();
    const StatusLine line = statusLine(connectionShown(connection), zoneStyle(), services_.localize);
    KVNetworkDevice* m = monitored();
    const bool linked = m && m->hasActiveLink();
    services_.defaults.set("KOVAIsConnected", linked);
    if (!linked) {
        candidateConnectionText_ = services_.regional.isLATAM()
                                       ? tr_(QStringLiteral("window.dock.smart.connection.text.latam"))
                                       : tr_(QStringLiteral("window.dock.smart.connection.text"));
        clearTimerSpeed();
    } else if (m == modemDevice()) {
        // A running timer is left alone, since this method is called on every change of state and
        // restarting would keep pushing the next reading back. The direct call fills the line at
        // once instead of after the first 2 seconds.
        if (speedtimer_ == 0) {
            speedtimer_ = services_.scheduler.every(2000ms, [this] { handleSpeedChanged(); });
            handleSpeedChanged();
        }
    } else {
        clearTimerSpeed();
    }
    // Placed after the link check on purpose: while connecting there is no link yet, so the
    // general text set above has to be replaced by the profile's name.
    if (connection == DockConnection::Connecting || connection == DockConnection::Disconnecting)
        candidateConnectionText_ = currentProfileName();
    // When the speed owns the text, handleSpeedChanged writes the line, and setting it here would
    // wipe the speed until the next tick.
    if (!line.speedOwnsText) setStatusLine(line.text, statusColour(line.colour));
    // Every change of state comes here: the picture is drawn only when it changes.
    const KVImage picture = namedImage(line.image);
    const qreal scale = statusImage_->devicePixelRatioF();
    // The scale is compared too, because the same picture needs a new pixmap when the window moves
    // to a screen of another density.
    if (!picture.isSameAs(statusPicture_) || scale != statusPictureScale_) {
        statusImage_->setPixmap(picture.pixmap(scale));
        statusPicture_ = picture;
        statusPictureScale_ = scale;
    }
    // This only ever hides the two widgets; showing them again is left to showProgressBar.
    if (!line.shown) {
        statusImage_->hide();
        statusLabel_->hide();
    }
}

// The Dax family has its own green and grey, while the busy colour is the same for all.
// Disconnected leaves the switch and shares the final return, so a value outside the three cases
// would get that colour as well.
QColor KVDockWindowController::statusColour(StatusColour colour) const {
    const bool daxFamily = services_.regional.isDaxFamily();
    switch (colour) {
        case StatusColour::Connected:
            return daxFamily ? colorWithHexColorString(QStringLiteral("71b11b")) : QColor(42, 182, 41);
        case StatusColour::Busy:
            return kBusy;
        case StatusColour::Disconnected:
            break;
    }
    return daxFamily ? colorWithHexColorString(QStringLiteral("758690")) : QColor(Qt::red);
}

// The progress indicator and the status picture with its text exclude each other: showing one
// hides the other.
void KVDockWindowController::showProgressBar(bool show) {
    newprogressIndicator_->setVisible(show);
    statusImage_->setVisible(!show);
    statusLabel_->setVisible(!show);
}

// Outside the Dax family only the activity indicators are switched. Within it the bar replaces the
// status line while busy, and a timer moves it on.
void KVDockWindowController::updateConectionProgressBar() {
    const ConnectionProgress progress = connectionProgress(connectionState());
    if (!services_.regional.isDaxFamily()) {
        showActivityIndicators(progress.busy);
        return;
    }
    if (progress.busy) {
        showProgressBar(true);
        newprogressIndicator_->setProgressText(capitalized(tr_(progress.textKey)));
        // Only the start of a busy phase enters here, so repeated calls do not reset the bar. From
        // a cleared counter the three steps set 0, 10 and 20, so the bar starts visibly filled at
        // 20 and the first tick sets 30.
        if (timerProgress_ == 0) {
            for (int i = 0; i < 3; ++i) timerExpiredProgress();
            startProgressTimer(progress.interval);
        }
        newprogressIndicator_->update();
    } else {
        showProgressBar(false);
        progressIndicatorUK_->hide();
        progressIndicatorUK_->stopAnimation();
        clearTimerProgress();
    }
}

// Cancelling first means that at most one progress timer runs, even when called twice.
void KVDockWindowController::startProgressTimer(platform::Duration interval) {
    services_.scheduler.cancel(timerProgress_);
    timerProgress_ = services_.scheduler.every(interval, [this] { timerExpiredProgress(); });
}

// Shows the current value and then raises it, so the counter is one step ahead of the bar.
void KVDockWindowController::timerExpiredProgress() {
    newprogressIndicator_->setDoubleValue(progressDoubleIndicator_);
    progressDoubleIndicator_ += 10.0;
    newprogressIndicator_->update();
}

// Resets the counter as well as the bar; otherwise the next connection would start where this one
// stopped.
void KVDockWindowController::clearTimerProgress() {
    services_.scheduler.cancel(timerProgress_);
    timerProgress_ = 0;
    progressDoubleIndicator_ = 0;
    newprogressIndicator_->setDoubleValue(0);
    newprogressIndicator_->update();
}

// Empty without a modem or before registration. Otherwise it is the technology's label, replaced
// by the UMTS one when a fast technology has no active link on the modem's own device.
QString KVDockWindowController::techLabelText() const {
    const DockModem* m = modem();
    if (!m || m->networkTechnology() < 0) return {};
    QString label = technologyLabel(m->networkTechnology(), services_.localize);
    // A fast variant reads as plain UMTS unless the modem's own link is up:
    // the label follows the link at once, not a setting written after it.
    const KVNetworkDevice* link = m->device();
    if (isFastTechnology(m->networkTechnology()) && !(link && link->hasActiveLink()))
        label = tr_(QStringLiteral("device.tech.label.umts"));
    return label;
}

// Sets the technology label and the connection text together. In GB the latter holds the carrier
// and the technology; elsewhere it is the current profile's name, or the default profile's when
// there is none.
void KVDockWindowController::updateTechlabel() {
    const DockModem* m = modem();
    if (!m || m->networkTechnology() < 0) {
        techLabel_->clear();
        return;
    }
    // The modem logs each new technology (and keeps "KVLastNetworkTechnology");
    // a second writer here made the log flip between two labels.
    const QString label = techLabelText();
    techLabel_->setText(label);
    const DockApplicationModel& app = services_.appModel;
    if (services_.regional.isGB()) {
        QString text = m->carrierName().isEmpty() ? QString() : m->carrierName() + QLatin1Char(' ');
        text += transformTechLabelString(label, services_.localize);
        // A long text gets a smaller font: 30 characters still use size 13, 31 use size 11. The
        // size is chosen from the finished text, carrier and space included.
        connection_->setFont(systemFontOfSize(text.size() < 31 ? 13 : 11));
        connection_->setText(text);
    } else {
        connection_->setText(app.hasCurrentProfile() ? app.currentProfileName() : app.defaultProfileName());
    }
}

void KVDockWindowController::updateSignalMeter() {
    const DockModem* m = modem();
    // A modem with its radio off is treated like no modem: both meters are emptied so that no old
    // signal level stays in view.
    if (!m || !m->isRadioEnabled()) {
        signalImageView_->clear();
        signalImageViewUK_->clear();
        return;
    }
    const KVImage meter = namedImage(signalImageName(m->signalLevel()));
    signalImageView_->setPixmap(meter.pixmap(signalImageView_->devicePixelRatioF()));
    signalImageViewUK_->setPixmap(meter.pixmap(signalImageViewUK_->devicePixelRatioF()));
    const QString label = techLabelText();
    // The combined text changes only when both parts are known, so the last complete one survives
    // a moment without carrier or technology.
    if (!label.isEmpty() && !m->carrierName().isEmpty())
        techProfileUK_ = m->carrierName() + QLatin1Char(' ') + label;
    updateNetLabelUK();
}

// Pages are found by object name, which must equal the technology's string. The technology being
// connected comes first, then that of the monitored device, then WWAN. If no page matches, the
// current one stays.
void KVDockWindowController::updateDeviceTab() {
    QString technology = KVWWANTechnology;
    if (connecting() && !source_->connectingTechnology().isEmpty())
        technology = source_->connectingTechnology();
    else if (monitored())
        technology = monitored()->technology();
    for (int i = 0; i < deviceInfoTabView_->count(); ++i)
        if (deviceInfoTabView_->widget(i)->objectName() == technology) deviceInfoTabView_->setCurrentIndex(i);
}

void KVDockWindowController::updateDeviceButton() {
    updateDeviceMenuButton();
    const DockModem* m = modem();
    if (!m) {
        mydeviceButton_->setTitle(noDeviceText_);
        operatorName_->clear();
        return;
    }
    mydeviceButton_->setTitle(m->device()->name());
    QString carrier = m->carrierName();
    // For the "cz" sub-zone two carrier names are replaced for display, so "MR - CZ" reads "Kyra -
    // CZ". Only this line changes; the tooltips still use the name the modem reports.
    if (services_.regional.subZone() == QLatin1String("cz") &&
        (carrier == QLatin1String("MR - CZ") || carrier == QLatin1String("Mirest - CZ")))
        carrier = QStringLiteral("Kyra - CZ");
    // Without a network the line says what the modem waits for.
    if (m->pinStatus() == 10)
        operatorName_->setText(tr_(QStringLiteral("dock.window.pin.required.text")));
    else if (m->pinStatus() == 20)
        operatorName_->setText(tr_(QStringLiteral("dock.window.puk.required.text")));
    else if (!m->isRadioEnabled())
        operatorName_->setText(deviceText_.isEmpty() ? tr_(QStringLiteral("dock.window.deviceturnedoff.text"))
                                                     : deviceText_);
    else
        operatorName_->setText(carrier.isEmpty() ? tr_(QStringLiteral("dock.window.searching.network.text"))
                                                 : carrier);
    roamingText_->setVisible(m->isRadioEnabled() && m->isRoaming() && !services_.regional.isGB());
}

// Builds the tooltips for the status line and the device button from one set of facts. The
// connection is passed in, so handleSpeedChanged can ask for the linked text without working out
// the state again.
void KVDockWindowController::calculateStatusTooltip(DockConnection connection) {
    const DockModem* m = modem();
    const DockConnectionFacts facts = connectionShown(connection);
    const QString& label = facts.techLabel;
    const QString signal = signalText(facts.signalLevel, label, services_.localize);
    const bool gb = services_.regional.isGB();
    const QString tooltip = statusTooltip(facts, zoneStyle(), services_.localize);
    statusTooltipText_ = tooltip;
    statusLabel_->setToolTip(pn::plainHtml(tooltip));
    statusImage_->setToolTip(pn::plainHtml(tooltip));

    QString deviceTooltip;
    // In GB the device tooltip stays empty, and setting it anyway clears an earlier one.
    if (!gb) {
        if (m) {
            // The device's name stands in when the modem gives no maker and model.
            const QString model = m->manufacAndModel().isEmpty() ? m->device()->name() : m->manufacAndModel();
            deviceTooltip = tr_(QStringLiteral("dock.window.device.text")) + model;
            if (!m->isRadioEnabled()) {
                deviceTooltip += tr_(QStringLiteral("dock.window.devicedetected.turnedoff.text"));
            } else {
                deviceTooltip += tr_(QStringLiteral("dock.window.signal.strength.text")) + signal +
                                 tr_(QStringLiteral("dock.window.network.technology.text")) + label;
                if (!m->carrierName().isEmpty())
                    deviceTooltip += tr_(QStringLiteral("dock.window.operator.text")) + m->carrierName();
                deviceTooltip +=
                    tr_(m->pinEnabledStatus() == 10 ? QStringLiteral("dock.window.pin.activated.text")
                                                    : QStringLiteral("dock.window.pin.desactivated.text"));
            }
        } else {
            deviceTooltip = tr_(QStringLiteral("dock.window.nodevice.noavailable.text"));
        }
    }
    deviceTooltipText_ = deviceTooltip;
    mydeviceButton_->setToolTip(pn::plainHtml(deviceTooltip));
}

// Stops any earlier animation first, so two timers never advance the same frame name. The first
// frame is drawn at once and later ones by timerExpired.
void KVDockWindowController::startLogoAnimation(platform::Duration interval) {
    clearTimer();
    nameGirandoFile_ = QStringLiteral("logo-girando_01");
    logoImageView_->setPixmap(themedIconNamed(nameGirandoFile_).pixmap(logoImageView_->devicePixelRatioF()));
    timer_ = services_.scheduler.every(interval, [this] { timerExpired(); });
}

// Zeroing the id matters as much as cancelling, since deviceChangedForKeyPath reads a nonzero
// timer_ as a running animation. It is also called with no timer running, so cancel has to accept
// 0.
void KVDockWindowController::clearTimer() {
    services_.scheduler.cancel(timer_);
    timer_ = 0;
}

// The zero lets updateStatusInfo start a new speed timer on the next link; with the old id left in
// place it would never start one.
void KVDockWindowController::clearTimerSpeed() {
    services_.scheduler.cancel(speedtimer_);
    speedtimer_ = 0;
}

void KVDockWindowController::timerExpired() {
    if (services_.regional.isGB()) return;
    const bool shortSequence =
        services_.regional.subZone() == QLatin1String("cz") || services_.regional.isDE();
    // The next frame follows from the current name, so nameGirandoFile_ is the animation's whole
    // state. The "cz" sub-zone and DE pass 32 as the limit, other regions 57.
    nameGirandoFile_ = nextLogoFrame(nameGirandoFile_, shortSequence ? 32 : 57);
    logoImageView_->setPixmap(themedIconNamed(nameGirandoFile_).pixmap(logoImageView_->devicePixelRatioF()));
}

// Announces that the device is turning on and spins the logo at 80 ms a frame, faster than the 200
// ms used while waiting for registration. The text is set before the GB return, so it is stored
// there too, without an animation.
void KVDockWindowController::girarLogo() {
    deviceText_ = tr_(QStringLiteral("dock.window.deviceturningon.text"));
    clearTimer();
    if (services_.regional.isGB()) return;
    startLogoAnimation(80ms);
    // Recomputes the widgets after 5 seconds even if no change is announced in the meantime.
    after(5000ms, [this] { updateConnectionAwareWidgets(); });
}

// Puts the display in the turned-off state while the modem is still present. The timer goes first
// so that no later tick replaces the still logo, and the expenses button then depends on the
// stored SIM, as in modemGone.
void KVDockWindowController::turnoffdevice() {
    clearTimer();
    logoImageView_->setPixmap(
        themedIconNamed(QStringLiteral("logo-32")).pixmap(logoImageView_->devicePixelRatioF()));
    roamingImage_ = false;
    roamingText_->hide();
    deviceText_ =
        services_.regional.isGB() ? QString() : tr_(QStringLiteral("dock.window.deviceturnedoff.text"));
    trafficBarEnabled_ = services_.defaults.string("ultimaIMSIRegistrado") &&
                                 !isSet(services_.defaults, "ultimaIMSIRegistradoisPrePay")
                             ? services_.regional.isTrafficBarAvailable()
                             : false;
    expensesButton_->setButtonEnabled(trafficBarEnabled_);
    isroaminggb_ = false;
    mustshowInfo_ = false;
    services_.defaults.set("KOVAIsConnected3G", false);
}

// Runs at once when the modem's link comes up and then every 2 seconds. The tooltip is refreshed
// too, always for the linked state, because the timer runs only while there is a link. In GB the
// line shows no speed, just the connected text.
void KVDockWindowController::handleSpeedChanged() {
    calculateStatusTooltip(DockConnection::Linked);
    const DockRegional& regional = services_.regional;
    QString text = tr_(QStringLiteral("status.connected"));
    if (regional.isDaxFamily() || regional.isKyraUK() || regional.isDE()) text = capitalized(text);
    if (!regional.isGB()) text += services_.expenses.instantspeed();
    // The same two greens as statusColour gives for Connected; they have to change together, or
    // the line would switch colour between a state change and a tick.
    setStatusLine(text, regional.isDaxFamily() ? colorWithHexColorString(QStringLiteral("71b11b"))
                                               : QColor(42, 182, 41));
}

}  // namespace pn::dock
