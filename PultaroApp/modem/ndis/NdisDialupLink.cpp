/*
 * Dials on a single worker thread while the decisions stay on the main thread. start() queues the
 * open and the connect, their result comes back through the scheduler, and pollConnState() then
 * alternates a state read on the worker with a timer until the call is up or the polls run out.
 * events_ marks a start still being followed; it is cleared before an outcome is reported and when
 * the steps are dropped. prepare() must come before start(). A failure after the open, and stop(),
 * queue the library's close on the same worker, behind whatever runs there.
 */
#include "PultaroApp/modem/ndis/NdisDialupLink.h"

#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

constexpr int kConnected = 1;

}  // namespace

NdisDialupLink::NdisDialupLink(platform::Scheduler& scheduler, std::function<void()> linkChanged)
    : scheduler_(scheduler),
      linkChanged_(std::move(linkChanged)),
      worker_(std::make_unique<KVOperationQueue>("ndis-connect", false)) {}

NdisDialupLink::~NdisDialupLink() {
    // The worker goes first: its tasks change this object's counters, so none may be left when the
    // members are destroyed.
    endWorker();
    if (stepTimer_ != 0) scheduler_.cancel(stepTimer_);
}

void NdisDialupLink::endWorker() {
    // Every task runs in the order queued: a task queued now runs after the hang-up.
    if (worker_ && queuedHangUps_ > 0) worker_->runAndWait([] {});
    worker_.reset();
}

void NdisDialupLink::prepare(std::shared_ptr<const NdisEntryPoints> entries, const tagNDISDIALPARAMS& params) {
    entries_ = std::move(entries);
    params_ = params;
}

std::optional<DialupLink::Refusal> NdisDialupLink::start(DialupLinkEvents& events) {
    LC_LOG_INFO("Starting connection ");
    events_ = &events;
    // Tells a late result from a current one: when start 1 is stopped and start 2 follows, events_
    // is set again, but the result of start 1 carries generation 1 against a generation_ of 2 and
    // is dropped.
    const int generation = ++generation_;
    auto entries = entries_;
    auto params = std::make_shared<tagNDISDIALPARAMS>(params_);
    // Written on the worker and read in the step that follows on the main thread; sharing keeps
    // both flags valid after start() has returned.
    auto opened = std::make_shared<bool>(false);
    auto connected = std::make_shared<bool>(false);
    runOnWorker(
        generation,
        [entries, params, opened, connected] {
            *opened = entries->open();
            if (*opened) *connected = entries->connect(params.get());
        },
        [this, opened, connected, generation] {
            if (!*opened)
                reportFailed("NDISOPEN Failed", Opened::Nothing);
            else if (!*connected)
                reportFailed("Fail in ndisConnect(&params) with params", Opened::Session);
            else
                pollConnState(generation, 1);
        });
    // No refusal is given here: a failed open or connect arrives later through linkFailed().
    return std::nullopt;
}

void NdisDialupLink::pollConnState(int generation, int poll) {
    auto entries = entries_;
    auto state = std::make_shared<int32_t>(0);
    runOnWorker(
        generation, [entries, state] { *state = entries->getConnState(); },
        [this, state, generation, poll] {
            LC_LOG_INFO("ndisStatus es: %i", *state);
            if (*state == kConnected) {
                // Cleared before the callback, so a later stop() returns at once and leaves the
                // established call for the link's owner to end.
                DialupLinkEvents* events = events_;
                events_ = nullptr;
                events->linkConnected();
                return;
            }
            LC_LOG_INFO("Retry and sleep 2: ndisStatus = ndisGetConnState()");
            std::weak_ptr<int> alive = alive_;
            stepTimer_ = scheduler_.after(kConnStatePollPause, [this, alive, generation, poll] {
                if (alive.expired()) return;
                stepTimer_ = 0;
                if (!events_ || generation_ != generation) return;
                // The last read gets its pause too: with 15 polls, read 15 is followed by one more
                // wait, then the failure, with no read 16.
                if (poll >= kConnStatePolls)
                    reportFailed("the library never read connected", Opened::Dial);
                else
                    pollConnState(generation, poll + 1);
            });
        });
}

void NdisDialupLink::reportFailed(const char* reason, Opened opened) {
    DialupLinkEvents* events = events_;
    events_ = nullptr;
    // The attempt's stop finds nothing to hang up once the start has ended:
    // close here what the library opened, so no session outlives its attempt.
    if (opened != Opened::Nothing) hangUp(opened == Opened::Dial);
    // Called after the close is queued, so an attempt begun from this callback opens the library
    // behind that close.
    events->linkFailed(reason);
}

void NdisDialupLink::runOnWorker(int generation, std::function<void()> work, std::function<void()> done) {
    // Held weakly: a result posted before the link is destroyed finds this expired and touches no
    // member.
    std::weak_ptr<int> alive = alive_;
    platform::Scheduler* scheduler = &scheduler_;
    ++pendingCalls_;
    worker_->addTask(
        [alive, scheduler, work = std::move(work), done = std::move(done), generation, this]() mutable {
            work();
            scheduler->soon([alive, done = std::move(done), generation, this] {
                if (!alive.expired() && events_ && generation_ == generation) done();
            });
            --pendingCalls_;  // after the result is on its way
        });
}

void NdisDialupLink::dropSteps() {
    events_ = nullptr;
    if (stepTimer_ != 0) scheduler_.cancel(stepTimer_);
    stepTimer_ = 0;
}

void NdisDialupLink::abandon() { dropSteps(); }

void NdisDialupLink::stop() {
    if (!events_) return;
    dropSteps();
    // The library may be dialling on the worker or the state polls running:
    // whatever it opened is hung up after it, so no link comes up late.
    hangUp(true);
}

void NdisDialupLink::hangUp(bool dialled) {
    // The task keeps its own hold on the entry points, so a prepare() before it runs doesn't
    // change which library is closed.
    auto entries = entries_;
    std::weak_ptr<int> alive = alive_;
    platform::Scheduler* scheduler = &scheduler_;
    ++pendingCalls_;
    ++queuedHangUps_;
    worker_->addTask([entries, alive, scheduler, dialled, this] {
        if (dialled) entries->disconnect();
        if (!entries->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
        scheduler->soon([alive, this] {
            if (!alive.expired() && linkChanged_) linkChanged_();
        });
        --queuedHangUps_;
        --pendingCalls_;
    });
}

}  // namespace pn
