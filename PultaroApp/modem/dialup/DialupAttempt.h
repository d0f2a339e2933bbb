#pragma once
// One dial-up attempt of a modem, whichever road it takes (the PPP daemon
// the helper tool configured, or the maker's NDIS library): from an accepted
// connect until the one callback its delegate is owed.
//
//   idle --begin--> waiting --start delay--> started --link connecting--> connecting
//   started | connecting --link connected--> idle, success callback
//   waiting | started | connecting --link failed, time-out, cancel, fail()--> idle, failure callback
//   connecting --link disconnected--> idle, failure callback (started: ignored)
//
// The road's own work (starting the daemon, calling the library, reading
// its state) sits behind DialupLink; this machine owns the states, the
// time-outs on the scheduler (virtual time in tests), cancel, and finishing.
// A failure or a cancel stops a started link before the callback, so
// nothing of an ended attempt goes on running. Everything runs on the main
// thread; the callback may begin the next attempt.

#include <QVariantMap>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "platform/scheduler/Scheduler.h"

class KVDeviceConnectionDelegate;

namespace pn {

// What an attempt reads from its link, on the main thread.
class DialupLinkEvents {
  public:
    virtual void linkConnecting() = 0;
    virtual void linkConnected() = 0;
    // The link went down (of itself, not stopped by the attempt).
    virtual void linkDisconnected() = 0;
    // The road gave up: the library refused or never read connected.
    virtual void linkFailed(const char* reason, const std::optional<Error>& error = std::nullopt) = 0;

  protected:
    ~DialupLinkEvents() = default;
};

// One road's link. start() may report events at once or later; stop() ends
// them: none reaches the attempt after it.
class DialupLink {
  public:
    virtual ~DialupLink() = default;
    struct Refusal {
        const char* reason = "the link did not start";
        std::optional<Error> error;
    };
    // Starts dialling, reporting to `events`; the refusal when nothing was started.
    virtual std::optional<Refusal> start(DialupLinkEvents& events) = 0;
    // Hangs up and closes what start() opened.
    virtual void stop() = 0;
};

class DialupAttempt final : private DialupLinkEvents {
  public:
    enum class State { Idle, Waiting, Started, Connecting };
    struct Timing {
        // From begin() to the link's start; a zero delay still comes after begin() returns.
        platform::Duration startDelay{0};
        // A started link not seen connecting this long after its start fails.
        std::optional<platform::Duration> connectingDeadline{};
        // A started link not connected this long after its start fails.
        std::optional<platform::Duration> limit{};
    };
    // Runs as the attempt ends, before the delegate's callback.
    using EndHandler = std::function<void(bool succeeded)>;

    explicit DialupAttempt(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
    ~DialupAttempt();
    DialupAttempt(const DialupAttempt&) = delete;
    DialupAttempt& operator=(const DialupAttempt&) = delete;

    void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }

    // Begins an attempt over `link` (which outlives it); false, changing
    // nothing, while another runs. `request` is what the callback receives.
    bool begin(DialupLink& link, const Timing& timing, QVariantMap request, KVDeviceConnectionDelegate* delegate,
               bool iterate);
    bool isRunning() const { return state_ != State::Idle; }
    State state() const { return state_; }
    // Ends the attempt under way now with its failure callback; nothing without one.
    void cancel() { fail("cancelled"); }
    void fail(const char* reason, const std::optional<Error>& error = std::nullopt);

  private:
    void startLink();
    void finish(bool succeeded, const char* reason, const std::optional<Error>& error);
    void cancelTimers();

    void linkConnecting() override;
    void linkConnected() override;
    void linkDisconnected() override;
    void linkFailed(const char* reason, const std::optional<Error>& error) override;

    platform::Scheduler& scheduler_;
    EndHandler endHandler_;
    State state_ = State::Idle;
    DialupLink* link_ = nullptr;
    Timing timing_;
    QVariantMap request_;
    KVDeviceConnectionDelegate* delegate_ = nullptr;
    bool iterate_ = false;
    platform::TimerId startTimer_ = 0;
    platform::TimerId connectingTimer_ = 0;
    platform::TimerId limitTimer_ = 0;
};

// The one callback an ended attempt owes its delegate (if any).
void reportDialupOutcome(KVDeviceConnectionDelegate* delegate, const QVariantMap& request, bool iterate,
                         bool succeeded, const std::optional<Error>& error = std::nullopt);

}  // namespace pn
