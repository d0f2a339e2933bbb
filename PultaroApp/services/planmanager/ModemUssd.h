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

class ModemUssd {
  public:
    // The decoded answer; none when the network gave no text or the request failed.
    using AnswerHandler = std::function<void(const std::optional<QString>& answer)>;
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
