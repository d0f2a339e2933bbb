/*
 * Checks the promises of the LCLog core with loggers made for watching it: one writes a journal,
 * one holds records back and one logs from inside delivery. Callers put records into a bounded
 * queue and a logging thread hands them to the loggers; verbose calls return once their record has
 * a place in the queue, while an error call and flushLog() wait for delivery. Adding and removing
 * loggers takes its turn in the same queue. Tests therefore look at what a logger received only
 * after such a wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include "LogTestSupport.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"

namespace {

using logtest::RecordingLogger;

class LCLogCoreTest : public ::testing::Test {
  protected:
    void SetUp() override { logtest::resetLogging(); }
    void TearDown() override { logtest::resetLogging(); }
};

// Writes "<name>:<message>" into a journal shared by several loggers.
class JournalLogger : public LCAbstractLogger {
  public:
    // Keeps a reference, so the journal must outlive the logger's removal.
    JournalLogger(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    void logMessage(const LCLogMessage& message) override {
        journal_.push_back(name_ + ":" + message.logMsg);
    }
    void didAddLogger() override { journal_.push_back(name_ + ":added"); }
    void willRemoveLogger() override { journal_.push_back(name_ + ":removed"); }
    std::string loggerName() const override { return name_; }

  private:
    std::string name_;
    std::vector<std::string>& journal_;  // only touched on the logging thread
};

// Holds every record until the test grants its delivery.
class SteppingLogger : public LCAbstractLogger {
  public:
    void logMessage(const LCLogMessage& message) override {
        std::unique_lock lock(mutex_);
        // wait() releases the mutex while it sleeps, so grant() and open() can get in while the
        // logging thread is held here.
        changed_.wait(lock, [&] { return open_ || permits_ > 0; });
        if (!open_) --permits_;
        delivered_.push_back(message.logMsg);
    }
    void grant() {
        std::lock_guard lock(mutex_);
        ++permits_;
        changed_.notify_all();
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    std::vector<std::string> delivered() {
        std::lock_guard lock(mutex_);
        return delivered_;
    }
    std::string loggerName() const override { return "stepper"; }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int permits_ = 0;
    bool open_ = false;
    std::vector<std::string> delivered_;
};

// Logs from inside delivery, as a logger reporting its own trouble does.
class EchoLogger : public RecordingLogger {
  public:
    void logMessage(const LCLogMessage& message) override {
        RecordingLogger::logMessage(message);
        // Echoes are records for this logger too and would be echoed without end. The check also
        // covers echo-error, which begins the same way.
        if (message.logMsg.rfind("echo", 0) == 0) return;
        LC_LOG_INFO("echo %s", message.logMsg.c_str());
        // An error call and a flush normally wait for the logging thread, and here that is the
        // calling thread: waiting would mean waiting for itself.
        LC_LOG_ERROR("echo-error %s", message.logMsg.c_str());
        LCLog::flushLog();
    }
};

// Runs `work` and fails the test (rather than hanging the run) if it deadlocks.
void finishesWithin(std::chrono::seconds limit, std::function<void()> work) {
    // Shared with the thread, because a detached thread may outlive this function.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    if (finished.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "deadlock: work did not finish";
        // A stuck thread can't be stopped or joined and may still use the test's objects, so the
        // run ends here.
        std::abort();
    }
}

TEST_F(LCLogCoreTest, DeliversToLoggersInTheOrderAddedAndStopsAfterRemoval) {
    std::vector<std::string> journal;
    auto first = std::make_shared<JournalLogger>("A", journal);
    auto second = std::make_shared<JournalLogger>("B", journal);
    LCLog::addLogger(first);
    LCLog::addLogger(second);
    // A null logger is ignored: it leaves no entry in the journal and later records still arrive.
    LCLog::addLogger(nullptr);
    LC_LOG_INFO("one");
    LC_LOG_WARN("two");
    // Queued behind "two", so A still gets that record although nothing was flushed.
    LCLog::removeLogger(first);
    LC_LOG_VERBOSE("three");
    LCLog::removeAllLoggers();
    LCLog::flushLog();

    EXPECT_EQ(journal, (std::vector<std::string>{"A:added", "B:added", "A:one", "B:one", "A:two", "B:two",
                                                 "A:removed", "B:three", "B:removed"}));
}

TEST_F(LCLogCoreTest, RecordCarriesSiteAndFormattedText) {
    struct Capture : LCAbstractLogger {
        std::optional<LCLogMessage> last;
        void logMessage(const LCLogMessage& message) override { last = message; }
        std::string loggerName() const override { return "capture"; }
    };
    auto capture = std::make_shared<Capture>();
    LCLog::addLogger(capture);
    // Names the line directly below, so nothing may be put between this line and the macro.
    const int line = __LINE__ + 1;
    LC_LOG_CONNECTION("signal %d dbm, %s", -51, "home");
    LCLog::flushLog();

    ASSERT_TRUE(capture->last.has_value());
    EXPECT_EQ(capture->last->logMsg, "signal -51 dbm, home");
    EXPECT_EQ(capture->last->logLevel, 32);
    EXPECT_EQ(capture->last->logFlag, 32);
    EXPECT_EQ(capture->last->logContext, 0);
    EXPECT_EQ(capture->last->lineNumber, line);
    EXPECT_EQ(capture->last->fileName(), "LCLogCoreTest");
    // The ID is that of the calling thread, not of the logging thread that delivers the record.
    EXPECT_EQ(capture->last->machThreadID, logcore::currentKernelThreadID());
}

TEST_F(LCLogCoreTest, LongMessagesAreKeptWholeAndNullFormatIsIgnored) {
    auto recorder = std::make_shared<RecordingLogger>();
    LCLog::addLogger(recorder);
    const std::string longText(5000, 'x');
    // 5001 characters, which a formatting buffer of fixed size could cut short.
    LC_LOG_INFO("%s!", longText.c_str());
    const char* noFormat = nullptr;
    LCLog::log(false, 15, 4, 0, __FILE__, __func__, __LINE__, noFormat, "argument");
    LCLog::flushLog();

    EXPECT_EQ(recorder->messages(), std::vector<std::string>{longText + "!"});
}

TEST_F(LCLogCoreTest, ErrorReturnsOnlyAfterEveryLoggerHasIt) {
    auto first = std::make_shared<RecordingLogger>();
    auto second = std::make_shared<RecordingLogger>();
    LCLog::addLogger(first);
    LCLog::addLogger(second);
    // 900 stays below the queue limit of 1000, so no caller is held back and the error's wait is
    // the only one.
    for (int i = 0; i < 900; ++i) LC_LOG_VERBOSE("before %d", i);
    LC_LOG_ERROR("failure");

    // No flush: the error's own hand-over waited, and the earlier records were ahead of it.
    EXPECT_EQ(first->messages().size(), 901u);
    EXPECT_EQ(second->messages().size(), 901u);
    EXPECT_EQ(second->messages().back(), "failure");
}

TEST_F(LCLogCoreTest, FlushReturnsAfterEveryQueuedRecordOfEveryThread) {
    auto recorder = std::make_shared<RecordingLogger>();
    LCLog::addLogger(recorder);
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([t] {
            for (int i = 0; i < 2000; ++i) LC_LOG_VERBOSE("thread %d record %d", t, i);
        });
    }
    for (auto& producer : producers) producer.join();
    LCLog::flushLog();

    const auto messages = recorder->messages();
    ASSERT_EQ(messages.size(), 8000u);
    // Each thread's records arrive in the order it logged them.
    std::vector<int> next(4, 0);
    for (const auto& message : messages) {
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(message.c_str(), "thread %d record %d", &t, &i), 2);
        // next[t] is the number expected from thread t; records of different threads may
        // interleave in any way.
        EXPECT_EQ(i, next[t]++);
    }
}

TEST_F(LCLogCoreTest, FullQueueHoldsCallersAndReleasesThemOnePerDeliveryInArrivalOrder) {
    auto stepper = std::make_shared<SteppingLogger>();
    LCLog::addLogger(stepper);
    // The logging thread holds the first of these in delivery: 1000 are outstanding.
    for (int i = 0; i < LCLog::kMaximumQueueSize; ++i) LC_LOG_VERBOSE("fill %d", i);
    // The record in delivery still counts, so the queue is full at exactly 1000 and the next
    // caller is the first to block.
    EXPECT_EQ(LCLog::blockedCallerCount(), 0u);

    std::thread first([] { LC_LOG_VERBOSE("first"); });
    // Waits until the first thread is really blocked before the second starts; without it the
    // order of arrival would be up to the scheduler.
    LCLog::waitForBlockedCallers(1);
    std::thread second([] { LC_LOG_VERBOSE("second"); });
    LCLog::waitForBlockedCallers(2);

    // "fill 0" is delivered, 999 are left, and "first" takes the free place, which fills the queue
    // again.
    stepper->grant();
    first.join();  // one delivery let exactly the caller that blocked first go
    EXPECT_EQ(LCLog::blockedCallerCount(), 1u);
    stepper->grant();
    second.join();
    EXPECT_EQ(LCLog::blockedCallerCount(), 0u);

    // Has to come before the flush: 1000 records still wait for permits.
    stepper->open();
    LCLog::flushLog();
    const auto delivered = stepper->delivered();
    ASSERT_EQ(delivered.size(), 1002u);
    EXPECT_EQ(delivered[1000], "first");
    EXPECT_EQ(delivered[1001], "second");
}

TEST_F(LCLogCoreTest, LoggerThatLogsFromTheLoggingThreadNeverDeadlocks) {
    auto echo = std::make_shared<EchoLogger>();
    LCLog::addLogger(echo);
    // Well past the queue limit, so that echoes are logged while callers are held back.
    finishesWithin(std::chrono::seconds(60), [] {
        for (int i = 0; i < 3 * LCLog::kMaximumQueueSize; ++i) LC_LOG_VERBOSE("record %d", i);
        LC_LOG_ERROR("last");
        LCLog::flushLog();
    });
    // The echoes of the last records were queued behind the flush.
    LCLog::flushLog();
    // The error echo of "last" reads "echo-error last" and isn't counted here.
    EXPECT_EQ(echo->countContaining("echo-error record"), 3u * LCLog::kMaximumQueueSize);
    // 3001 records, each stored with its two echoes, make 9003.
    EXPECT_EQ(echo->messages().size(), 3u * (3 * LCLog::kMaximumQueueSize + 1));
}

TEST_F(LCLogCoreTest, ThreadStillLogsWhileItsThreadLocalsAreDestroyed) {
    // Delivered records are reused: these leave the exiting thread holding some.
    for (int i = 0; i < 1000; ++i) LC_LOG_VERBOSE("warm up %d", i);
    LCLog::flushLog();
    // Added after the flush, so it sees none of the warm-up records.
    auto recorder = std::make_shared<RecordingLogger>();
    LCLog::addLogger(recorder);
    std::thread([] {
        // Thread-locals are destroyed in reverse order of construction, and join() returns only
        // after their destructors have run.
        struct LogsAtExit {
            ~LogsAtExit() { LC_LOG_VERBOSE("at thread exit"); }
        };
        // Made before the thread's first record, so destroyed after the core's own
        // thread-local state.
        thread_local LogsAtExit atExit;
        (void)atExit;
        LC_LOG_VERBOSE("running");
    }).join();
    LCLog::flushLog();
    EXPECT_EQ(recorder->messages(), (std::vector<std::string>{"running", "at thread exit"}));
}

TEST_F(LCLogCoreTest, NoClassRegistersALogLevel) {
    EXPECT_TRUE(LCLog::registeredClassNames().empty());
    EXPECT_FALSE(LCLog::isRegisteredClass("KVNetworkManager"));
    // Has no effect: the class stays unregistered and its level reads -1.
    LCLog::setLogLevelForClass(3, "KVNetworkManager");
    EXPECT_EQ(LCLog::logLevelForClass("KVNetworkManager"), -1);
}

TEST_F(LCLogCoreTest, FormatterSetFromAnotherThreadIsSeenByTheGetter) {
    struct PassThrough : LCLogFormatter {
        std::optional<std::string> formatLogMessage(const LCLogMessage& m) override { return m.logMsg; }
    };
    // This logger is never added to LCLog, so its formatter can be set and read without that.
    auto logger = std::make_shared<RecordingLogger>();
    EXPECT_EQ(logger->logFormatter(), nullptr);
    auto formatter = std::make_shared<PassThrough>();
    logger->setLogFormatter(formatter);
    EXPECT_EQ(logger->logFormatter(), formatter);  // the getter waits behind the setter
    // Null takes the formatter away again.
    logger->setLogFormatter(nullptr);
    EXPECT_EQ(logger->logFormatter(), nullptr);
}

}  // namespace
