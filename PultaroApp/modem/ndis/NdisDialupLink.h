#pragma once
// The NDIS road's link: on its own worker thread "NdisOpen" and
// "NdisConnect" with the dial record, then up to kConnStatePolls reads of
// "NdisGetConnState", kConnStatePollPause apart as scheduled steps (none
// sleeps on the main thread), until the state reads 1. Each call's result
// reaches the attempt on the main thread.
//
// Stopping drops the next step and hangs up and closes the library on the
// worker, after any call still running there. A link that failed of itself
// (the library refused, or never read connected) leaves the library as it
// is; abandon() drops the steps without hanging up (the modem went away).

#include <atomic>
#include <functional>
#include <memory>

#include "PultaroApp/modem/dialup/DialupAttempt.h"
#include "PultaroApp/modem/ndis/NdisEntryPoints.h"
#include "platform/scheduler/Scheduler.h"

class KVOperationQueue;

namespace pn {

class NdisDialupLink final : public DialupLink {
  public:
    static constexpr int kConnStatePolls = 15;
    static constexpr platform::Duration kConnStatePollPause{2000};

    // `linkChanged` runs on the main thread after a hang-up, while the link lives.
    NdisDialupLink(platform::Scheduler& scheduler, std::function<void()> linkChanged);
    // As endWorker().
    ~NdisDialupLink() override;

    // What the next start() dials with.
    void prepare(std::shared_ptr<const NdisEntryPoints> entries, const tagNDISDIALPARAMS& params);
    std::optional<Refusal> start(DialupLinkEvents& events) override;
    void stop() override;
    void abandon();
    // Ends the worker, waiting for a library call under way and for a
    // queued hang-up (the call it ends would otherwise outlive the link);
    // other queued calls are dropped.
    void endWorker();
    // A library call is queued or runs on the worker (its result then goes
    // to the main thread through the scheduler).
    bool isLibraryCallPending() const { return pendingCalls_ > 0; }

  private:
    void pollConnState(int generation, int poll);
    // Runs `work` on the worker, then `done` on the main thread while the
    // link lives and this start is still followed.
    void runOnWorker(int generation, std::function<void()> work, std::function<void()> done);
    void dropSteps();
    // Ends the start with a failure; what the library opened is closed.
    enum class Opened { Nothing, Session, Dial };
    void reportFailed(const char* reason, Opened opened);
    // On the worker, after any call under way there: hangs up a dial when
    // one was made, then closes the library's session.
    void hangUp(bool dialled);

    platform::Scheduler& scheduler_;
    std::function<void()> linkChanged_;
    std::shared_ptr<const NdisEntryPoints> entries_;
    tagNDISDIALPARAMS params_{};
    DialupLinkEvents* events_ = nullptr;  // from start() until the link ends
    int generation_ = 0;                  // one per start: late results of an earlier one are dropped
    platform::TimerId stepTimer_ = 0;
    // Tasks posted back to the main thread run only while this lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::atomic<int> pendingCalls_{0};
    std::atomic<int> queuedHangUps_{0};
    std::unique_ptr<KVOperationQueue> worker_;
};

}  // namespace pn
