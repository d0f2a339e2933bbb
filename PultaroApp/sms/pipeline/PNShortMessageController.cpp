#include "PultaroApp/sms/pipeline/PNShortMessageController.h"

#include <QTimeZone>
#include <algorithm>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/sms/contracts/SMSNotifications.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/pipeline/MessageCentre.h"
#include "PultaroApp/sms/pipeline/OwnNumberRule.h"
#include "PultaroApp/sms/pipeline/SmsNotices.h"
#include "PultaroApp/sms/pipeline/SmsWorker.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::sms {

namespace {

Error notQueuedError() {
    const StringsTables& strings = StringsTables::shared();
    return Error{
        Error::kPultaroErrorDomain,
        0,
        {{Error::kLocalizedDescriptionKey, strings.localizedString(QStringLiteral("sms.error.not.queued"))},
         {Error::kLocalizedRecoverySuggestionKey,
          strings.localizedString(QStringLiteral("sms.error.not.queued.msg"))}}};
}

// Where the operator's answer to the own-number query goes.
const std::string kOwnNumberKey = "billing_mobile_broadband_number";
const std::string kQueryingOwnNumberKey = "KOVAIsQueryingNumber";

}  // namespace

// What a committed read has to tell once the SIM is done with.
struct PNShortMessageController::Arrival {
    // A part: one part of a long message, stored to wait for the others.
    enum class Kind { Message, Part, Flash, OwnNumber };
    Kind kind = Kind::Message;
    PNShortMessage message;  // a stored message or part
    QString title;           // a flash message's title (see ReceivedPduRoute)
    QString text;            // a flash message's text, or the own number
    bool fromOperator = false;  // sent by one of the operator's numbers (see ReceivedPduRoute)
};

PNShortMessageController::PNShortMessageController(Services services, Settings settings, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      settings_(std::move(settings)),
      worker_(std::make_shared<SmsWorker>(services_.scheduler)) {
    services_.defaults.registerDefaults({{PNSMSAlwaysAskDeliveryNotification.toStdString(), false},
                                         {PNSMSUseCustomSMSC.toStdString(), false},
                                         {PNSMSCustomSMSC.toStdString(), ""}});
    services_.notifications.addObserver(this, kPNDeviceRegistered, {},
                                        [this](const platform::Notification&) { deviceRegistered(); });
}

PNShortMessageController::~PNShortMessageController() {
    services_.scheduler.cancel(timer_);
    // A read still blocked on the modem is not waited for: it ends on its
    // own, without touching the store, and its hand-over answers false.
    worker_->close();
}

void PNShortMessageController::setSettings(Settings settings) { settings_ = std::move(settings); }

void PNShortMessageController::applicationDidFinishLaunching() {
    if (timer_ != 0) return;
    // A query left pending by a quit or a crash has nobody waiting for its
    // answer: the operator's next message is the user's.
    services_.defaults.set(kQueryingOwnNumberKey, false);
    timer_ = services_.scheduler.every(kCycleInterval, [this] { timerExpired(); });
}

// ---- The cycle ----

void PNShortMessageController::timerExpired() {
    if (!settings_.serviceInstalled) {
        LC_LOG_VERBOSE("SMS Service is not isntalled.. skiping");
        return;
    }
    if (cycleRunning_) return;
    cycleRunning_ = true;
    std::shared_ptr<SmsModem> modem = readyModem();
    std::shared_ptr<SmsModem> smsDevice = std::exchange(smsDeviceSetUp_, nullptr);
    std::shared_ptr<SmsModem> simMemory = std::exchange(simMemorySetUp_, nullptr);
    // While a PDU is out, its verdict comes first: the SIM is not read.
    const bool read = modem && services_.store.inDeliveryPduCount() == 0;
    if (!read && !smsDevice && !simMemory) {
        finishCycle(modem, false);
        return;
    }
    std::shared_ptr<SmsWorker> worker = worker_;
    worker->start([this, worker, modem, smsDevice, simMemory, read] {
        if (smsDevice) smsDevice->initializeSMSDevice();
        if (simMemory && !simMemory->initializeSIMMemory()) {
            // The modem logged it; the next cycle tries again.
            worker->runOnMain([this, simMemory] {
                if (!simMemorySetUp_) simMemorySetUp_ = simMemory;
            });
        }
        if (read) {
            modem->readPDUS([this, worker](const QStringList& pdus) {
                return worker->runOnMainAndWait([this, pdus] { return commitReceivedPdus(pdus, true); });
            });
        }
        // The read may have taken long: the modem is asked again.
        worker->runOnMain([this, read] { finishCycle(readyModem(), read); });
    });
}

void PNShortMessageController::finishCycle(const std::shared_ptr<SmsModem>& modem, bool readTookPlace) {
    if (readTookPlace && !injectedPdus_.isEmpty()) {
        const QStringList injected = std::exchange(injectedPdus_, {});
        if (!commitReceivedPdus(injected, false)) injectedPdus_ = injected + injectedPdus_;
    }
    // Long messages whose parts stopped coming are shown once their wait is over.
    if (readTookPlace) assembleMultipartMessages({}, {});
    if (terminating_) {
        cycleRunning_ = false;
        return;
    }
    preparePdus();
    if (modem) {
        if (std::optional<PNOutgoingPdu> pdu = choosePduToSend()) sendPdu(*modem, *pdu);
    }
    cycleRunning_ = false;
}

std::shared_ptr<SmsModem> PNShortMessageController::readyModem() const {
    std::shared_ptr<SmsModem> modem = services_.currentModem ? services_.currentModem() : nullptr;
    if (!modem) return nullptr;
    if (!modem->isAttached()) {
        LC_LOG_VERBOSE("Not registered skiping SMS");
        return nullptr;
    }
    return modem;
}

bool PNShortMessageController::deviceReadyForSMS() const { return readyModem() != nullptr; }

// ---- Receiving ----

bool PNShortMessageController::commitReceivedPdus(const QStringList& pdus, bool fromSim) {
    ShortMessageStore& store = services_.store;
    std::vector<Arrival> arrivals;
    // Flash parts are kept in the settings only once the store has committed:
    // a rolled-back read leaves them as they were.
    const FlashGathering flashGathered = readFlashGathering(services_.defaults);
    FlashGathering flashParts = flashGathered;
    std::vector<FragmentGroup> touched;
    const bool committed = store.transaction([&] {
        // What the SIM no longer lists was deleted: the journal forgets it. A
        // PDU whose deletion failed is listed again and stays recognised.
        if (fromSim && !store.forgetReceivedPdusExcept(pdus)) return false;
        for (const QString& raw : pdus) {
            if (!fromSim) {
                if (!storeReceivedPdu(raw, arrivals, flashParts, touched)) return false;
                continue;
            }
            // Stored before a crash kept it from being deleted: not stored twice.
            if (store.wasReceived(raw)) continue;
            if (!storeReceivedPdu(raw, arrivals, flashParts, touched) || !store.rememberReceived(raw))
                return false;
        }
        return true;
    });
    if (!committed) {
        LC_LOG_ERROR("SMS: storing %lld received PDU(s) failed, they stay on the SIM: %s",
                     static_cast<long long>(pdus.size()), qUtf8Printable(store.lastError()));
        return false;
    }
    if (flashParts != flashGathered) {
        // On disk before the SIM deletes the parts.
        writeFlashGathering(services_.defaults, flashParts);
        services_.defaults.flush();
    }
    for (const Arrival& arrival : arrivals) {
        if (arrival.kind != Arrival::Kind::OwnNumber) continue;
        // An operator text or a malformed number never replaces the one known.
        if (isAcceptedOwnNumber(arrival.text, settings_.subzone))
            services_.defaults.set(kOwnNumberKey, arrival.text.toStdString());
        else
            LC_LOG_WARN("SMS: the own-number answer (%lld characters) is not a number; not stored",
                        static_cast<long long>(arrival.text.size()));
        services_.defaults.set(kQueryingOwnNumberKey, false);
    }
    // Told once the SIM is done with, after the current main-thread work.
    later([this, arrivals = std::move(arrivals), touched = std::move(touched)] {
        announce(arrivals);
        assembleMultipartMessages(touched, arrivals);
    });
    return true;
}

bool PNShortMessageController::storeReceivedPdu(const QString& rawPdu, std::vector<Arrival>& arrivals,
                                                FlashGathering& flashParts, std::vector<FragmentGroup>& touched) {
    QString reason;
    std::optional<DecodedPdu> decoded = services_.codec.decodeMessage(rawPdu, &reason);
    std::optional<PNShortMessage> message;
    bool fromOperator = false;
    if (!decoded) {
        // Never deleted unread: kept with its raw text.
        LC_LOG_INFO("SMS: a received PDU could not be decoded (%s); kept as unreadable",
                    qUtf8Printable(reason));
        message = services_.store.insertUnreadable(rawPdu);
    } else {
        // The own-number sender's message answers a query only while one is
        // pending, and only the first of a read does; otherwise (a late
        // answer, the operator writing on its own) it is the user's to read.
        ReceivingRules rules = settings_.receivingRules;
        const bool answered = std::any_of(arrivals.begin(), arrivals.end(), [](const Arrival& arrival) {
            return arrival.kind == Arrival::Kind::OwnNumber;
        });
        if (answered || !services_.defaults.boolean(kQueryingOwnNumberKey).value_or(false))
            rules.ownNumberSenders.clear();
        ReceivedPduRoute route = routeReceivedPdu(*decoded, rules, settings_.zone, flashParts, StringsTables::shared());
        if (route.flashGathering) flashParts = std::move(*route.flashGathering);
        switch (route.action) {
            case ReceivedPduRoute::Action::Store:
                message = services_.store.insertReceived(*decoded, rawPdu, now());
                fromOperator = route.fromOperator;
                break;
            case ReceivedPduRoute::Action::Flash:
                arrivals.push_back({Arrival::Kind::Flash, {}, route.title, route.text, route.fromOperator});
                return true;
            case ReceivedPduRoute::Action::OwnNumber:
                arrivals.push_back({Arrival::Kind::OwnNumber, {}, {}, route.text});
                return true;
            case ReceivedPduRoute::Action::Drop:
                return true;
        }
    }
    if (!message) return false;
    if (message->status == MessageStatus::Received)
        arrivals.push_back({Arrival::Kind::Message, *message, {}, {}, fromOperator});
    if (message->status == MessageStatus::Fragment) {
        const FragmentGroup group = fragmentGroupOf(*message);
        if (std::find(touched.begin(), touched.end(), group) == touched.end()) touched.push_back(group);
        arrivals.push_back({Arrival::Kind::Part, *message, {}, {}, fromOperator});
    }
    return true;
}

void PNShortMessageController::announce(const std::vector<Arrival>& arrivals) {
    for (const Arrival& arrival : arrivals) {
        if (arrival.kind == Arrival::Kind::Part) continue;  // told once its message is whole
        if (arrival.kind == Arrival::Kind::Flash) {
            services_.notices.showFlashMessage(arrival.title, arrival.text, arrival.fromOperator);
            continue;
        }
        if (arrival.kind == Arrival::Kind::OwnNumber) {
            services_.notifications.post(
                kKOVAEndQueryingNumber, platform::senderOf(this),
                {{kOwnNumberAcceptedKey, isAcceptedOwnNumber(arrival.text, settings_.subzone)}});
            continue;
        }
        if (arrival.fromOperator) services_.notices.showSpecialSMSAlert(arrival.message.text);
        services_.notices.showNewSMSNotification(displayName(arrival.message));
        post(kPNSMSRecivedNotification);
    }
}

void PNShortMessageController::assembleMultipartMessages(const std::vector<FragmentGroup>& touched,
                                                         const std::vector<Arrival>& arrivals) {
    const std::vector<PNShortMessage> joined = services_.store.assembleMultipartMessages(touched, now());
    if (joined.empty()) return;
    const PNShortMessage& last = joined.back();
    // From the operator when a part that completed it came from one of its
    // numbers (a numeric sender): the stored phone alone cannot tell, and a
    // name spelling the number is another group.
    const bool fromOperator = std::any_of(arrivals.begin(), arrivals.end(), [&](const Arrival& arrival) {
        return arrival.kind == Arrival::Kind::Part && arrival.fromOperator &&
               fragmentGroupOf(arrival.message) == fragmentGroupOf(last);
    });
    if (fromOperator) services_.notices.showSpecialSMSAlert(last.text);
    post(kPNSMSRecivedNotification);
    services_.notices.showNewSMSNotification(displayName(last));
}

QDateTime PNShortMessageController::now() const {
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              services_.scheduler.clock().now().time_since_epoch())
                                              .count(),
                                          QTimeZone::utc());
}

void PNShortMessageController::injectPDU(const QString& pdu) { injectedPdus_ << pdu.trimmed(); }

// ---- Sending ----

void PNShortMessageController::preparePdus() {
    ShortMessageStore& store = services_.store;
    if (store.activeMessage()) return;
    for (const PNShortMessage& message : store.pendingMessages()) {
        Error error;
        const QStringList pdus = services_.codec.encodeMessage(message.text, message.phone, currentSMSC(),
                                                               message.deliveryNotification, &error);
        if (pdus.isEmpty()) {
            // A message no PDU can carry fails now rather than hold up the queue.
            LC_LOG_ERROR("SMS: a queued message cannot be sent: %s",
                         qUtf8Printable(error.localizedDescription()));
            store.setStatus(message.id, MessageStatus::Failed);
            const bool prepaid = modemReportsPrepaid();
            later([this, prepaid] { services_.notices.showErrorSMSNotification(prepaid); });
            continue;
        }
        if (!store.transaction([&] {
                return store.setStatus(message.id, MessageStatus::Sending) &&
                       store.createPDUs(message.id, pdus);
            }))
            LC_LOG_ERROR("SMS: preparing a message failed: %s", qUtf8Printable(store.lastError()));
        return;
    }
}

std::optional<PNOutgoingPdu> PNShortMessageController::choosePduToSend() {
    const std::vector<PNOutgoingPdu> pending = services_.store.pendingPdus();
    if (pending.empty()) return std::nullopt;
    if (std::any_of(pending.begin(), pending.end(),
                    [](const PNOutgoingPdu& pdu) { return pdu.inDelivery; })) {
        LC_LOG_VERBOSE("\t\tCurrently sending  skip (inflig > 0) ");
        return std::nullopt;
    }
    LC_LOG_VERBOSE("Let's send a pdu");
    return pending.front();
}

void PNShortMessageController::sendPdu(SmsModem& modem, const PNOutgoingPdu& pdu) {
    if (!services_.store.setPduInDelivery(pdu.id, true)) {
        LC_LOG_ERROR("SMS: marking a PDU in delivery failed: %s",
                     qUtf8Printable(services_.store.lastError()));
        return;
    }
    std::weak_ptr<char> alive = alive_;
    const PduId id = pdu.id;
    const std::uint64_t send = ++sendsStarted_;
    awaitedSend_ = send;
    auto verdict = [this, alive, id, send](bool accepted, const QString& response) {
        if (alive.expired()) return;
        if (awaitedSend_ != send) {
            LC_LOG_INFO("SMS: a verdict came after its deadline and is ignored");
            return;
        }
        awaitedSend_ = 0;
        services_.scheduler.cancel(std::exchange(verdictDeadline_, 0));
        pduDeliveryFinished(id, accepted, response);
    };
    verdictDeadline_ = services_.scheduler.after(kVerdictDeadline, [this, alive, send, verdict] {
        if (alive.expired() || awaitedSend_ != send) return;
        verdictDeadline_ = 0;
        LC_LOG_ERROR("SMS: the modem gave no verdict on a PDU; it counts as refused");
        verdict(false, QString());
    });
    modem.sendPDU(pdu.rawData, std::move(verdict));
}

void PNShortMessageController::pduDeliveryFinished(PduId id, bool accepted, const QString& response) {
    ShortMessageStore& store = services_.store;
    if (!store.pdu(id)) {
        LC_LOG_VERBOSE("------Fail in pdu");
        return;
    }
    if (accepted) {
        const int left = store.removePdu(id);
        if (left < 0) {
            LC_LOG_ERROR("SMS: removing a sent PDU failed: %s", qUtf8Printable(store.lastError()));
            releasePdu(id);
            return;
        }
        post(SMSPDUSentNotification);
        if (left == 0) post(kPNSMSSentNotification);
        return;
    }
    LC_LOG_INFO("SMS: the modem did not take a PDU: %s", qUtf8Printable(response.left(200).simplified()));
    const bool anotherAttempt = store.increaseErrorCountInPdu(id);
    if (const std::optional<PNOutgoingPdu> unrecorded = store.pdu(id); unrecorded && unrecorded->inDelivery) {
        LC_LOG_ERROR("SMS: recording a refused PDU failed: %s", qUtf8Printable(store.lastError()));
        releasePdu(id);
        return;
    }
    if (!anotherAttempt) {
        const bool prepaid = modemReportsPrepaid();
        later([this, prepaid] { services_.notices.showErrorSMSNotification(prepaid); });
    }
}

void PNShortMessageController::releasePdu(PduId id) {
    // A PDU left marked in delivery would stop every read and send for good:
    // the mark goes, and a later cycle takes the PDU again.
    if (!services_.store.setPduInDelivery(id, false))
        LC_LOG_ERROR("SMS: a PDU stays marked in delivery: %s", qUtf8Printable(services_.store.lastError()));
}

std::optional<PNShortMessage> PNShortMessageController::sendMessage(const QString& text, const QString& phone,
                                                                    bool deliveryNotification, Error* error) {
    if (std::optional<Error> refused = PNPDUCodec::recipientError(phone)) {
        if (error) *error = *refused;
        return std::nullopt;
    }
    const bool report = deliveryNotification && settings_.deliveryNotificationAvailable;
    if (std::optional<Error> tooLong = services_.codec.tooLongError(text, report)) {
        if (error) *error = *tooLong;
        return std::nullopt;
    }
    // Kept as it goes, so that the Sent box and the conversation show what
    // the recipient reads.
    std::optional<PNShortMessage> message =
        services_.store.createOutgoingMessage(phone.trimmed(), services_.codec.textAsSent(text), report);
    if (!message) {
        LC_LOG_ERROR("Save error: %s", qUtf8Printable(services_.store.lastError()));
        if (error) *error = notQueuedError();
        return std::nullopt;
    }
    return message;
}

void PNShortMessageController::showOfflineMessageWarnning() {
    services_.notices.showOfflineMessageWarnning(deviceReadyForSMS());
}

// ---- Settings, registration, quitting ----

QString PNShortMessageController::currentSMSC() const {
    std::optional<QString> custom;
    if (services_.defaults.boolean(PNSMSUseCustomSMSC.toStdString()).value_or(false)) {
        if (std::optional<std::string> centre = services_.defaults.string(PNSMSCustomSMSC.toStdString()))
            custom = QString::fromStdString(*centre);
    }
    return pn::sms::currentSMSC(
        settings_.smscByType, [this] { return modemReportsPrepaid(); }, custom);
}

bool PNShortMessageController::modemReportsPrepaid() const {
    std::shared_ptr<SmsModem> modem = services_.currentModem ? services_.currentModem() : nullptr;
    return modem && modem->isPrepaid();
}

bool PNShortMessageController::showPrepayWarning() const {
    return !settings_.allowPrepayUsers && modemReportsPrepaid();
}

int PNShortMessageController::unreadCount() const { return services_.store.unreadCount(); }

void PNShortMessageController::deviceRegistered() {
    emit showPrepayWarningChanged();
    // The set-up waits on the modem: the next cycle's worker runs it.
    std::shared_ptr<SmsModem> modem = services_.currentModem ? services_.currentModem() : nullptr;
    smsDeviceSetUp_ = modem;
    simMemorySetUp_ = modem;
}

bool PNShortMessageController::waitForWorker(std::chrono::milliseconds limit) {
    worker_->close();
    return worker_->waitUntilIdle(limit);
}

void PNShortMessageController::applicationWillTerminate() {
    services_.scheduler.cancel(timer_);
    timer_ = 0;
    // A cycle still running ends without sending: nothing goes out behind the
    // question, whose answer may turn the message into a draft.
    terminating_ = true;
    if (!settings_.serviceInstalled) return;
    ShortMessageStore& store = services_.store;
    const auto waitingMessages = [&store] {
        std::vector<PNShortMessage> waiting = store.messagesWithStatus(MessageStatus::Sending);
        for (PNShortMessage& message : store.messagesWithStatus(MessageStatus::Queued))
            waiting.push_back(std::move(message));
        return waiting;
    };
    if (waitingMessages().empty()) return;
    const SmsNotices::PendingChoice choice = services_.notices.showPendingMessageWarnning();
    if (choice == SmsNotices::PendingChoice::Keep) return;
    // As they stand once the question is answered.
    std::vector<PNShortMessage> waiting = waitingMessages();
    std::sort(waiting.begin(), waiting.end(),
              [](const PNShortMessage& a, const PNShortMessage& b) { return a.date > b.date; });
    const bool done = store.transaction([&] {
        for (const PNShortMessage& message : waiting) {
            const bool ok =
                choice == SmsNotices::PendingChoice::MakeDrafts
                    ? store.deletePDUs(message.id) && store.setStatus(message.id, MessageStatus::Draft)
                    : store.deleteMessage(message.id);
            if (!ok) return false;
        }
        return true;
    });
    if (!done) LC_LOG_ERROR("Save error: %s", qUtf8Printable(store.lastError()));
}

// ---- Helpers ----

QString PNShortMessageController::displayName(const PNShortMessage& message) const {
    return shownParty(message,
                      services_.displayNames ? services_.displayNames->prettyPhone(message) : message.phone,
                      [](const QString& key) { return StringsTables::shared().localizedString(key); });
}

void PNShortMessageController::later(std::function<void()> step) {
    std::weak_ptr<char> alive = alive_;
    services_.scheduler.soon([alive, step = std::move(step)] {
        if (!alive.expired()) step();
    });
}

void PNShortMessageController::post(const QString& name) {
    services_.notifications.post(name, platform::senderOf(this));
}

}  // namespace pn::sms
