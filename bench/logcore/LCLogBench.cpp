// Records per second through the logging core: into a logger that drops them,
// and into the application log file; from one and from four producer threads.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "logcore/LCAbstractLogger.h"
#include "logcore/LCFileLogger.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogFileManagerDefault.h"
#include "logcore/LCLogMacros.h"

namespace {

class NullLogger : public LCAbstractLogger {
  public:
    void logMessage(const LCLogMessage&) override {}
    std::string loggerName() const override { return "null"; }
};

std::string makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "logcore-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// The first thread installs the logger before the timed loop starts. The queue
// limit leaves at most 1000 records undelivered when timing ends, so the
// figure is the delivered rate.
template <typename MakeLogger>
void runRecords(benchmark::State& state, MakeLogger makeLogger) {
    static std::shared_ptr<LCLogger> logger;
    static std::string folder;
    if (state.thread_index() == 0) {
        folder = makeScratchFolder();
        logger = makeLogger(folder);
        LCLog::addLogger(logger);
        LCLog::flushLog();
    }
    int i = 0;
    for (auto _ : state) LC_LOG_VERBOSE("KVWWANDevice: signal level %d, technology %s", ++i, "HSPA+");
    LCLog::flushLog();
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        LCLog::removeLogger(logger);
        LCLog::flushLog();
        logger.reset();
        std::filesystem::remove_all(folder);
    }
}

void BM_RecordsIntoNullLogger(benchmark::State& state) {
    runRecords(state, [](const std::string&) { return std::make_shared<NullLogger>(); });
}

void BM_RecordsIntoApplicationLogFile(benchmark::State& state) {
    runRecords(state, [](const std::string& folder) {
        auto logger = std::make_shared<LCFileLogger>(std::make_shared<LCLogFileManagerDefault>(folder));
        logger->setMaximumFileSize(5'000'000);
        logger->setRollingFrequency(315'360'000);
        logger->logFileManager()->setMaximumNumberOfLogFiles(1);
        return logger;
    });
}

BENCHMARK(BM_RecordsIntoNullLogger)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_RecordsIntoApplicationLogFile)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
