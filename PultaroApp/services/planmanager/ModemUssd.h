#pragma once
// USSD through the modem the application uses now, as the plan windows need
// it. Each handler is called once, on the main thread, and only when the
// request was sent.

#include <QString>
#include <functional>
#include <optional>

namespace pn {

// The requests of the Wi-Fi zone plan, each a fixed operator code.
enum class MobilityPlanRequest {
    SessionKey,       // "*127*0*5#"
    ActivateSession,  // "*127*0*0#"
    SessionStatus,    // "*127*0*7#"
};

// What became of a USSD request, so that a window can say which: the text,
// or why there is none to show.
struct UssdReply {
    enum class Outcome {
        Answered,     // the network answered; `text` is its text, none when it sent none
        Refused,      // the network does not take the code ("+CUSD: 4")
        NoAnswer,     // no answer in the time the modem waits, or the network's own time-out
        Undecodable,  // an answer the modem could not decode
    };
    UssdReply(std::optional<QString> answer = std::nullopt) : text(std::move(answer)) {}
    UssdReply(const QString& answer) : text(answer) {}
    UssdReply(std::nullopt_t) {}
    static UssdReply failed(Outcome why) {
        UssdReply reply;
        reply.outcome = why;
        return reply;
    }

    Outcome outcome = Outcome::Answered;
    std::optional<QString> text;
    friend bool operator==(const UssdReply&, const UssdReply&) = default;
};

class ModemUssd {
  public:
    using AnswerHandler = std::function<void(const UssdReply& reply)>;
    // The answer text of a plan request; empty when none.
    using PlanAnswerHandler = std::function<void(const QString& answer)>;

    virtual ~ModemUssd() = default;
    virtual bool hasModem() const = 0;
    // False when there is no modem or the code may not be sent.
    virtual bool sendUSSD(const QString& code, AnswerHandler handler) = 0;
    // False when there is no modem.
    virtual bool requestMobilityPlan(MobilityPlanRequest request, PlanAnswerHandler handler) = 0;
};

}  // namespace pn
