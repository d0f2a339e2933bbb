/*
 * Sends one message, or lists the stored ones, by driving the application's SMS pipeline from a
 * timer. open() loads the regional queries and the message store before it builds the runner;
 * start() queues the message of a send request. Each tick of step() waits, asks the controller for
 * a cycle through timerExpired(), or finishes through end(). The store is the shared state: the
 * message's status there decides a send, and its contents are the listing. The controller reaches
 * the modem through ReportingModem, which passes each PDU's verdict to pduResult() for printing.
 */
#include "SmsRunner.h"

#include <QDir>
#include <cstdio>

#include "ConsoleLine.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/pipeline/PipelineSettings.h"
#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "RegionalProfiles.h"
#include "SmsText.h"

using pn::sms::MessageStatus;

namespace {

// How often the drive looks whether the next cycle may start.
constexpr int kDriveTickMs = 10;

// The controller's settings from the document's SMS service, as the
// application reads them; installed, since wwanctl was asked to use it.
pn::sms::PNShortMessageController::Settings runnerSettings(const RegionalDocumentQueries& regional) {
    const std::optional<SmsServiceSettings> service = regional.smsServiceSettings();
    pn::sms::PNShortMessageController::Settings settings;
    // Without a service: the modem's own message centre, no delivery reports.
    if (service) settings = pn::sms::pipelineSettings(*service, regional.zone(), regional.subZone());
    // Set after the assignment above, which replaces the whole structure, and needed on their own
    // when the document has no SMS service.
    settings.subzone = regional.subZone();
    settings.zone = regional.zone();
    // Asked to send or list, the tool does so whatever the document installs.
    settings.serviceInstalled = true;
    return settings;
}

}  // namespace

// The modem as the pipeline sees it, telling the runner each PDU's verdict
// before the pipeline hears it.
class SmsRunner::ReportingModem final : public pn::sms::SmsModem {
  public:
    ReportingModem(std::shared_ptr<KVWWANDevice> device, SmsRunner& runner, std::weak_ptr<char> alive)
        : modem_(std::move(device)), runner_(runner), alive_(std::move(alive)) {}

    bool isAttached() const override { return modem_.isAttached(); }
    bool isPrepaid() const override { return modem_.isPrepaid(); }
    QStringList readPDUS(const HandOver& handOver) override { return modem_.readPDUS(handOver); }
    void initializeSMSDevice() override { modem_.initializeSMSDevice(); }
    bool initializeSIMMemory() override { return modem_.initializeSIMMemory(); }
    void sendPDU(const QString& pdu, SendResult result) override {
        // The verdict may come after this wrapper has gone: it holds only the runner.
        modem_.sendPDU(pdu, [runner = &runner_, pdu, alive = alive_, result = std::move(result)](
                                bool accepted, const QString& response) {
            // The runner must hear first: pduResult() looks for the PDU among those in delivery,
            // and the pipeline may change that once it has the verdict. When the runner is being
            // destroyed only its line is left out; the pipeline still gets its result.
            if (!alive.expired()) runner->pduResult(pdu, accepted, response);
            result(accepted, response);
        });
    }

  private:
    pn::sms::WWANDeviceSmsModem modem_;
    SmsRunner& runner_;
    std::weak_ptr<char> alive_;
};

QString SmsRunner::recipientProblem(const QString& recipient) {
    // An empty text means that the codec accepts the recipient.
    const std::optional<Error> refused = PNPDUCodec::recipientError(recipient);
    return refused ? refused->localizedDescription() : QString();
}

std::unique_ptr<SmsRunner> SmsRunner::open(SmsRequest request, const QString& regionalDocument,
                                           Services services, QString& why) {
    std::unique_ptr<RegionalDocumentQueries> regional = RegionalProfiles::loadQueries(regionalDocument, why);
    if (!regional) return nullptr;
    const QString path = QDir(pn::applicationSupportFolder()).filePath(pn::sms::ShortMessageStore::kFileName);
    Error error;
    std::unique_ptr<pn::sms::ShortMessageStore> store = pn::sms::ShortMessageStore::open(path, &error);
    if (!store) {
        why = QStringLiteral("the message store %1 can't be opened: %2")
                  .arg(path, error.localizedDescription());
        return nullptr;
    }
    // A damaged store was set aside and a new one opened: said, and used.
    if (!error.domain.isEmpty())
        std::fprintf(stderr, "wwanctl: %s\n", qUtf8Printable(error.localizedDescription()));
    return std::unique_ptr<SmsRunner>(
        new SmsRunner(std::move(request), std::move(services), std::move(regional), std::move(store)));
}

SmsRunner::SmsRunner(SmsRequest request, Services services, std::unique_ptr<RegionalDocumentQueries> regional,
                     std::unique_ptr<pn::sms::ShortMessageStore> store)
    : request_(std::move(request)),
      services_(std::move(services)),
      regional_(std::move(regional)),
      store_(std::move(store)) {
    const RegionalDocumentQueries& queries = *regional_;
    if (const std::optional<SmsServiceSettings> service = queries.smsServiceSettings())
        store_->setCountryCode(service->countryCode);
    // The lambda keeps a reference to the queries, so `regional_` must live as long as the codec.
    codec_ = std::make_unique<PNPDUCodec>(
        [&queries](const QString& marker) { return queries.deliveryNotificationMethodForEncoding(marker); });
    std::weak_ptr<char> alive = alive_;
    auto currentModem = [this, alive]() -> std::shared_ptr<pn::sms::SmsModem> {
        // The device is asked for on each call and wrapped afresh, so a modem that comes or goes
        // during the run is noticed. A null result tells the controller that there is none.
        std::shared_ptr<KVWWANDevice> device = services_.device ? services_.device() : nullptr;
        if (!device) return nullptr;
        return std::make_shared<ReportingModem>(std::move(device), *this, alive);
    };
    controller_ = std::make_unique<pn::sms::PNShortMessageController>(
        pn::sms::PNShortMessageController::Services{services_.scheduler, services_.notifications,
                                                    services_.defaults, *store_, *codec_, notices_,
                                                    std::move(currentModem), nullptr},
        runnerSettings(queries));
    drive_.setInterval(kDriveTickMs);
    QObject::connect(&drive_, &QTimer::timeout, this, [this] { step(); });
}

SmsRunner::~SmsRunner() {
    // This goes first, so a verdict that arrives during the rest of the teardown no longer reaches
    // pduResult().
    alive_.reset();
    drive_.stop();
    // A read blocked on the modem ends before what it works with goes.
    if (controller_ && !controller_->waitForWorker(std::chrono::seconds(20)))
        std::fprintf(stderr, "a read of the SIM was still running at the end\n");
    // The controller was given the store, the codec and a callback into this runner, so it goes
    // while they all still exist.
    controller_.reset();
}

void SmsRunner::start() {
    // A second call does nothing, so the message can't be queued twice.
    if (started_ || ended_) return;
    started_ = true;
    if (request_.kind == SmsRequest::Kind::Send) {
        Error error;
        const std::optional<pn::sms::PNShortMessage> message =
            controller_->sendMessage(request_.text, request_.recipient, request_.report, &error);
        if (!message) {
            std::fprintf(stderr, "wwanctl: the message was not queued: %s\n",
                         qUtf8Printable(error.localizedDescription()));
            // The timer is not running yet and `message_` is unset, so this ends the run without a
            // "Message:" line.
            end(1);
            return;
        }
        message_ = message->id;
        controller_->showOfflineMessageWarnning();
    }
    drive_.start();
    // The first step is taken at once instead of after the first tick.
    step();
}

void SmsRunner::step() {
    if (ended_) return;
    // One cycle at a time, and none while a PDU waits for its verdict.
    if (controller_->isCycleRunning() || store_->inDeliveryPduCount() > 0) return;
    if (request_.kind == SmsRequest::Kind::Send) {
        stepSending();
    } else {
        stepListing();
    }
}

void SmsRunner::stepSending() {
    // `message_` is set here: start() ends a send that could not be queued before any step runs.
    const std::optional<pn::sms::PNShortMessage> message = store_->message(*message_);
    if (!message) {
        std::fprintf(stderr, "wwanctl: the message is no longer in the store\n");
        end(1);
    } else if (message->status == MessageStatus::Sent) {
        end(0);
    } else if (message->status == MessageStatus::Failed) {
        end(1);
    } else {
        // Any other status means there is still work, so another cycle is asked for. The status is
        // read again on the first tick that finds no cycle running and no PDU in delivery.
        controller_->timerExpired();
    }
}

void SmsRunner::stepListing() {
    // The cycle, then one more turn: what it stored is announced and joined
    // on the turn after the cycle ends.
    if (listingTurns_++ == 0) {
        controller_->timerExpired();
        return;
    }
    // The count was raised above, so the first turn starts the cycle at 1, the second only waits
    // at 2, and the third prints at 3. step() comes here only while no cycle runs, so the two
    // later turns are not used up during one.
    if (listingTurns_ < 3) return;
    for (const pn::sms::PNShortMessage& message : store_->allMessages()) printLine(smsListLine(message));
    end(0);
}

void SmsRunner::pduResult(const QString& pdu, bool accepted, const QString& response) {
    QStringList* parts = nullptr;
    for (const pn::sms::PNOutgoingPdu& pending : store_->pendingPdus()) {
        // The raw data alone is not enough: a PDU that is still queued could hold the same data,
        // but the verdict belongs to one in delivery.
        if (!pending.inDelivery || pending.rawData != pdu) continue;
        auto known = parts_.find(pending.message);
        if (known == parts_.end()) {
            // First heard of: every PDU of the message is still there.
            QStringList all;
            for (const pn::sms::PNOutgoingPdu& other : store_->pendingPdus())
                if (other.message == pending.message) all << other.rawData;
            // The list is kept from the first verdict on, so numbers and total stay the same even
            // when the store drops PDUs that are done. For a message of three PDUs the second has
            // index 1 and is printed as part 2 of 3.
            known = parts_.emplace(pending.message, all).first;
        }
        parts = &known->second;
        break;
    }
    const qsizetype index = parts ? parts->indexOf(pdu) : -1;
    // A PDU that matches nothing in delivery is reported as part 1 of 1, so its verdict is still
    // printed.
    printLine(pduResultLine(index < 0 ? 1 : static_cast<int>(index) + 1,
                            parts ? static_cast<int>(parts->size()) : 1, accepted, response));
}

void SmsRunner::end(int status) {
    if (ended_) return;
    // Set before the calls below, so a step or another end() that comes in meanwhile does nothing.
    ended_ = true;
    drive_.stop();
    conclude();
    // Last, because the final state must be printed and the controller told before the caller
    // hears that the run is over.
    services_.finish(status);
}

void SmsRunner::conclude() {
    // The flag keeps a repeated call from printing the state twice or telling the controller
    // twice.
    if (concluded_) return;
    concluded_ = true;
    // Unset for a listing and for a message that was never queued; neither has a state to print.
    if (message_) {
        const std::optional<pn::sms::PNShortMessage> message = store_->message(*message_);
        printLine(QStringLiteral("Message: ") + (message ? smsStateName(*message) : QStringLiteral("gone")));
    }
    controller_->applicationWillTerminate();
}
