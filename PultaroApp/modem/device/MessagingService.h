#pragma once
// A modem's messaging: USSD requests (sent as text, or packed once the modem
// has refused text, for the rest of its life; the operator's requests too), the operator's USSD services,
// and the SMS transport in PDU mode (set-up, sending, listing with deletion).
//
// Runs on the main thread. Asynchronous requests end on the main thread;
// each handler is called exactly once, also when the request could not be
// sent.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

class KVATCommand;

namespace pn {

class CommandChannel;

class MessagingService : public QObject {
  public:
    // The text a USSD answer becomes when its decoding gives nothing.
    static inline const QString kUSSDDecodingErrorAnswer = QStringLiteral("Error");
    // USSD write encodings: the code as text, or packed GSM 7-bit hexadecimal.
    static constexpr int kUSSDWriteText = 15;
    static constexpr int kUSSDWritePacked = 4;
    static constexpr int kUSSDWriteUcs2 = 72;

    // The decoded USSD answer; none when the network gave no text or the request failed.
    using USSDAnswerHandler = std::function<void(const std::optional<QString>& answer)>;
    // The answer text of an operator USSD service (empty when none).
    using USSDTextHandler = std::function<void(const QString& answer)>;
    // The caller's user info plus "errorCode" (true when it worked) and "response".
    using CommandResultHandler = std::function<void(const QVariantMap& result)>;

    explicit MessagingService(const CommandChannel& channel, QObject* parent = nullptr);

    // ---- USSD ----
    // Sends the code (packed once the modem has refused a text request).
    // False, with the reason, when the code may not be sent; the handler then
    // gets none.
    bool sendUSSD(const QString& code, USSDAnswerHandler handler, Error* error = nullptr);
    bool shouldUseGSM7USSD() const { return shouldUseGSM7USSD_; }
    // The encoding of the last answer read (-1 before any).
    int ussdWriteEncoding() const { return ussdWriteEncoding_; }
    // The "+CUSD:" status of the last answer (0 done, 1 more wanted, 2 ended
    // by the network, 4 not supported, 5 time-out); none when the modem wrote
    // no "+CUSD:" line in the time it waited. Set before the handler runs.
    std::optional<int> lastUssdStatus() const { return lastUssdStatus_; }

    // ---- Operator USSD services ----
    void requestMobilityPlanSessionKey(USSDTextHandler handler);
    void activateMobilityPlanSession(USSDTextHandler handler);
    void requestMobilityPlanSessionStatus(USSDTextHandler handler);
    void requestBalanceServiceCZ(USSDTextHandler handler);
    bool requestRechargeServiceCZ(const QString& voucher, USSDTextHandler handler, Error* error = nullptr);
    // The text of an operator USSD answer: UCS2 decoded for coding 72, GSM
    // 7-bit unpacked when the request went packed, as given otherwise; empty
    // without text.
    static QString parseMobilityPlanResponse(const QString& response, bool packed = false);

    // ---- SMS ----
    void initializeSMSDevice();
    // SIM storage for reading, writing and receiving; false (logged) when it
    // fails, and the caller tries again later.
    bool initializeSIMMemory();
    // Queues the PDU (hexadecimal, service-centre part first); false, with the
    // reason, when it is refused, and the handler then gets a failure.
    bool sendPDU(const QString& pdu, CommandResultHandler handler = {}, QVariantMap userInfo = {},
                 Error* error = nullptr);
    // The PDUs of the stored messages (unread, then read ones) in listing
    // order. The messages whose PDUs were taken are deleted by index once the
    // PDUs are handed over: to `handOver` when given, and only when it
    // answers true. Anything the listing did not yield whole stays stored.
    // Waits for the modem.
    QStringList readPDUS(const std::function<bool(const QStringList& pdus)>& handOver = {});

  private:
    void sendUSSDCommand(const QString& code, int writeEncoding, USSDAnswerHandler handler);
    void manageUSSDCommand(const QVariantMap& result, USSDAnswerHandler handler);
    void finishedUSSDCommand(const QVariantMap& result, const USSDAnswerHandler& handler);
    // Makes an operator USSD request, as text or packed.
    using OperatorRequest = std::function<std::shared_ptr<KVATCommand>(bool packed)>;
    void requestOperatorUSSD(OperatorRequest request, USSDTextHandler handler);

    const CommandChannel& channel_;
    bool shouldUseGSM7USSD_ = false;
    QString ussdCommand_;  // the code of the USSD request in flight
    int ussdWriteEncoding_ = -1;
    std::optional<int> lastUssdStatus_;
};

}  // namespace pn
