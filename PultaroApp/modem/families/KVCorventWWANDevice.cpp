#include "PultaroApp/modem/families/KVCorventWWANDevice.h"

#include <QPointer>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/modem/families/KVDecodeCorventTechCommand.h"
#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/CorventAnswers.h"
#include "logcore/LCLogMacros.h"

KVCorventWWANDevice::~KVCorventWWANDevice() {
    cancelAutomaticFallback();
    stopFollowingInterfaceLink();
    if (ipAttempt_ && ipAttempt_->step != 0) services().scheduler.cancel(ipAttempt_->step);
}

void KVCorventWWANDevice::cancelAutomaticFallback() {
    if (automaticFallback_ == 0) return;
    services().scheduler.cancel(automaticFallback_);
    automaticFallback_ = 0;
}

int KVCorventWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    cancelAutomaticFallback();
    if (!execute(pn::makeVendorCommand(pn::answers::corventSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    if (mode == 2 || mode == 4) {
        automaticFallback_ = services().scheduler.after(kAutomaticFallbackDelay, [this] {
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
    if (!interfaceName.isEmpty() && legacyPort_ && legacyPort_->interfaceName() == interfaceName) return true;
    return KVWWANDevice::containsInterfaceNamed(interfaceName);
}

void KVCorventWWANDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    if (role == KVLegacyDataPortRole) legacyPort_ = port;
    KVWWANDevice::addPort(std::move(port), role);
    if (role == KVDataPortRole && !usesPPPD()) startFollowingInterfaceLink();
}

void KVCorventWWANDevice::removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) {
    if (role == KVLegacyDataPortRole) legacyPort_.reset();
    // A modem that is going away is not switched any more.
    cancelAutomaticFallback();
    stopFollowingInterfaceLink();
    if (ipAttempt_) {
        LC_LOG_WARN("The modem went away while connecting");
        finishIpContextAttempt(false, "the modem went away");
    }
    KVWWANDevice::removePort(port, role);
    if (!usesPPPD()) updateLinkStatus();
}

// ---- The IP context over the Ethernet data port ----

std::int32_t KVCorventWWANDevice::connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                                   bool iterate) {
    if (usesPPPD()) return KVWWANDevice::connectToProfile(std::move(request), delegate, iterate);
    setExpectedDisconnection(true);
    const int registration = networkRegistrationStatus();
    if (registration != kRegistrationHome && registration != kRegistrationRoaming) {
        LC_LOG_ERROR("Device Not Registered");
        return -1;
    }
    if (ipAttempt_) {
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
    if (!configureServiceWithParameters(prepared->toolRequest)) {
        LC_LOG_ERROR("Failed to configure the service");
        return -1;
    }
    ipAttempt_ = IpContextAttempt{nextIpAttemptId_++, std::move(prepared->request), delegate, iterate,
                                  std::move(*texts)};
    // Only queued here: the outcome always follows this answer.
    launchIPContext(0);
    return 1;
}

void KVCorventWWANDevice::sendIpContextCommand(const std::string& line, bool secret, IpContextAnswer answered) {
    auto command = pn::makeVendorCommand(QString::fromStdString(line), 0, kIpContextCommandTimeout);
    command->setQueuePriority(KVOperation::kQueuePriorityHigh);  // ahead of the maintenance cycle's commands
    if (secret) command->setSecrets({QString::fromStdString(ipAttempt_->texts.password)});
    const QPointer<KVCorventWWANDevice> self(this);
    executeAsyncCommand(command, [self, id = ipAttempt_->id, answered = std::move(answered)](
                                     KVATCommand& done, const QVariantMap& result) {
        // A cancelled attempt's late answers are not its successor's.
        if (!self || !self->ipAttempt_ || self->ipAttempt_->id != id) return;
        if (result.value(KVATCommand::kErrorCodeKey).toBool())
            answered(pn::answerOf(done));
        else
            answered(std::nullopt);
    });
}

void KVCorventWWANDevice::launchIPContext(std::size_t index) {
    const std::vector<std::string> lines = ndis::connectCommands(ndis::Family::Corvent, ipAttempt_->texts);
    if (index >= lines.size()) {
        LC_LOG_INFO("checking status");
        checkIPContextStatus();
        return;
    }
    // The context's definition carries no secret; the connect command does.
    sendIpContextCommand(lines[index], index > 0, [this, index](const std::optional<QString>& answer) {
        if (answer)
            launchIPContext(index + 1);
        else
            finishIpContextAttempt(false, "context cmd failed");
    });
}

void KVCorventWWANDevice::checkIPContextStatus() {
    ipAttempt_->step = 0;
    ++ipAttempt_->checks;
    sendIpContextCommand(ndis::stateQuery(ndis::Family::Corvent), false, [this](const std::optional<QString>& answer) {
        const std::optional<bool> up =
            answer ? ndis::callIsUp(ndis::Family::Corvent, answer->toStdString()) : std::nullopt;
        if (!up) {
            finishIpContextAttempt(false, "status cmd failed");
            return;
        }
        updateLinkStatus();
        LC_LOG_INFO("Success = %d", *up && hasActiveLink() ? 1 : 0);
        if (*up && hasActiveLink()) {
            finishIpContextAttempt(true, nullptr);
            return;
        }
        if (ipAttempt_->checks >= kStatusChecks) {
            finishIpContextAttempt(false, "the call is not up after the last status check");
            return;
        }
        const QPointer<KVCorventWWANDevice> self(this);
        ipAttempt_->step = services().scheduler.after(kStatusCheckPause, [self] {
            if (self && self->ipAttempt_) self->checkIPContextStatus();
        });
    });
}

void KVCorventWWANDevice::finishIpContextAttempt(bool succeeded, const char* reason,
                                                 std::function<void(bool)> contextEnded) {
    if (!ipAttempt_) return;
    IpContextAttempt attempt = std::move(*ipAttempt_);
    ipAttempt_.reset();  // the delegate may start the next attempt from its callback
    if (attempt.step != 0) services().scheduler.cancel(attempt.step);
    if (succeeded) {
        setExpectedDisconnection(false);
    } else {
        LC_LOG_ERROR("Connection failed: %s", reason);
        // Nothing of a failed attempt is left open on the modem; queued
        // behind the attempt's own command, the end follows it.
        if (isOpen())
            endIpContext(std::move(contextEnded));
        else if (contextEnded)
            contextEnded(true);  // a closed port leaves nothing to end
    }
    updateLinkStatus();
    reportConnectionOutcome(attempt.delegate, attempt.request, attempt.iterate, succeeded);
}

void KVCorventWWANDevice::endIpContext(std::function<void(bool)> ended) {
    auto command = pn::makeVendorCommand(QString::fromStdString(ndis::disconnectCommand(ndis::Family::Corvent)), 0,
                                         kIpContextCommandTimeout);
    command->setQueuePriority(KVOperation::kQueuePriorityHigh);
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
    if (ipAttempt_) {
        setExpectedDisconnection(true);
        finishIpContextAttempt(false, "cancelled");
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
    if (ipAttempt_) {
        // An attempt under way ends first, as cancelled; `done` waits for the
        // end of its context, so the radio goes off after it.
        finishIpContextAttempt(false, "cancelled", std::move(done));
        return;
    }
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
