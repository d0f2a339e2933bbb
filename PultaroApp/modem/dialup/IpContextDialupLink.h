#pragma once
// The IP-context road's link: the modem opens the data call itself (the
// maker's commands for its family, sent on the control port), and the call
// counts as up once the modem reads it up and the data port's interface is
// up. The status is read after the connect commands, then again every
// `statusCheckPause` up to `statusChecks` reads. Every answer is judged on
// the main thread; the answers of a stopped start reach nobody.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "PultaroApp/modem/dialup/DialupAttempt.h"
#include "platform/ndis/NdisDataCall.h"
#include "platform/scheduler/Scheduler.h"

namespace pn {

class IpContextDialupLink final : public DialupLink {
  public:
    // The answer of a command that ended with OK; none otherwise.
    using Answered = std::function<void(const std::optional<QString>& answer)>;
    struct Modem {
        // Queues one command line, its secret kept out of the log; `answered` runs on the main thread.
        std::function<void(const std::string& line, const std::string& secret, Answered answered)> send;
        // Queues the call's end; `ended` (if any) gets whether the modem took it.
        std::function<void(std::function<void(bool)> ended)> endCall;
        // Reads the data port's interface again: whether the link is up.
        std::function<bool()> linkIsUp;
    };
    struct Timing {
        int statusChecks = 5;
        platform::Duration statusCheckPause{2000};
    };

    IpContextDialupLink(platform::Scheduler& scheduler, Modem modem, Timing timing);
    ~IpContextDialupLink() override;

    // The texts of the next start.
    void prepare(ndis::DialTexts texts) { texts_ = std::move(texts); }
    std::optional<Refusal> start(DialupLinkEvents& events) override;
    // Ends the call on the modem, after whatever the start still has queued.
    void stop() override;
    // The next stop hands the call's end to `ended` (a turn-off waits for it).
    void whenStopped(std::function<void(bool)> ended) { stopped_ = std::move(ended); }

  private:
    void send(std::size_t index);
    void checkStatus();
    void fail(const char* reason);

    platform::Scheduler& scheduler_;
    Modem modem_;
    Timing timing_;
    ndis::DialTexts texts_;
    DialupLinkEvents* events_ = nullptr;  // set from start() until stopped or ended
    int generation_ = 0;                  // a start's answers count only while it is the last
    int checks_ = 0;
    platform::TimerId step_ = 0;
    std::function<void(bool)> stopped_;
};

}  // namespace pn
