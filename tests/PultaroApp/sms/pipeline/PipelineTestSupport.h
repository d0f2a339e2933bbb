#pragma once
// The message pipeline's test bench: a modem whose SIM and verdicts the test
// holds (its reads run on the pipeline's worker), notices that record what
// they were asked to show, received PDUs made to order, and the controller
// on virtual time over a real store and codec.

#include <atomic>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/pipeline/SmsModem.h"
#include "PultaroApp/sms/pipeline/SmsNotices.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/objectstore/Database.h"
#include "platform/scheduler/FakeScheduler.h"

namespace pipelinetest {

class FakeSmsModem final : public pn::sms::SmsModem {
  public:
    bool isAttached() const override { return attached; }
    bool isPrepaid() const override {
        ++prepaidAsked;
        return prepaid;
    }
    QStringList readPDUS(const HandOver& handOver) override {
        QStringList pdus;
        {
            std::unique_lock lock(mutex_);
            readThreads_.push_back(std::this_thread::get_id());
            pdus = sim_;
            if (holdReads_) {
                // A modem slow to answer; bounded so that a broken test still ends.
                readHeld_ = true;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(5), [&] { return !holdReads_; });
            }
        }
        const bool taken = !pdus.isEmpty() && handOver(pdus);
        std::lock_guard lock(mutex_);
        if (!pdus.isEmpty()) handOvers_.push_back(taken);
        readsEnded_ += 1;
        changed_.notify_all();
        if (!taken || !deletes) return pdus;
        for (const QString& pdu : pdus) sim_.removeOne(pdu);
        return pdus;
    }
    void sendPDU(const QString& pdu, SendResult result) override {
        sent << pdu;
        verdicts_.push_back(std::move(result));
    }
    void initializeSMSDevice() override { record("initializeSMSDevice"); }
    bool initializeSIMMemory() override {
        record("initializeSIMMemory");
        return simMemoryWorks;
    }

    // The modem's verdict on the earliest PDU still waiting for one.
    void answer(bool accepted, const QString& response = {}) {
        if (verdicts_.empty()) throw std::logic_error("no PDU is waiting for a verdict");
        SendResult verdict = std::move(verdicts_.front());
        verdicts_.pop_front();
        verdict(accepted, response);
    }
    std::size_t awaitingVerdict() const { return verdicts_.size(); }

    void putOnSim(const QString& pdu) {
        std::lock_guard lock(mutex_);
        sim_ << pdu;
    }
    QStringList sim() const {
        std::lock_guard lock(mutex_);
        return sim_;
    }
    std::vector<std::thread::id> readThreads() const {
        std::lock_guard lock(mutex_);
        return readThreads_;
    }
    QStringList setUpCalls() const {
        std::lock_guard lock(mutex_);
        return setUp_;
    }

    // Reads wait, once they have listed the SIM, until release().
    void holdReads() {
        std::lock_guard lock(mutex_);
        holdReads_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holdReads_ = false;
        changed_.notify_all();
    }
    // Real time, bounded: a read is waiting / `count` reads have returned.
    bool waitUntilReadHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return readHeld_; });
    }
    bool waitUntilReadsEnded(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return readsEnded_ >= count; });
    }
    // What each hand-over of PDUs answered.
    std::vector<bool> handOvers() const {
        std::lock_guard lock(mutex_);
        return handOvers_;
    }

    bool attached = true;
    bool prepaid = false;
    bool simMemoryWorks = true;
    // False: the SIM keeps what it handed over, as when its deletion fails.
    std::atomic<bool> deletes = true;
    mutable int prepaidAsked = 0;
    QStringList sent;

  private:
    void record(const QString& call) {
        std::lock_guard lock(mutex_);
        setUp_ << call;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holdReads_ = false;
    bool readHeld_ = false;
    int readsEnded_ = 0;
    std::vector<bool> handOvers_;
    QStringList sim_;
    std::vector<std::thread::id> readThreads_;
    QStringList setUp_;
    std::deque<SendResult> verdicts_;
};

class RecordingNotices final : public pn::sms::SmsNotices {
  public:
    void showNewSMSNotification(const QString& from) override { shown << "new: " + from; }
    void showErrorSMSNotification(bool prepaid) override {
        shown << QStringLiteral("failed: prepaid %1").arg(prepaid);
    }
    void showOfflineMessageWarnning(bool modemReady) override {
        shown << QStringLiteral("offline: ready %1").arg(modemReady);
    }
    PendingChoice showPendingMessageWarnning() override {
        shown << "pending";
        return pendingChoice;
    }
    void showSpecialSMSAlert(const QString& text) override { shown << "special: " + text; }
    void showFlashMessage(const QString& title, const QString& text, bool fromOperator) override {
        shown << "flash: " + title + " | " + text + (fromOperator ? " (operator)" : "");
    }

    PendingChoice pendingChoice = PendingChoice::Keep;
    QStringList shown;
};

// ---- Received PDUs made to order: SMS-DELIVER, GSM 7-bit, no service centre ----

struct PartOf {
    int reference;
    int part;
    int total;
};

inline QByteArray originatorAddress(const QString& number) {
    QString digits = number;
    const bool international = digits.startsWith(u'+');
    if (international) digits.remove(0, 1);
    QByteArray address;
    address.append(char(digits.size()));
    address.append(char(international ? 0x91 : 0x81));
    if (digits.size() % 2 != 0) digits.append(u'F');
    for (qsizetype i = 0; i < digits.size(); i += 2)
        address.append(
            char(QString(digits[i + 1]).toInt(nullptr, 16) << 4 | QString(digits[i]).toInt(nullptr, 16)));
    return address;
}

// An alphanumeric originator (type 0xD0): the name in GSM 7-bit, its length
// in semi-octets. ASCII letters and digits only.
inline QByteArray alphanumericAddress(const QString& name) {
    QByteArray packed;
    int bit = 0;
    for (QChar c : name) {
        for (int k = 0; k < 7; ++k, ++bit) {
            if (bit % 8 == 0) packed.append('\0');
            if ((c.unicode() >> k) & 1U) packed[bit / 8] = char(packed[bit / 8] | (1 << (bit % 8)));
        }
    }
    QByteArray address;
    address.append(char((bit + 3) / 4));
    address.append(char(0xD0));
    return address + packed;
}

// `text` in the characters GSM 7-bit shares with ASCII (letters, digits, blank, common punctuation);
// `scheme` a GSM 7-bit coding scheme (0x10: a flash message); `originator`
// as originatorAddress() or alphanumericAddress() makes it.
inline QString deliverPduFrom(const QByteArray& originator, const QString& text,
                              std::optional<PartOf> part = std::nullopt, char scheme = 0x00) {
    QByteArray pdu;
    pdu.append('\0');                      // no service-centre address
    pdu.append(char(part ? 0x44 : 0x04));  // SMS-DELIVER, with a header for a part
    pdu.append(originator);
    pdu.append('\0');                                   // protocol
    pdu.append(scheme);
    pdu.append(QByteArray::fromHex("42213101000000"));  // 2024-12-13 10:00 UTC
    QByteArray header;
    if (part) {
        header = QByteArray::fromHex("050003");
        header.append(char(part->reference)).append(char(part->total)).append(char(part->part));
    }
    QByteArray packed;
    int bit = 0;
    auto put = [&](unsigned value, int bits) {
        for (int k = 0; k < bits; ++k, ++bit) {
            if (bit % 8 == 0) packed.append('\0');
            if ((value >> k) & 1U) packed[bit / 8] = char(packed[bit / 8] | (1 << (bit % 8)));
        }
    };
    for (char octet : header) put(static_cast<unsigned char>(octet), 8);
    const int headerSeptets = (int(header.size()) * 8 + 6) / 7;
    put(0, headerSeptets * 7 - int(header.size()) * 8);
    for (QChar c : text) put(c.unicode() & 0x7F, 7);
    pdu.append(char(headerSeptets + text.size()));
    pdu.append(packed);
    return QString::fromLatin1(pdu.toHex().toUpper());
}

// From a number ("+" for an international one).
inline QString deliverPdu(const QString& sender, const QString& text,
                          std::optional<PartOf> part = std::nullopt, char scheme = 0x00) {
    return deliverPduFrom(originatorAddress(sender), text, part, scheme);
}

// A deliver whose user data travels as octets: UCS-2 text (`scheme` 0x08,
// 0x18 for a flash message) or 8-bit data (0x04), after the part's header.
inline QString deliverOctetsPdu(const QString& sender, const QByteArray& userData, std::optional<PartOf> part,
                                char scheme) {
    QByteArray pdu;
    pdu.append('\0');
    pdu.append(char(part ? 0x44 : 0x04));
    pdu.append(originatorAddress(sender));
    pdu.append('\0');
    pdu.append(scheme);
    pdu.append(QByteArray::fromHex("42213101000000"));
    QByteArray body;
    if (part) {
        body = QByteArray::fromHex("050003");
        body.append(char(part->reference)).append(char(part->total)).append(char(part->part));
    }
    body.append(userData);
    pdu.append(char(body.size()));
    pdu.append(body);
    return QString::fromLatin1(pdu.toHex().toUpper());
}

// Cut short: no decoder can take it.
inline const QString kUndecodablePdu = QStringLiteral("0004");

// ---- The controller on virtual time ----

class PipelineBench {
  public:
    // Not `launched`: the test calls applicationDidFinishLaunching() itself.
    explicit PipelineBench(const QString& storePath = QString::fromUtf8(objectstore::kInMemoryPath.data()),
                           pn::sms::PNShortMessageController::Settings settings = installed(), bool launched = true)
        : store_(openStore(storePath)),
          controller_(std::make_unique<pn::sms::PNShortMessageController>(
              pn::sms::PNShortMessageController::Services{scheduler, center, defaults, *store_, codec,
                                                          notices, [this] { return currentModem; }},
              std::move(settings))) {
        center.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) {
            if (n.sender == platform::senderOf(controller_.get())) posted << n.name;
        });
        if (launched) controller_->applicationDidFinishLaunching();
    }

    static pn::sms::PNShortMessageController::Settings installed() {
        pn::sms::PNShortMessageController::Settings settings;
        settings.serviceInstalled = true;
        settings.zone = QStringLiteral("latam");
        return settings;
    }

    pn::sms::PNShortMessageController& controller() { return *controller_; }
    pn::sms::ShortMessageStore& store() { return *store_; }

    // One tick of the 3-second timer, and the cycle it starts waited for
    // (its read runs on the worker: real time, bounded), with what it left
    // for the main thread's next turns.
    void tick() {
        scheduler.advance(pn::sms::PNShortMessageController::kCycleInterval);
        finishCycle();
    }
    void finishCycle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller_->isCycleRunning() && std::chrono::steady_clock::now() < deadline) {
            scheduler.runPending();
            std::this_thread::yield();
        }
        if (controller_->isCycleRunning()) throw std::runtime_error("the cycle did not end");
        scheduler.runPending();
    }

    std::vector<pn::sms::PNShortMessage> withStatus(pn::sms::MessageStatus status) const {
        return store_->messagesWithStatus(status);
    }

    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    PNPDUCodec codec;
    RecordingNotices notices;
    std::shared_ptr<FakeSmsModem> modem = std::make_shared<FakeSmsModem>();
    std::shared_ptr<pn::sms::SmsModem> currentModem = modem;
    QStringList posted;

  private:
    static std::unique_ptr<pn::sms::ShortMessageStore> openStore(const QString& path) {
        Error error;
        auto store = pn::sms::ShortMessageStore::open(path, &error);
        if (!store)
            throw std::runtime_error("the store did not open: " + error.localizedDescription().toStdString());
        return store;
    }

    std::unique_ptr<pn::sms::ShortMessageStore> store_;
    std::unique_ptr<pn::sms::PNShortMessageController> controller_;
};

}  // namespace pipelinetest
