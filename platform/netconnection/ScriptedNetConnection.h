#pragma once
// A NetConnection for tests of its users: start() and stop() play a scripted
// sequence of statuses on the scheduler's (virtual) time, and the test sets
// the counters. Everything runs on the main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/netconnection/NetConnection.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

class ScriptedNetConnection final : public NetConnection {
  public:
    struct Step {
        Duration after;  // from the step before (from the call for the first)
        NetConnectionStatus status;
    };

    explicit ScriptedNetConnection(Scheduler& scheduler);
    ~ScriptedNetConnection() override;

    // What start() plays when it succeeds: by default Connecting at once,
    // Connected 1 s later.
    void setStartSteps(std::vector<Step> steps) { startSteps_ = std::move(steps); }
    // What stop() plays: by default Disconnecting at once, Disconnected
    // 100 ms later.
    void setStopSteps(std::vector<Step> steps) { stopSteps_ = std::move(steps); }
    // What start() and stop() answer (true by default). A refused start
    // plays nothing; a failed stop plays nothing either.
    void setStartResult(bool result) { startResult_ = result; }
    void setStopResult(bool result) { stopResult_ = result; }
    // What lastFailureStatus() reads (0 by default).
    void setFailureStatus(std::int32_t status) { failureStatus_ = status; }
    void setStatistics(const NetConnectionStatistics& statistics) { statistics_ = statistics; }
    // Whether adoptLeftRunning() finds a link an earlier owner left up (it
    // then reads Connected at once); none by default.
    void setLeftLinkUp(bool up) { leftLinkUp_ = up; }

    // Changes the status now, as the system would on its own (a dropped link).
    void changeStatus(NetConnectionStatus status);

    std::size_t startCount() const { return startCount_; }
    std::size_t stopCount() const { return stopCount_; }
    const plist::Dictionary& lastUserOptions() const { return lastUserOptions_; }

    NetConnectionStatus status() const override { return status_; }
    bool start(const plist::Dictionary& userOptions) override;
    bool adoptLeftRunning() override;
    bool stop() override;
    std::int32_t lastFailureStatus() const override { return failureStatus_; }
    void setStatusCallback(StatusCallback callback) override { callback_ = std::move(callback); }
    std::optional<NetConnectionStatistics> statistics() const override;
    std::optional<std::chrono::steady_clock::duration> connectTime() const override;

  private:
    void play(const std::vector<Step>& steps);
    void cancelSteps();

    Scheduler& scheduler_;
    std::vector<Step> startSteps_;
    std::vector<Step> stopSteps_;
    bool startResult_ = true;
    bool leftLinkUp_ = false;
    bool stopResult_ = true;
    std::int32_t failureStatus_ = 0;
    NetConnectionStatistics statistics_;
    NetConnectionStatus status_ = NetConnectionStatus::Disconnected;
    std::chrono::steady_clock::time_point connectedAt_{};
    StatusCallback callback_;
    std::vector<TimerId> pending_;
    std::size_t startCount_ = 0;
    std::size_t stopCount_ = 0;
    plist::Dictionary lastUserOptions_;
};

}  // namespace platform
