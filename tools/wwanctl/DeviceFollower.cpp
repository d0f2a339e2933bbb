/*
 * Follows one modem from the opening of its control port to an exit status. start() takes the
 * one-time steps in order: identity, SIM, signal handlers, first updates. From then on device
 * signals set flags and queue report(), which prints what differs from the shown values. When
 * something waits for the first picture, a timer polls until the network state settles, then ends
 * the run, calls firstPictureTaken or runs the SIM services. end() passes the first exit status to
 * finish_ and drops later ones.
 */
#include "DeviceFollower.h"

#include "ConsoleLine.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "tools/wwanctl/IccidText.h"

namespace {

// The first picture: the first update is looked for every tick; after
// kAttachTicks an unregistered modem is reported as it is, after kLimitTicks
// anything is.
constexpr int kTickMs = 100;
// At 100 ms a tick, 60 ticks are 6 seconds and the 100 below are 10.
constexpr int kAttachTicks = 60;
constexpr int kLimitTicks = 100;
// The SIM services wait at most this many ticks for an update in flight.
constexpr int kIdleLimitTicks = 300;

// Keeps the low 16 bits and pads to four lower-case digits: 0x5C gives "005c", and -1 gives
// "ffff".
QString hex4(qint64 value) { return QStringLiteral("%1").arg(value & 0xffff, 4, 16, QLatin1Char('0')); }

QString orUnknown(const QString& text) { return text.isEmpty() ? QStringLiteral("unknown") : text; }

QString simStateText(int pinStatus) {
    switch (pinStatus) {
        case KVWWANDevice::kPinStatusReady:
            return QStringLiteral("SIM ready");
        case KVWWANDevice::kPinStatusSimPin:
            return QStringLiteral("SIM PIN required");
        case KVWWANDevice::kPinStatusSimPuk:
            return QStringLiteral("SIM PUK required");
        case KVWWANDevice::kPinStatusNetworkPin:
            return QStringLiteral("Network PIN required");
        case KVWWANDevice::kPinStatusSimFailure:
            return QStringLiteral("SIM failure or no SIM");
        default:
            return QStringLiteral("SIM state unknown");
    }
}

// Codes without a case of their own read as not registered; "unknown" is kept for the undetermined
// state.
QString registrationText(int status) {
    switch (status) {
        case KVWWANDevice::kRegistrationHome:
            return QStringLiteral("Registered (home)");
        case KVWWANDevice::kRegistrationRoaming:
            return QStringLiteral("Registered (roaming)");
        case KVWWANDevice::kRegistrationSearching:
            return QStringLiteral("Searching");
        case KVWWANDevice::kRegistrationUndetermined:
            return QStringLiteral("Registration unknown");
        default:
            return QStringLiteral("Not registered");
    }
}

// Tells two gaps apart: without an rssi the line ends after the bars, while an rssi that has no
// dBm value adds "strength unknown".
QString signalText(int bars, std::optional<int> rssi) {
    QString text = QStringLiteral("Signal: %1 of 5 bars").arg(bars);
    if (!rssi) return text;
    const std::optional<int> dbm = pn::answers::signalStrengthDbm(*rssi);
    return text + (dbm ? QStringLiteral(", %1 dBm").arg(*dbm) : QStringLiteral(", strength unknown"));
}

}  // namespace

// Only stores its arguments; the modem is not touched before start().
DeviceFollower::DeviceFollower(std::shared_ptr<KVWWANDevice> device, platform::Scheduler& scheduler,
                               FollowOptions options, std::function<void(int)> finish)
    : device_(std::move(device)),
      scheduler_(scheduler),
      options_(std::move(options)),
      finish_(std::move(finish)) {}

// The order matters. The service runner works on *device_ and calls back into this object, so it
// goes while the port is still in use; the signals are cut before the port closes, so that changes
// caused by closing it print nothing.
DeviceFollower::~DeviceFollower() {
    firstPictureTimer_.stop();
    services_.reset();
    QObject::disconnect(device_.get(), nullptr, this, nullptr);
    device_->deactivateDeviceControl();
}

void DeviceFollower::end(int status) {
    if (ended_) return;
    ended_ = true;
    firstPictureTimer_.stop();
    finish_(status);
}

void DeviceFollower::start() {
    printLine(QStringLiteral("Modem: %1, USB %2:%3")
                  .arg(device_->name(), hex4(device_->vendorID()), hex4(device_->productID())));
    // Comes before the identity and SIM steps, which send their commands through the control port.
    if (!device_->activateDeviceControl()) {
        std::fprintf(stderr, "wwanctl: the modem's control port can't be opened\n");
        end(1);
        return;
    }
    printIdentity();
    const bool pinAccepted = handleSim();
    // handleSim() also returns true when no PIN was given or the SIM wants something else, so the
    // status has to be checked as well.
    const bool simReady = pinAccepted && device_->pinStatus() == KVWWANDevice::kPinStatusReady;
    if (!simReady && (options_.services.any() || options_.firstPictureTaken)) {
        if (options_.firstPictureTaken) {
            std::fprintf(stderr, "wwanctl: %s needs a ready SIM\n", qUtf8Printable(options_.firstPictureFor));
        } else {
            std::fprintf(stderr, "wwanctl: the SIM services need a ready SIM\n");
        }
        end(1);
        return;
    }
    // With `once`, a SIM that is merely locked still ends with 0, and a refused PIN with 1.
    // Without it, following goes on even with a locked SIM.
    if (!simReady && options_.once) {
        end(pinAccepted ? 0 : 1);
        return;
    }
    // Connected before the updates below, so that the changes they bring are seen.
    followChanges();
    // Reports only a missing answer; a known lock state is printed by the pinEnabledStatusChanged
    // handler.
    device_->updatePinEnabledStatus([](bool answered) {
        if (!answered) printLine(QStringLiteral("PIN lock: unknown"));
    });
    device_->updateRadioStatus();
    printLine(device_->isRadioEnabled() ? QStringLiteral("Radio on") : QStringLiteral("Radio off"));
    device_->updateNetworkinfo();
    device_->startMaintenanceCycle();
    reportSoon();
    // Plain following needs no timer: it has no end of its own and goes on until the modem is
    // removed or the follower destroyed.
    if (options_.once || options_.services.any() || options_.firstPictureTaken) {
        QObject::connect(&firstPictureTimer_, &QTimer::timeout, this, [this] { checkFirstPicture(); });
        firstPictureTimer_.start(kTickMs);
    }
}

void DeviceFollower::printIdentity() {
    // Refreshes what infoDict() is read for below. A key that is absent gives empty text, printed
    // as "unknown".
    device_->updateDeviceInfo();
    const QVariantMap info = device_->infoDict();
    printLine(QStringLiteral("Manufacturer: ") +
              orUnknown(info.value(QStringLiteral("manufacturer")).toString()));
    printLine(QStringLiteral("Model: ") + orUnknown(info.value(QStringLiteral("model")).toString()));
    printLine(QStringLiteral("Revision: ") + orUnknown(info.value(QStringLiteral("firmware")).toString()));
    printLine(QStringLiteral("IMEI: ") + orUnknown(info.value(QStringLiteral("imei")).toString()));
    // A locked SIM keeps its IMSI until the PIN is given; it is printed once read.
    shownImsi_ = device_->getTheImsi();
    printLine(QStringLiteral("IMSI: ") + (shownImsi_.isEmpty() ? QStringLiteral("unknown") : shownImsi_));
    printLine(QStringLiteral("ICCID: ") + readIccid().value_or(QStringLiteral("unknown")));
}

// Gives none when any step fails: no port, a command that fails, an answer that can't be parsed or
// reports an error, or data that is not a valid ICCID.
std::optional<QString> DeviceFollower::readIccid() {
    KVModemPort* port = device_->controlPort();
    const auto command = KVATCommandBasicCommands::sendGetUICCNumber();
    if (port == nullptr || !port->executeATCommand(command)) return std::nullopt;
    const auto answer = pn::answers::parseSimAccess(command->response().value_or(QString()));
    if (!answer || !answer->isSuccess()) return std::nullopt;
    return decodeIccid(answer->data);
}

// Returns the raw value from the answer; signalText() turns it into dBm.
std::optional<int> DeviceFollower::readRssi() {
    KVModemPort* port = device_->controlPort();
    const auto command = KVATCommandBasicCommands::sendUpdateSignalLevelCommand();
    if (port == nullptr || !port->executeATCommand(command)) return std::nullopt;
    const auto quality = pn::answers::parseSignalQuality(command->response().value_or(QString()));
    if (!quality) return std::nullopt;
    return quality->rssi;
}

// False means just one thing, a refused PIN. Other states, PUK and SIM failure included, return
// true and are left for start() to judge by pinStatus().
bool DeviceFollower::handleSim() {
    if (device_->pinStatus() == KVWWANDevice::kPinStatusUnknown) device_->updatePinStatus();
    printLine(simStateText(device_->pinStatus()));
    if (device_->pinStatus() != KVWWANDevice::kPinStatusSimPin) return true;
    if (!options_.pin) {
        std::fprintf(stderr, "wwanctl: the SIM asks for its PIN: give it with --pin\n");
        return true;
    }
    // Sent once and not tried again, because a SIM counts wrong PINs and locks itself after a few.
    const int answer = device_->sendPin(*options_.pin);
    const bool accepted = answer == KVWWANDevice::kPinStatusReady;
    printLine(accepted ? QStringLiteral("PIN accepted") : QStringLiteral("PIN refused (%1)").arg(answer));
    printLine(simStateText(device_->pinStatus()));
    // An IMSI that the locked SIM held back can be read now. Storing it keeps the imsiChanged
    // handler from printing it again.
    if (accepted && shownImsi_.isEmpty()) {
        shownImsi_ = device_->getTheImsi();
        if (!shownImsi_.isEmpty()) printLine(QStringLiteral("IMSI: ") + shownImsi_);
    }
    return accepted;
}

void DeviceFollower::followChanges() {
    KVWWANDevice* device = device_.get();
    // Until this or a signal update arrives, report() holds the registration back, so that the
    // device's initial value is not printed as a finding.
    connect(device, &KVWWANDevice::networkRegistrationStatusChanged, this, [this] {
        registrationKnown_ = true;
        reportSoon();
    });
    connect(device, &KVWWANDevice::carrierNameChanged, this, [this] { reportSoon(); });
    // Label and code share one line, so both signals set the same flag and a change of both gives
    // one report.
    auto technology = [this] {
        technologyChanged_ = true;
        reportSoon();
    };
    connect(device, &KVWWANDevice::networkTechnologyChanged, this, technology);
    connect(device, &KVWWANDevice::techLabelChanged, this, technology);
    // Every answered update sets the signal, and the registration with it.
    connect(device, &KVWWANDevice::signalLevelChanged, this, [this] {
        signalChanged_ = true;
        registrationKnown_ = true;
        reportSoon();
    });
    // This handler and the ones below print directly instead of going through report().
    connect(device, &KVWWANDevice::pinStatusChanged, this,
            [this] { printLine(simStateText(device_->pinStatus())); });
    connect(device, &KVWWANDevice::pinEnabledStatusChanged, this, [this] {
        if (device_->pinEnabledStatus() == KVWWANDevice::kPinLockUnknown) return;
        printLine(device_->isPinEnabled() ? QStringLiteral("PIN lock on") : QStringLiteral("PIN lock off"));
    });
    connect(device, &KVWWANDevice::isRadioEnabledChanged, this, [this] {
        printLine(device_->isRadioEnabled() ? QStringLiteral("Radio on") : QStringLiteral("Radio off"));
    });
    connect(device, &KVWWANDevice::isRespondingChanged, this, [this] {
        printLine(device_->isResponding() ? QStringLiteral("Modem responding again")
                                          : QStringLiteral("Modem not responding"));
    });
    connect(device, &KVWWANDevice::imsiChanged, this, [this] {
        // Skips an IMSI that was cleared or already printed by printIdentity() or handleSim().
        if (device_->imsi().isEmpty() || device_->imsi() == shownImsi_) return;
        shownImsi_ = device_->imsi();
        printLine(QStringLiteral("IMSI: ") + shownImsi_);
    });
}

void DeviceFollower::reportSoon() {
    // Signals that arrive before the queued report runs are merged into it: registration, operator
    // and bars changing together cause one pass.
    if (reportQueued_) return;
    reportQueued_ = true;
    // The queued call can outlive the follower; the QPointer then reads null and nothing runs.
    scheduler_.soon([self = QPointer<DeviceFollower>(this)] {
        if (self) self->report();
    });
}

void DeviceFollower::report() {
    // Cleared first, so that a change signalled during the report, for instance while readRssi()
    // runs its command, queues another one.
    reportQueued_ = false;
    if (ended_) return;
    const int registration = device_->networkRegistrationStatus();
    if (registrationKnown_ && shownRegistration_ != registration) {
        shownRegistration_ = registration;
        printLine(registrationText(registration));
    }
    const QString carrier = device_->carrierName();
    // An empty name leaves shownOperator_ as it was, so an operator that vanishes and comes back
    // under the same name prints only once.
    if (!carrier.isEmpty() && carrier != shownOperator_) {
        shownOperator_ = carrier;
        printLine(QStringLiteral("Operator: ") + carrier);
    }
    if (technologyChanged_) {
        technologyChanged_ = false;
        const QString technology = QStringLiteral("Technology: %1 (code %2)")
                                       .arg(orUnknown(device_->techLabel()))
                                       .arg(device_->networkTechnology());
        // The whole line is compared, so a new code under the same label still prints.
        if (shownTechnology_ != technology) {
            shownTechnology_ = technology;
            printLine(technology);
        }
    }
    if (signalChanged_) {
        signalChanged_ = false;
        const int bars = device_->signalLevel();
        // The strength is asked for only when the bars change; a dBm change within the same number
        // of bars sends no command and prints nothing.
        if (shownBars_ != bars) {
            shownBars_ = bars;
            // The device keeps only the bars; the strength is read once more for the line.
            printLine(signalText(bars, readRssi()));
        }
    }
}

// Three ways out: with the first update in and the modem attached at tick 12, it goes on at tick
// 12; with the update in but no registration, at tick 60; with no finished update at all, at tick
// 100.
void DeviceFollower::checkFirstPicture() {
    ++firstPictureTicks_;
    const bool firstUpdateIn = device_->updateStep() >= 1 && !device_->isUpdatePending();
    const bool settled = firstUpdateIn && (device_->isAttached() || firstPictureTicks_ >= kAttachTicks);
    if (!settled && firstPictureTicks_ < kLimitTicks) return;
    firstPictureTimer_.stop();
    // A finished update makes the registration known even if no change was signalled, as with a
    // modem that stays unregistered.
    registrationKnown_ = registrationKnown_ || firstUpdateIn;
    // Called directly, because a queued report would find ended_ set after the end() below and
    // print nothing.
    report();
    if (options_.firstPictureTaken) {
        if (!device_->isAttached()) {
            std::fprintf(stderr, "wwanctl: the modem is not registered: %s can't start\n",
                         qUtf8Printable(options_.firstPictureFor));
            end(1);
            return;
        }
        // The timer is stopped but the maintenance cycle is not, so changes go on being printed
        // beside the caller's work.
        options_.firstPictureTaken();
        return;
    }
    // Only `once` is left as the reason the timer ran, so the picture itself was the job.
    if (!options_.services.any()) {
        end(0);
        return;
    }
    // The phonebook switches the character set the update would read the operator's name in.
    device_->stopMaintenanceCycle();
    runServicesWhenIdle();
}

void DeviceFollower::runServicesWhenIdle() {
    // The modem may have been removed between two polls.
    if (ended_) return;
    // Polls every 100 ms while an update is pending, for up to about 30 seconds; after that the
    // services start even if it is still pending.
    if (device_->isUpdatePending() && ++idleTicks_ < kIdleLimitTicks) {
        QTimer::singleShot(kTickMs, this, [this] { runServicesWhenIdle(); });
        return;
    }
    services_ = std::make_unique<SimServiceRunner>(*device_, options_.services,
                                                   [this](bool succeeded) { servicesDone(succeeded); });
    services_->start();
}

void DeviceFollower::servicesDone(bool succeeded) {
    // Following resumes only for a selected operator without `once`. It restarts the maintenance
    // cycle that checkFirstPicture() stopped; otherwise the services' result becomes the exit
    // status.
    if (ended_) return;
    // A selected operator is followed, as the modem registers with it.
    if (succeeded && options_.services.select && !options_.once) {
        device_->startMaintenanceCycle();
        return;
    }
    end(succeeded ? 0 : 1);
}

// Removal ends the run with 1, unless an earlier status was already given.
void DeviceFollower::deviceRemoved() {
    printLine(QStringLiteral("Modem removed"));
    end(1);
}
