/*
 * Runs a modem that either dials over PPP, where the base class does the work, or opens an IP
 * context by AT commands. For the context, connectToProfile checks and prepares the request, hands
 * the dial texts to ipContext_ and starts the attempt; ipContext_ then calls back into this class
 * to send lines, end the context and check the link. Ending a connection takes one road for an
 * attempt under way and another for an established link. Apart from this, a one-shot timer can
 * return the technology choice to automatic.
 */
#include "PultaroApp/modem/families/KVCorventWWANDevice.h"

#include <QPointer>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/modem/families/KVDecodeCorventTechCommand.h"
#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/CorventAnswers.h"
#include "logcore/LCLogMacros.h"

// The callbacks capture this, which holds because ipContext_ is a member and dies with the device.
// The base is built first, so its services() can be used here; this-> is needed because the
// parameter hides the accessor's name.
KVCorventWWANDevice::KVCorventWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                                         KVWWANDeviceServices services)
    : KVWWANDevice(object, std::move(configuration), services),
      ipContext_(this->services().scheduler,
                 {[this](const std::string& line, const std::string& secret, pn::IpContextDialupLink::Answered answered) {
                      sendIpContextCommand(line, secret, std::move(answered));
                  },
                  [this](std::function<void(bool)> ended) { endIpContext(std::move(ended)); },
                  [this] {
                      // The interface is read again before the answer, so the link check does not
                      // rest on an earlier state.
                      updateLinkStatus();
                      return hasActiveLink();
                  }},
                 {kStatusChecks, kStatusCheckPause}) {}

// The fallback timer's callback captures this, so it must not outlive the device.
KVCorventWWANDevice::~KVCorventWWANDevice() {
    cancelAutomaticFallback();
    stopFollowingInterfaceLink();
}

void KVCorventWWANDevice::cancelAutomaticFallback() {
    // 0 means that no timer is pending, so a repeated call does nothing.
    if (automaticFallback_ == 0) return;
    services().scheduler.cancel(automaticFallback_);
    automaticFallback_ = 0;
}

int KVCorventWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    // Dropped before the command is sent, so a fallback left by an earlier choice can't override
    // this one, even when the command fails.
    cancelAutomaticFallback();
    if (!execute(pn::makeVendorCommand(pn::answers::corventSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    if (mode == 2 || mode == 4) {
        automaticFallback_ = services().scheduler.after(kAutomaticFallbackDelay, [this] {
            // Cleared first, because the call below would otherwise cancel a timer that has
            // already fired. Code 0 schedules no new timer, so the fallback does not repeat
            // itself.
            automaticFallback_ = 0;
            if (!isAttached()) sendchangeNetworkTechnologySelectionMode(0);
        });
    }
    return 0;
}

int KVCorventWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT$NWRAT?"));
    if (!execute(command)) return -1;
    const std::optional<int> mode = pn::answers::parseCorventRat(pn::answerOf(*command));
    if (!mode) return -1;
    if (const auto selection = pn::answers::corventSelectionOfRat(*mode))
        setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

KVUpdateDeviceCommand::DecoderFactory KVCorventWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVDecodeCorventTechCommand>(accessTechnology); };
}

bool KVCorventWWANDevice::containsInterfaceNamed(const QString& interfaceName) const {
    // An empty name is not compared, so it can't match a legacy port that has no interface name.
    if (!interfaceName.isEmpty() && legacyPort_ && legacyPort_->interfaceName() == interfaceName) return true;
    return KVWWANDevice::containsInterfaceNamed(interfaceName);
}

void KVCorventWWANDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    // The copy is taken here because the next line moves the pointer away.
    if (role == KVLegacyDataPortRole) legacyPort_ = port;
    KVWWANDevice::addPort(std::move(port), role);
    if (role == KVDataPortRole && !usesPPPD()) startFollowingInterfaceLink();
}

// The removal of a port in any role cancels the fallback, stops following the interface and fails
// a running IP-context attempt, all before the base handles the removal.
void KVCorventWWANDevice::removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) {
    if (role == KVLegacyDataPortRole) legacyPort_.reset();
    // A modem that is going away is not switched any more.
    cancelAutomaticFallback();
    stopFollowingInterfaceLink();
    if (isIpContextConnecting()) {
        LC_LOG_WARN("The modem went away while connecting");
        dialupAttempt().fail("the modem went away");
    }
    KVWWANDevice::removePort(port, role);
    if (!usesPPPD()) updateLinkStatus();
}

// ---- The IP context over the Ethernet data port ----

std::int32_t KVCorventWWANDevice::connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                                   bool iterate) {
    if (usesPPPD()) return KVWWANDevice::connectToProfile(std::move(request), delegate, iterate);
    forgetStartRefusal();
    setExpectedDisconnection(true);
    const int registration = networkRegistrationStatus();
    if (registration != kRegistrationHome && registration != kRegistrationRoaming) {
        LC_LOG_ERROR("Device Not Registered");
        return -1;
    }
    if (isConnectionAttemptRunning()) {
        LC_LOG_ERROR("A connection attempt is already running on this device");
        return -1;
    }
    std::optional<PreparedConnection> prepared = prepareConnection(std::move(request), delegate);
    if (!prepared) return -1;
    // The NDIS dial record checks the texts as the library does.
    const std::optional<tagNDISDIALPARAMS> params =
        KVHaldenNDISDevice::ndisParamsFromProfile(prepared->request, prepared->typedPassword);
    std::optional<ndis::DialTexts> texts = params ? ndis::dialTextsOf(*params) : std::nullopt;
    if (!texts) {
        LC_LOG_ERROR("The profile's texts can't go into the connect command");
        return -1;
    }
    // Reached only once the dial texts have passed, so a profile that can't go into the connect
    // command does not get its service written.
    if (!configureServiceWithParameters(prepared->toolRequest)) {
        LC_LOG_ERROR("Failed to configure the service");
        return -1;
    }
    // The link needs its texts before begin hands it to the attempt. The request is moved out in
    // that call, so nothing may read it afterwards.
    ipContext_.prepare(std::move(*texts));
    // The start comes after this answer, so the one callback always follows it.
    dialupAttempt().begin(ipContext_, {}, std::move(prepared->request), delegate, iterate);
    return 1;
}

void KVCorventWWANDevice::sendIpContextCommand(const std::string& line, const std::string& secret,
                                               pn::IpContextDialupLink::Answered answered) {
    auto command = pn::makeVendorCommand(QString::fromStdString(line), 0, kIpContextCommandTimeout);
    command->setQueuePriority(KVOperation::kQueuePriorityHigh);  // ahead of the maintenance cycle's commands
    if (!secret.empty()) command->setSecrets({QString::fromStdString(secret)});
    executeAsyncCommand(command, [answered = std::move(answered)](KVATCommand& done, const QVariantMap& result) {
        // Despite the key's name, true stands for success here. A failed command passes on no
        // answer, not even the text the modem sent.
        if (result.value(KVATCommand::kErrorCodeKey).toBool())
            answered(pn::answerOf(done));
        else
            answered(std::nullopt);
    });
}

void KVCorventWWANDevice::dialupAttemptEnded(bool succeeded) {
    KVWWANDevice::dialupAttemptEnded(succeeded);
    updateLinkStatus();
}

void KVCorventWWANDevice::endIpContext(std::function<void(bool)> ended) {
    // With the port closed, `ended` runs inside this call; otherwise it runs later, with the
    // command's answer.
    if (!isOpen()) {
        if (ended) ended(true);
        return;
    }
    auto command = pn::makeVendorCommand(QString::fromStdString(ndis::disconnectCommand(ndis::Family::Corvent)), 0,
                                         kIpContextCommandTimeout);
    command->setQueuePriority(KVOperation::kQueuePriorityHigh);
    // The answer may come after the device is gone. QPointer is null by then, so the link update
    // is skipped while `ended` still gets its result.
    const QPointer<KVCorventWWANDevice> self(this);
    executeAsyncCommand(command, [self, ended = std::move(ended)](KVATCommand&, const QVariantMap& result) {
        const bool succeeded = result.value(KVATCommand::kErrorCodeKey).toBool();
        if (!succeeded) LC_LOG_ERROR("The IP context could not be ended");
        if (self) self->updateLinkStatus();
        if (ended) ended(succeeded);
    });
}

bool KVCorventWWANDevice::disconnect() {
    if (usesPPPD()) return KVWWANDevice::disconnect();
    setExpectedDisconnection(true);
    LC_LOG_VERBOSE("Disconnecting ...");
    if (!hasActiveLink()) return true;
    // Tested after the link, so a closed port counts as a failure only while there is a call to
    // end. endIpContext would report success for a closed port.
    if (!isOpen()) {
        LC_LOG_ERROR("The IP context could not be ended: the modem is not open");
        return false;
    }
    endIpContext(nullptr);
    return true;
}

void KVCorventWWANDevice::disconnectStop() {
    if (usesPPPD()) {
        KVWWANDevice::disconnectStop();
        return;
    }
    // An attempt under way may not have a link yet, and disconnect() would then return without
    // stopping it.
    if (isIpContextConnecting()) {
        setExpectedDisconnection(true);
        dialupAttempt().cancel();
        return;
    }
    disconnect();
}

void KVCorventWWANDevice::disconnectAndTurnOff(std::function<void(bool)> done) {
    if (usesPPPD()) {
        KVWWANDevice::disconnectAndTurnOff(std::move(done));
        return;
    }
    setExpectedDisconnection(true);
    if (isIpContextConnecting()) {
        // An attempt under way ends first, as cancelled; `done` waits for the
        // end of its context, so the radio goes off after it. One not started
        // yet has sent nothing to end.
        if (dialupAttempt().state() == pn::DialupAttempt::State::Waiting) {
            dialupAttempt().cancel();
            if (done) done(true);
            return;
        }
        // Registered before the cancel, so `done` is already in place when the stop that the
        // cancel causes is reported.
        ipContext_.whenStopped(std::move(done));
        dialupAttempt().cancel();
        return;
    }
    // Here disconnect() queues nothing and its answer is final, so `done` can run at once: true
    // without a link, false for a link behind a closed port.
    if (!hasActiveLink() || !isOpen()) {
        const bool ended = disconnect();
        if (done) done(ended);
        return;
    }
    endIpContext(std::move(done));
}

void KVCorventWWANDevice::updateLinkStatus() {
    if (usesPPPD())
        KVWWANDevice::updateLinkStatus();
    else
        updateLinkFromInterface();
}
