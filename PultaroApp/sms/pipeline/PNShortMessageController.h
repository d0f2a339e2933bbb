#pragma once
// The message pipeline: every 3 seconds one cycle reads the SIM's messages
// (on a worker thread, as the modem blocks), stores them, joins the parts of
// long messages, prepares the next queued message and hands at most one PDU
// at a time to the modem; the modem's verdicts move the messages through
// their states. Messages leave the SIM only once the store has committed
// them; a PDU that cannot be decoded is kept as unreadable.
//
// Threads: everything here runs on the main thread, and so does every step
// that touches the store, the codec, the notices and the notifications; only
// the modem's blocking calls run on the worker.

#include <QMap>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/sms/pipeline/SmsModem.h"
#include "PultaroApp/sms/store/PNShortMessage.h"
#include "PultaroApp/sms/store/ReceivedPduRouting.h"
#include "platform/scheduler/Scheduler.h"

class PNPDUCodec;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

// User defaults of the SMS preferences.
inline const QString PNSMSAlwaysAskDeliveryNotification = QStringLiteral("SMSAlwaysAskDeliveryNotification");
inline const QString PNSMSUseCustomSMSC = QStringLiteral("SMSUseCustomSMSC");
inline const QString PNSMSCustomSMSC = QStringLiteral("SMSCustomSMSC");
// The delivery box of the compose window or the conversation is on (written
// as the box changes; the length limit of the message field counts with it).
inline const QString KVDeliveryNotificationActive = QStringLiteral("KVDeliveryNotificationActive");

namespace pn::sms {

class PhoneDisplayNames;
class ShortMessageStore;
struct FragmentGroup;
class SmsNotices;
class SmsWorker;

class PNShortMessageController final : public QObject {
    Q_OBJECT
  public:
    static constexpr platform::Duration kCycleInterval{3000};
    // A PDU handed to the modem whose verdict has not come by then counts as
    // refused: a lost verdict must not keep the SIM unread and the queue
    // stopped for the rest of the run. The modem's send takes two 15 s reads
    // at most, after whatever its port had queued before it.
    static constexpr platform::Duration kVerdictDeadline{120000};

    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        ShortMessageStore& store;
        PNPDUCodec& codec;  // the shared one
        SmsNotices& notices;
        CurrentSmsModem currentModem;
        // The names the notices show; the numbers themselves without it.
        const PhoneDisplayNames* displayNames = nullptr;
    };

    // The regional settings of the SMS service.
    struct Settings {
        bool serviceInstalled = false;
        QMap<QString, QString> smscByType;  // "any", "prepay", "postpay"
        bool allowPrepayUsers = true;
        bool deliveryNotificationAvailable = true;
        QString subzone;  // lower-cased
        QString title;
        QString zone;  // names the operator's title of flash messages
        // The operator's special senders (their texts also show in a panel),
        // own-number senders (their message answers a pending own-number
        // query, "KOVAIsQueryingNumber", the first of a read only; with none
        // pending it is stored as any other) and silent flash senders.
        ReceivingRules receivingRules;
    };

    // Registers the SMS preferences' defaults and observes the modem's registration.
    PNShortMessageController(Services services, Settings settings, QObject* parent = nullptr);
    ~PNShortMessageController() override;

    const Settings& settings() const { return settings_; }
    void setSettings(Settings settings);
    void setServiceInstalled(bool installed) { settings_.serviceInstalled = installed; }

    // The application ends: the worker is closed (nothing more is stored or
    // sent) and a read still blocked on the modem waited for, at most `limit`
    // (see SmsWorker::waitUntilIdle); false when it still runs.
    bool waitForWorker(std::chrono::milliseconds limit);

    // Launching has finished: the cycle runs every 3 seconds from now on. A
    // pending own-number query left by the last run is dropped.
    void applicationDidFinishLaunching();
    // One tick of the timer: starts a cycle unless one is running.
    void timerExpired();
    // A cycle is running (its read may still be on the worker).
    bool isCycleRunning() const { return cycleRunning_; }

    // There is a current modem and it is registered.
    bool deviceReadyForSMS() const;
    // Prepaid SIMs are barred and the current modem has one.
    bool showPrepayWarning() const;
    // The message centre for new PDUs (possibly "").
    QString currentSMSC() const;
    int unreadCount() const;

    // Queues a message for the recipient; a recipient no PDU can carry is
    // refused (nothing queued) with the reason in `error`.
    std::optional<PNShortMessage> sendMessage(const QString& text, const QString& phone,
                                              bool deliveryNotification, Error* error = nullptr);
    // Tells the user that what was just queued waits for the modem, unless it
    // is ready (or the user asked not to be told). Called once per send
    // however many recipients it queued.
    void showOfflineMessageWarnning();
    // A PDU typed in by hand, processed with the next read as if the SIM held it.
    void injectPDU(const QString& pdu);

    // Asks what to do with the messages still waiting to be sent, and does it.
    void applicationWillTerminate();

  signals:
    // The modem registered: whether the prepaid warning shows may have changed.
    void showPrepayWarningChanged();

  private:
    struct Arrival;

    std::shared_ptr<SmsModem> readyModem() const;
    void deviceRegistered();
    // Stores the PDUs, and remembers those from the SIM in the journal, in
    // one transaction; true once committed.
    bool commitReceivedPdus(const QStringList& pdus, bool fromSim);
    // `flashParts`: the flash parts gathered so far in this read, updated;
    // `touched`: the long messages whose parts came, a stored part's added.
    bool storeReceivedPdu(const QString& rawPdu, std::vector<Arrival>& arrivals, FlashGathering& flashParts,
                          std::vector<FragmentGroup>& touched);
    void announce(const std::vector<Arrival>& arrivals);
    // Joins the long messages the read touched and shows those waiting too
    // long; announces the last (from the operator when a part that came in
    // this read, of its group, did).
    void assembleMultipartMessages(const std::vector<FragmentGroup>& touched, const std::vector<Arrival>& arrivals);
    QDateTime now() const;
    // The cycle's steps after the read, on the main thread.
    void finishCycle(const std::shared_ptr<SmsModem>& modem, bool readTookPlace);
    void preparePdus();
    std::optional<PNOutgoingPdu> choosePduToSend();
    void sendPdu(SmsModem& modem, const PNOutgoingPdu& pdu);
    void pduDeliveryFinished(PduId pdu, bool accepted, const QString& response);
    void releasePdu(PduId id);
    bool modemReportsPrepaid() const;
    QString displayName(const PNShortMessage& message) const;
    // Runs the step at the main thread's next turn, unless the controller has gone by then.
    void later(std::function<void()> step);
    void post(const QString& name);

    Services services_;
    Settings settings_;
    // Shared with its job, which may outlive the controller while blocked on the modem.
    std::shared_ptr<SmsWorker> worker_;
    platform::TimerId timer_ = 0;
    bool cycleRunning_ = false;
    bool terminating_ = false;
    // The send whose verdict is awaited (0: none); a verdict of any other is stale.
    std::uint64_t sendsStarted_ = 0;
    std::uint64_t awaitedSend_ = 0;
    platform::TimerId verdictDeadline_ = 0;
    // Registered since the last cycle: the set-up steps still to run.
    std::shared_ptr<SmsModem> smsDeviceSetUp_;
    std::shared_ptr<SmsModem> simMemorySetUp_;
    QStringList injectedPdus_;
    // Lets a modem's late verdict see that the controller has gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pn::sms
