#pragma once
// wwanctl's SMS commands over the application's own message pipeline: the
// store "sms.db" in the application-support folder, the shared codec with
// the regional delivery-notice methods, the controller with the regional SMS
// settings, and console notices. Made before the modem is found (so that the
// controller sees the registration and sets the modem up for SMS); started
// once the modem is registered. The cycles run back to back instead of every
// 3 seconds:
// - send: the message is queued, every PDU's verdict printed ("PDU 1 of 3:
//   accepted (...)", also those of messages queued by earlier runs), then
//   "Message: sent" (status 0) or "Message: failed" (status 1);
// - list: one receiving cycle (the SIM's messages stored, then deleted from
//   the SIM), then every stored message, one line each (status 0).
// At the end the question about unsent messages is answered "keep".

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ConsoleSmsNotices.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/store/PNShortMessage.h"

class KVWWANDevice;
class RegionalDocumentQueries;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
}  // namespace platform

namespace pn::sms {
class PNShortMessageController;
class ShortMessageStore;
}  // namespace pn::sms

struct SmsRequest {
    enum class Kind { Send, List };
    Kind kind = Kind::List;
    QString recipient;    // send
    QString text;         // send
    bool report = false;  // send: ask for a delivery report
};

class SmsRunner final : public QObject {
  public:
    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        // The modem being followed, or none.
        std::function<std::shared_ptr<KVWWANDevice>()> device;
        // Gets the exit status once the command is done.
        std::function<void(int)> finish;
    };

    // Why a recipient can't be sent to (the codec's message), or empty.
    static QString recipientProblem(const QString& recipient);

    // Opens the store and loads the regional document's SMS settings; none,
    // with the reason in `why`, when the store can't be opened or the
    // document read.
    static std::unique_ptr<SmsRunner> open(SmsRequest request, const QString& regionalDocument,
                                           Services services, QString& why);
    ~SmsRunner() override;

    // The modem is registered: the command runs.
    void start();
    // Prints the message's state when sending (once), and answers the
    // question at quit. Called when the command ends, however it ends.
    void conclude();

  private:
    SmsRunner(SmsRequest request, Services services, std::unique_ptr<RegionalDocumentQueries> regional,
              std::unique_ptr<pn::sms::ShortMessageStore> store);
    class ReportingModem;

    // One turn of the drive: the next cycle once the last one and its PDU's verdict are done.
    void step();
    void stepSending();
    void stepListing();
    void pduResult(const QString& pdu, bool accepted, const QString& response);
    void end(int status);

    SmsRequest request_;
    Services services_;
    std::unique_ptr<RegionalDocumentQueries> regional_;
    std::unique_ptr<pn::sms::ShortMessageStore> store_;
    std::unique_ptr<PNPDUCodec> codec_;
    ConsoleSmsNotices notices_;
    std::unique_ptr<pn::sms::PNShortMessageController> controller_;
    QTimer drive_;
    std::optional<pn::sms::MessageId> message_;  // the one sent
    // Each message's PDUs in part order, as first handed to the modem.
    std::map<pn::sms::MessageId, QStringList> parts_;
    int listingTurns_ = 0;
    // Lets a verdict that comes after the runner has gone see it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    bool started_ = false;
    bool ended_ = false;
    bool concluded_ = false;
};
