// Program entry: logging first, then the application's event loop.

#include <QApplication>
#include <cstdint>
#include <memory>

#include "logcore/LCFileLogger.h"
#include "logcore/LCLog.h"
#include "logcore/LCTTYLogger.h"

namespace {

constexpr std::uint64_t kApplicationLogSize = 5'000'000;         // bytes
constexpr double kApplicationLogRollingFrequency = 315'360'000;  // 3,650 days: in practice files roll by size
constexpr unsigned kArchivedApplicationLogs = 1;

void startLogging() {
    LCLog::addLogger(LCTTYLogger::sharedInstance());
    // When the logs folder cannot be written, the file logger loses its records
    // and the console logger goes on.
    auto fileLogger = std::make_shared<LCFileLogger>();
    fileLogger->setMaximumFileSize(kApplicationLogSize);
    fileLogger->setRollingFrequency(kApplicationLogRollingFrequency);
    fileLogger->logFileManager()->setMaximumNumberOfLogFiles(kArchivedApplicationLogs);
    LCLog::addLogger(fileLogger);
}

}  // namespace

int main(int argc, char* argv[]) {
    startLogging();
    QApplication application(argc, argv);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { LCLog::applicationWillTerminate(); });
    return application.exec();
}
