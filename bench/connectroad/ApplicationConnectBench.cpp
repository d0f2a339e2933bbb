// What the whole application spends of its own CPU on one connect from the
// dock's button: the application as the program assembles it (connection
// core, network controller, dock, accounting, SMS pipeline, services), with
// a simulated modem, the helper tool's test copy and the PPP daemon's
// stand-in. Counted is the process's CPU time, all threads, from the click
// to the dock showing "connected", and of it the main thread's; it includes
// this side of the helper runs (about 0.5 ms, as connectroad_bench shows),
// and the tool's processes are printed beside it. Prints the build, the
// display, the machine's load before and after, each round and the medians;
// the aim is under 10 ms. CPU time on a shared machine grows with its load
// (the same work takes longer when other work shares the caches and cores),
// so a figure goes with the load it was taken at. Widgets are drawn
// offscreen unless QT_QPA_PLATFORM says otherwise; settings, logs and stores
// lie in a folder of their own that is removed at the end (kept, with the
// application's logs, when the run fails or APPCONNECT_KEEP is set). The
// update check, a request to the operator's server some seconds after the
// start that a connect does not make, is off, so that it cannot fall into a
// round.
//
// Needs root (TUN interfaces), as connectroad_bench does.
//   appconnect_bench [--rounds N]
// To see where the time goes, let perf record only the counted windows:
//   mkfifo ctl ack; export APPCONNECT_PERF_CONTROL=ctl,ack
//   perf record -g --call-graph dwarf --control=fifo:ctl,ack -D -1 -- appconnect_bench

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "BuildDescription.h"
#include "CpuClocks.h"

namespace {

using namespace connectbench;

constexpr int kDefaultRounds = 7;
constexpr int kWaitMs = 30000;
// How often a wait looks at the dock besides its paints: rarely, as each look
// wakes the application and counts as its CPU.
constexpr int kLookMs = 1000;

// Checks the wait's condition whenever the watched widget paints: the dock's
// own repaint of a changed line ends the wait, without waking the
// application every few milliseconds (those wake-ups would be counted as
// the application's CPU).
class PaintWatch final : public QObject {
public:
    PaintWatch(std::function<void()> look) : look_(std::move(look)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) look_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> look_;
};

// Runs the event loop until `done` holds, looking after each paint of
// `watched` and now and then.
template <typename Done>
bool waitUntil(Done done, QWidget* watched = nullptr) {
    if (done()) return true;
    QEventLoop loop;
    const auto look = [&] {
        if (done()) loop.quit();
    };
    PaintWatch paints(look);
    if (watched) watched->installEventFilter(&paints);
    QTimer slowLook;
    QObject::connect(&slowLook, &QTimer::timeout, &loop, look);
    slowLook.start(kLookMs);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (watched) watched->removeEventFilter(&paints);
    return done();
}

template <typename T>
T* dockOutlet(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (T* found = window->findChild<T*>(QString::fromLatin1(name))) return found;
    }
    return nullptr;
}

// perf's control fifos (APPCONNECT_PERF_CONTROL="ctl,ack"), when a profile is wanted:
// the recording is switched on for each counted window only.
class PerfWindow {
public:
    PerfWindow() {
        const char* fifos = std::getenv("APPCONNECT_PERF_CONTROL");
        if (!fifos) return;
        const std::string both(fifos);
        const auto comma = both.find(',');
        if (comma == std::string::npos) return;
        control_ = ::open(both.substr(0, comma).c_str(), O_WRONLY | O_CLOEXEC);
        ack_ = ::open(both.substr(comma + 1).c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~PerfWindow() {
        if (control_ >= 0) ::close(control_);
        if (ack_ >= 0) ::close(ack_);
    }
    PerfWindow(const PerfWindow&) = delete;
    PerfWindow& operator=(const PerfWindow&) = delete;

    void enable() { say("enable\n"); }
    void disable() { say("disable\n"); }

private:
    void say(const char* command) {
        if (control_ < 0 || ack_ < 0) return;
        if (::write(control_, command, std::strlen(command)) < 0) return;
        char answer[8];
        (void)::read(ack_, answer, sizeof answer);  // "ack\n": the switch has taken effect
    }

    int control_ = -1;
    int ack_ = -1;
};

bool toastShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("PNVisualNotificationWindow") && window->isVisible()) return true;
    return false;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    // Chosen as a user chooses, with its marker: the start keeps it.
    defaults->set("checkForNews", plist::Value(false));
    defaults->set("YaIniciadoNewsUpdates", plist::Value(std::string("Yes")));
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
                if (action->text() == turnOn && action->isEnabled()) {
                    std::fprintf(stderr,
                                 "appconnect_bench: the modem was found turned off (the dock: \"%s\"); turned on "
                                 "from the device menu\n",
                                 operatorLine ? operatorLine->text().toUtf8().constData() : "");
                    action->trigger();
                }
            }
        }
        if (!waitUntil([&] { return button->isEnabled() && shows(disconnected) && registered(); }))
            return fail("the modem did not register");
        // Settled: the start's own work is over before the first click.
        QTimer::singleShot(3000, &application, [] { QCoreApplication::exit(0); });
        application.exec();

        std::printf("build: %s; display: %s; load (1, 5, 15 min) before the rounds: %s\n", PN_BUILD_DESCRIPTION,
                    QGuiApplication::platformName().toUtf8().constData(), loadAverage().c_str());
        std::vector<double> roadMs;
        std::vector<double> mainMs;
        PerfWindow perf;
        for (int round = 0; round < rounds && status == 0; ++round) {
            const double before = processCpuMs();
            const double mainBefore = threadCpuMs();
            const double toolBefore = childrenCpuMs();
            perf.enable();
            button->click();
            const bool linked = waitUntil([&] { return shows(connected); }, statusLine);
            perf.disable();
            if (!linked) {
                status = fail("the dock did not show the link (its status: " + statusLine->text().toStdString() + ")");
                break;
            }
            const double total = processCpuMs() - before;
            const double mainThread = threadCpuMs() - mainBefore;
            const double toolMs = childrenCpuMs() - toolBefore;
            roadMs.push_back(total);
            mainMs.push_back(mainThread);
            std::printf("round %d: %.2f ms application CPU from the click to \"connected\", all threads (%.2f ms "
                        "the main thread's); %.2f ms in the tool's processes\n",
                        round + 1, total, mainThread, toolMs);
            std::fflush(stdout);
            if (!waitUntil([&] { return button->isEnabled(); }, button)) {
                status = fail("the button stayed disabled");
                break;
            }
            button->click();
            if (!waitUntil([&] { return shows(disconnected) && button->isEnabled(); }, statusLine)) {
                status = fail("the link did not go down");
                break;
            }
            // The disconnect's own reactions end before the next round, and
            // the toasts of this one have faded (a toast closes 5 s after it
            // shows): each round counts one connect's work.
            if (!waitUntil([] { return !toastShown(); })) {
                status = fail("a toast stayed on screen");
                break;
            }
            QTimer::singleShot(1000, &application, [] { QCoreApplication::exit(0); });
            application.exec();
        }
        if (!roadMs.empty()) {
            const double all = median(roadMs);
            std::printf("application connect: median %.2f ms of the application's own CPU, all threads, %.2f ms "
                        "the main thread's (aim: under 10 ms: %s); load after the rounds: %s\n",
                        all, median(mainMs), all < 10.0 ? "met" : "missed", loadAverage().c_str());
        }
        pultaro.willTerminate();
    }
    defaults->flush();
    std::error_code ignored;
    if (status == 0 && !std::getenv("APPCONNECT_KEEP")) std::filesystem::remove_all(home, ignored);
    return status;
}
