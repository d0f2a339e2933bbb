// The one-at-a-time queue on its own, with operations that only record and plain functions.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PultaroApp/foundation/operations/KVOperationQueue.h"

namespace {

// Operations append from the queue's worker while the test body reads, so both sides take the
// mutex. entries() returns a copy, which stays valid for comparing after the lock is released.
class Journal {
  public:
    void add(const std::string& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Running one appends its name, so the journal's order is the order of running. The journal is
// held by reference and must outlive the run; the tests declare it before the queue, so it is
// destroyed after it.
class Recorded final : public KVOperation {
  public:
    Recorded(Journal& journal, std::string name, int priority = kQueuePriorityNormal)
        : journal_(journal), name_(std::move(name)) {
        setQueuePriority(priority);
    }
    void main() override { journal_.add(name_); }

  private:
    Journal& journal_;
    std::string name_;
};

TEST(KVOperationQueue, RunsByPriorityThenInQueuedOrder) {
    Journal journal;
    // Suspended, the queue collects the four operations before one may start. On a running queue
    // the worker could take "update" before "connect" had been added.
    KVOperationQueue queue("test-queue", /*suspended=*/true);
    std::vector<std::shared_ptr<KVOperation>> operations = {
        std::make_shared<Recorded>(journal, "update", KVOperation::kQueuePriorityLow),
        std::make_shared<Recorded>(journal, "first", KVOperation::kQueuePriorityNormal),
        std::make_shared<Recorded>(journal, "connect", KVOperation::kQueuePriorityHigh),
        std::make_shared<Recorded>(journal, "second", KVOperation::kQueuePriorityNormal),
    };
    for (const auto& operation : operations) queue.addOperation(operation);
    queue.setSuspended(false);
    // Without these waits the journal could be read while the worker is still filling it.
    for (const auto& operation : operations) operation->waitUntilFinished();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"connect", "first", "second", "update"}));
}

TEST(KVOperationQueue, CancelledOperationsFinishWithoutRunning) {
    Journal journal;
    KVOperationQueue queue("test-queue", /*suspended=*/true);
    auto queued = std::make_shared<Recorded>(journal, "queued");
    queue.addOperation(queued);
    // Unlike addOperation, this call turns the operation away while the queue is suspended, and
    // "refused" must be missing from the journal at the end.
    EXPECT_FALSE(queue.addOperationUnlessSuspended(std::make_shared<Recorded>(journal, "refused")));
    queue.cancelAllOperations();
    EXPECT_TRUE(queued->isFinished()) << "nobody waits on a cancelled operation";
    EXPECT_TRUE(queued->isCancelled());

    // Cancelling empties the queue but does not close it: once resumed, it accepts and runs a new
    // operation.
    queue.setSuspended(false);
    auto later = std::make_shared<Recorded>(journal, "later");
    EXPECT_TRUE(queue.addOperationUnlessSuspended(later));
    later->waitUntilFinished();
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"later"});
}

TEST(KVOperationQueue, DestroyingTheQueueReleasesWhatWaits) {
    Journal journal;
    auto waiting = std::make_shared<Recorded>(journal, "waiting");
    {
        // The inner scope destroys the queue while the operation still waits in it. The shared
        // pointer outside keeps the operation alive, so its state can be checked afterwards.
        KVOperationQueue queue("test-queue", /*suspended=*/true);
        queue.addOperation(waiting);
    }
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(journal.entries().empty());
}

TEST(KVOperationQueue, FunctionsRunInOrderOnTheWorkerAndAnswerTheirCaller) {
    Journal journal;
    KVOperationQueue queue("test-queue", /*suspended=*/false);
    const std::thread::id caller = std::this_thread::get_id();
    queue.addTask([&] { journal.add("posted"); });
    // Waiting on the worker from the worker runs in place instead of waiting for ever.
    const auto [onWorker, nested] = queue.runAndWait([&] {
        return std::pair{std::this_thread::get_id() != caller,
                         queue.runAndWait([&] { return queue.isWorkerThread(); })};
    });
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(nested);
    // Functions run in the order given, so when this one has answered, "posted" has run too and
    // the journal can be read without another wait.
    queue.runAndWait([&] { journal.add("waited"); });
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"posted", "waited"}));
}

TEST(KVOperationQueue, AWaitedFunctionCancelledBeforeItRanAnswersADefault) {
    KVOperationQueue queue("test-queue", /*suspended=*/true);
    std::atomic<bool> answered{false};
    std::thread canceller([&] {
        // One cancel could come before runAndWait has queued its function and so miss it. The
        // suspended queue would then never run the function and the caller would wait for ever,
        // hence the repeating until the answer is there.
        while (!answered) {
            queue.cancelAllOperations();
            std::this_thread::yield();
        }
    });
    const std::string answer = queue.runAndWait([] { return std::string("ran"); });
    // Must come before the join, as the canceller loops until it sees this flag.
    answered = true;
    canceller.join();
    EXPECT_EQ(answer, "");
}

}  // namespace
