#pragma once
// The Czech operator's prepaid requests through the modem the application
// uses now: its state as the window needs it before sending, the balance and
// the top-up with a voucher. Each handler is called once, on the main thread,
// and only when the request was sent.

#include <QString>
#include <functional>

namespace pn {

class PrepayCZModem {
  public:
    enum class State {
        Absent,    // no modem
        RadioOff,  // a modem with its radio off
        NoSim,     // no SIM card, or one that is not ready (locked, failed)
        Ready,
    };
    // The answer text; empty when the network gave none or the request failed.
    using AnswerHandler = std::function<void(const QString& answer)>;

    virtual ~PrepayCZModem() = default;
    virtual State state() const = 0;
    // False when there is no modem.
    virtual bool requestBalance(AnswerHandler handler) = 0;
    // False when there is no modem or the modem refuses the voucher for the AT line.
    virtual bool requestRecharge(const QString& voucher, AnswerHandler handler) = 0;
};

}  // namespace pn
