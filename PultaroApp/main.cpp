// Program entry: logging first, then the user defaults, then the application's
// event loop.

#include <QApplication>

#include "PultaroApp/foundation/logging/ApplicationDefaults.h"
#include "PultaroApp/foundation/logging/ApplicationLogging.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogsDirectory.h"
#include "logcore/LCTTYLogger.h"

int main(int argc, char* argv[]) {
    pn::startApplicationLogging(LCTTYLogger::sharedInstance(), logcore::defaultLogsDirectory());
    // Lives as long as the process.
    const auto defaults = pn::openApplicationDefaults(platform::Defaults::standardFolder());
    QApplication application(argc, argv);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { LCLog::applicationWillTerminate(); });
    return application.exec();
}
