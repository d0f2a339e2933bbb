// Program entry: logging first, then the user defaults; a second instance
// hands its documents to the first and exits; then the application is
// assembled in its start-up order and runs its event loop.

#include <QApplication>
#include <QFileOpenEvent>
#include <QVariant>
#include <cstdio>
#include <ctime>

#include "PultaroApp/foundation/logging/ApplicationDefaults.h"
#include "PultaroApp/foundation/logging/ApplicationLogging.h"
#include "PultaroApp/foundation/strings/InterfaceLanguage.h"
#include "PultaroApp/shell/PultaroApplication.h"
#include "PultaroApp/shell/SingleInstance.h"
#include "PultaroApp/shell/StartWarmUp.h"
#include "PultaroApp/shell/TerminationSignals.h"
#include "PultaroApp/widgets/theme/ApplicationStyle.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LCLogsDirectory.h"
#include "logcore/LCTTYLogger.h"
#include "platform/apptile/SystemTrayAppTile.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/power/LogindPowerEvents.h"
#include "platform/scheduler/QtScheduler.h"
#include "platform/wifi/SystemWifiBackend.h"

namespace {

// Quitting asks the delegate first (with a modem link up it asks the user).
class QuitGuard final : public QObject {
  public:
    explicit QuitGuard(PultaroApplication& application) : application_(application) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && !application_.shouldTerminate()) return true;
        return QObject::eventFilter(watched, event);
    }

  private:
    PultaroApplication& application_;
};

// For start-up measurements (bench/startup): with PULTARO_REPORT_FIRST_PAINT
// set, prints "first-paint-ns N" (CLOCK_REALTIME) on standard output when the
// dock window is first painted, and "toast-paint-ns N" when each toast is.
class FirstPaintReport final : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (!dockPainted_ && watched->objectName() == QLatin1String("dockWindow")) {
                dockPainted_ = true;
                report("first-paint-ns");
            } else if (watched->objectName() == QLatin1String("PNVisualNotificationWindow") &&
                       !watched->property(kReported).toBool()) {
                watched->setProperty(kReported, true);
                report("toast-paint-ns");
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static void report(const char* what) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
    }

    static constexpr const char* kReported = "pultaroPaintReported";
    bool dockPainted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    // Read while the application object is made.
    const FontConfigurationWarmUp fontConfiguration;
    pn::startApplicationLogging(LCTTYLogger::sharedInstance(), logcore::defaultLogsDirectory());
    // Lives as long as the process.
    const auto defaults = pn::openApplicationDefaults(platform::Defaults::standardFolder());
    QApplication application(argc, argv);
    // The desktop's style, with the few pictures a start asks of it drawn by us.
    QApplication::setStyle(new pn::ApplicationStyle(QApplication::style()->name()));
    // A start sets dozens of settings in a few turns of the event loop: each
    // turn's changes reach the file as one replacement.
    defaults->gatherWritesOn(platform::defaultScheduler());
    // Those of the start reach it once the dock is on screen (released below).
    defaults->holdWrites();
    QApplication::setApplicationName(QStringLiteral("Pultaro Norvane Latam"));
    QApplication::setApplicationVersion(QStringLiteral(PN_VERSION));
    // Ties the windows to the installed menu entry (its name and icon).
    QApplication::setDesktopFileName(QStringLiteral("pultaro"));
    LC_LOG_INFO("Resources: %s", platform::resourcesFolder().c_str());
    // The texts' language before any window: Qt's own texts, dates and numbers follow it.
    pn::applyInterfaceLanguage();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { LCLog::applicationWillTerminate(); });
    const QStringList documents = application.arguments().mid(1);

    SingleInstance instance;
    switch (instance.start()) {
        case SingleInstance::Start::AnotherRuns: {
            const bool forwarded = instance.forwardToRunning(documents);
            std::fprintf(stderr, "pultaro: %s\n",
                         forwarded ? "already running; the documents went to it"
                                   : "already running, and it did not answer");
            return forwarded ? 0 : 1;
        }
        case SingleInstance::Start::Alone:
            // Another copy could start beside this one, but the user gets the application.
            LC_LOG_ERROR("Running without the single-instance socket: %s", qUtf8Printable(instance.problem()));
            std::fprintf(stderr, "pultaro: running without the single-instance socket: %s\n",
                         qUtf8Printable(instance.problem()));
            break;
        case SingleInstance::Start::Listening:
            break;
    }

    // The fonts, the texts and the desktop's buses are reached beside the rest of the start.
    const StartWarmUp warmUp;
    platform::SystemTrayAppTile tile;
    platform::LogindPowerEvents power;
    PultaroApplication pultaro({*defaults, tile, power, &platform::makeSystemWifiBackend});
    if (!pultaro.launch()) return 1;
    // Looking for the tray may start the desktop's bus: after the dock is on screen.
    pultaro.afterFirstPaint([&tile] { tile.start(); });
    pultaro.afterFirstPaint([&defaults = *defaults] { defaults.releaseWrites(); });
    QObject::connect(&instance, &SingleInstance::documentsReceived, &application,
                     [&pultaro](const QStringList& paths) { pultaro.openDocuments(paths); });
    if (!documents.isEmpty()) pultaro.openDocuments(documents);

    // Without windows the tray keeps the application; the quit items end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitGuard guard(pultaro);
    application.installEventFilter(&guard);
    // Asked to end by a signal, it quits as from its menu, saving on the way.
    TerminationSignals termination;
    FirstPaintReport firstPaint;
    if (qEnvironmentVariableIsSet("PULTARO_REPORT_FIRST_PAINT")) application.installEventFilter(&firstPaint);
    LC_LOG_INFO("Idle: waiting for devices and the user");
    const int status = application.exec();
    pultaro.willTerminate();
    // The event loop is over: what the last turns changed is written now.
    defaults->flush();
    return status;
}
