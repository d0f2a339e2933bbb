// What the whole application spends of its own CPU on one connect from the
// dock's button: the application as the program assembles it (connection
// core, network controller, dock, accounting, SMS pipeline, services), with
// a simulated modem, the helper tool's test copy and the PPP daemon's
// stand-in. Counted is the process's CPU time, all threads, from the click
// to the dock showing "connected"; it includes this side of the helper runs
// (about 0.5 ms, as connectroad_bench shows), and the tool's processes are
// printed beside it. Prints each round and the median; the aim is under
// 10 ms. Widgets are drawn offscreen; settings, logs and stores lie in a
// folder of their own that is removed at the end.
//
// Needs root (TUN interfaces), as connectroad_bench does.
//   appconnect_bench [--rounds N]

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PultaroApp/foundation/logging/ApplicationDefaults.h"
#include "PultaroApp/foundation/logging/ApplicationLogging.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/shell/PultaroApplication.h"
#include "logcore/LCLogsDirectory.h"
#include "logcore/LCTTYLogger.h"
#include "platform/apptile/RecordingAppTile.h"
#include "platform/defaults/Defaults.h"
#include "platform/power/PowerEvents.h"
#include "platform/scheduler/QtScheduler.h"
#include "support/DialupTestBed.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "CpuClocks.h"

namespace {

using namespace connectbench;

constexpr int kDefaultRounds = 5;
constexpr int kWaitMs = 30000;
constexpr int kLookMs = 5;  // how often the wait looks at the dock

// Runs the event loop until `done` holds, looking every few milliseconds.
template <typename Done>
bool waitUntil(Done done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    look.start(kLookMs);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

template <typename T>
T* dockOutlet(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (T* found = window->findChild<T*>(QString::fromLatin1(name))) return found;
    }
    return nullptr;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "appconnect_bench: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using pn::testing::DialupTestBed;
    if (const std::string why = DialupTestBed::unavailable(); !why.empty()) return fail(why);
    DialupTestBed bed;
    if (const std::string why = bed.prepare(); !why.empty()) return fail(why);

    // The user's folders: a fresh one, so that nothing of a real user is read or changed.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("appconnect-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    ::setenv("HOME", home.c_str(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::unsetenv(variable);
    ::setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The installation file the build made (its country), as a program run from the build tree takes it.
    ::setenv("PULTARO_INSTALL_PREFERENCES", PN_INSTALL_PREFERENCES, 0);

    modemsim::ModemSimProcess::Options options;
    options.profile = "generic";
    options.script = "pin-lock off\nsignal 18\ntechnology umts HSPA+\n";
    options.wholeModem = true;
    modemsim::ModemSimProcess sim(options);
    bed.linkDevicesOf(sim.devicePath());
    ::setenv("PULTARO_SIMULATED_MODEM", sim.devicePath().c_str(), 1);
    ::setenv("PULTARO_SIMULATED_HELPER", DialupTestBed::tool().c_str(), 1);
    ::setenv("PULTARO_SYSTEM_ROOT", DialupTestBed::root().c_str(), 1);

    pn::startApplicationLogging(LCTTYLogger::sharedInstance(), logcore::defaultLogsDirectory());
    const auto defaults = pn::openApplicationDefaults(platform::Defaults::standardFolder());
    QApplication application(argc, argv);
    defaults->gatherWritesOn(platform::defaultScheduler());
    const QStringList arguments = application.arguments();
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : kDefaultRounds;
    if (rounds <= 0) return fail("usage: appconnect_bench [--rounds N]");

    platform::RecordingAppTile tile;
    platform::FakePowerEvents power;
    int status = 0;
    {
        PultaroApplication pultaro({*defaults, tile, power, {}});
        if (!pultaro.launch()) return fail("the application's launch ended");
        auto* button = dockOutlet<QAbstractButton>("connectButton");
        auto* statusLine = dockOutlet<QLabel>("statusLabel");
        if (!button || !statusLine) return fail("the dock has no connect button or status line");
        const QString connected = pn::StringsTables::shared().localizedString(QStringLiteral("status.connected"));
        const QString disconnected =
            pn::StringsTables::shared().localizedString(QStringLiteral("status.disconnected"));
        const auto shows = [statusLine](const QString& text) {
            return statusLine->text().compare(text, Qt::CaseInsensitive) == 0;
        };
        // The operator's name in the dock: the modem is on and registered.
        auto* operatorLine = dockOutlet<QLabel>("operatorName");
        const auto registered = [operatorLine] {
            return operatorLine && operatorLine->text().compare(QStringLiteral("norvane"), Qt::CaseInsensitive) == 0;
        };
        // The modem in the dock, with the button ready.
        if (!waitUntil([&] { return button->isEnabled() && shows(disconnected); }))
            return fail("the modem did not come up in the dock (its status: " +
                        statusLine->text().toStdString() + ")");
        QTimer::singleShot(3000, &application, [] { QCoreApplication::exit(0); });
        application.exec();
        // A modem found off (or turned off by a start that raced its discovery) is
        // turned on from the device menu, as the user would.
        const QString turnOn =
            pn::StringsTables::shared().localizedString(QStringLiteral("window.dock.device.menu.turn.on"));
        for (QWidget* widget : QApplication::allWidgets()) {
            for (QAction* action : widget->actions()) {
                if (action->text() == turnOn && action->isEnabled()) action->trigger();
            }
        }
        if (!waitUntil([&] { return button->isEnabled() && shows(disconnected) && registered(); }))
            return fail("the modem did not register");
        // Settled: the start's own work is over before the first click.
        QTimer::singleShot(3000, &application, [] { QCoreApplication::exit(0); });
        application.exec();

        std::vector<double> roadMs;
        for (int round = 0; round < rounds && status == 0; ++round) {
            const double before = processCpuMs();
            const double toolBefore = childrenCpuMs();
            button->click();
            if (!waitUntil([&] { return shows(connected); })) {
                status = fail("the dock did not show the link (its status: " + statusLine->text().toStdString() + ")");
                break;
            }
            const double total = processCpuMs() - before;
            const double toolMs = childrenCpuMs() - toolBefore;
            roadMs.push_back(total);
            std::printf("round %d: %.2f ms application CPU from the click to \"connected\", all threads; "
                        "%.2f ms in the tool's processes\n",
                        round + 1, total, toolMs);
            std::fflush(stdout);
            if (!waitUntil([&] { return button->isEnabled(); })) {
                status = fail("the button stayed disabled");
                break;
            }
            button->click();
            if (!waitUntil([&] { return shows(disconnected) && button->isEnabled(); })) {
                status = fail("the link did not go down");
                break;
            }
            // The disconnect's own reactions end before the next round.
            QTimer::singleShot(1000, &application, [] { QCoreApplication::exit(0); });
            application.exec();
        }
        if (!roadMs.empty()) {
            std::sort(roadMs.begin(), roadMs.end());
            const double median = roadMs[roadMs.size() / 2];
            std::printf("application connect: median %.2f ms of the application's own CPU, all threads "
                        "(aim: under 10 ms: %s)\n",
                        median, median < 10.0 ? "met" : "missed");
        }
        pultaro.willTerminate();
    }
    defaults->flush();
    std::error_code ignored;
    if (status == 0) std::filesystem::remove_all(home, ignored);
    return status;
}
