// The dock window's start and idle costs.
//
//   dock_window_bench --minimal      a plain Qt Widgets window of the dock's size
//   dock_window_bench                the dock window with its launcher, no device yet
//       Both print "first-paint-ns N" (CLOCK_REALTIME at the window's first
//       paint) and exit: bench/dock/coldstart compares them from exec.
//   dock_window_bench --idle N       the dock following a registered simulated
//       modem through the real device and network managers for N seconds;
//       prints the process's share of one core.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/contracts/KVDockableProxy.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/shell/dock/NetworkManagerDockSource.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeDockCollaborators.h"
#include "fakes/FakeNetworkControllerCallbacks.h"
#include "fakes/FakeToasts.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/hardware/SimulatedModemRegistry.h"
#include "platform/scheduler/QtScheduler.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

// Nanoseconds since the epoch on the wall clock, which other processes share, so a launcher can
// subtract its own reading taken before exec.
long long realtimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The seconds are widened before the multiplication so that the product is computed in long
    // long: 2 s and 5 ns give 2000000005.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// User plus system time of all threads of this process; RUSAGE_SELF leaves child processes out.
// The total runs from process start, so a caller measures a stretch by subtracting two readings.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Prints the time of the first paint of the watched window and quits.
class FirstPaint final : public QObject {
  public:
    // An event filter runs before the watched object handles the event, so the time taken is the
    // start of the first paint. The base class result lets the paint go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            // Further paints can arrive before the loop ends; the flag keeps the output to a
            // single line.
            done_ = true;
            const long long at = realtimeNs();
            // The zero timer puts off the printing until control is back in the event loop. The
            // time is captured by value beforehand, so this delay does not enter the figure.
            QTimer::singleShot(0, qApp, [at] {
                std::printf("first-paint-ns %lld\n", at);
                std::fflush(stdout);
                QCoreApplication::exit(0);  // quit() would ask the dock window to close
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool done_ = false;
};

struct Collaborators {
    dockfakes::FakeRegional regional;
    dockfakes::FakeAppModel app;
    dockfakes::FakeExpenses expenses;
    dockfakes::FakeAlerts alerts;
    dockfakes::FakeTile tile;
};

// Builds the dock without showing it, so that a caller can first attach its paint filter or
// network source and then call showWindow().
std::unique_ptr<pn::dock::KVDockWindowController> makeDock(platform::Scheduler& scheduler,
                                                           platform::NotificationCenter& center,
                                                           platform::Defaults& defaults, Collaborators& c) {
    auto dock = std::make_unique<pn::dock::KVDockWindowController>(pn::dock::DockServices{
        scheduler,
        center,
        defaults,
        c.regional,
        c.app,
        c.expenses,
        c.alerts,
        c.tile,
        [](const QString& key) { return pn::StringsTables::shared().localizedString(key); },
        {},
        {}});
    // Each uid also serves as the image name, and the empty function leaves the entry without an
    // action.
    for (const char* uid : {"sms", "contacts", "prepay", "selfcare"})
        dock->addDockable(std::make_shared<KVDockableProxy>(
            QString::fromLatin1(uid), ImageRef{QString::fromLatin1(uid)}, std::function<void()>{}));
    dock->regionalInfoAvailable();
    dock->composeTitleBar();
    return dock;
}

// Brings the modem up, lets things settle, then compares CPU time with wall time over the stretch.
// Returns 1 if the modem does not appear or attach. The caller must pass a positive number of
// seconds, because the elapsed time is a divisor.
int idle(QApplication& application, int seconds) {
    modemsim::ModemSimProcess::Options options;
    options.profile = "generic";
    options.script = "signal 18\n";
    options.wholeModem = true;
    // Declared ahead of the registry and managers that use its device path, so it is destroyed
    // after them on every return.
    modemsim::ModemSimProcess sim(options);
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    auto registry = std::make_shared<platform::SimulatedModemRegistry>(sim.devicePath());
    KVDeviceManager devices(registry, scheduler, center,
                            KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr},
                            QString::fromStdString(platform::resourcesFolder() + "/WWANDevices.plist"));
    CallRecorder calls;
    FakeVisualNotificationFactory toasts(calls);
    FakeNetworkManagerDelegate delegate(calls);
    KVNetworkManager manager(
        devices, KVNetworkManagerServices{scheduler, center, defaults, toasts, nullptr, {}, {}, {}, {}});
    manager.setDelegate(&delegate);
    pn::dock::NetworkManagerDockSource source(manager);
    Collaborators collaborators;
    auto dock = makeDock(scheduler, center, defaults, collaborators);
    // The source is in place before monitoring starts, so the dock is already following the
    // manager when the modem is found.
    dock->setNetworkControllerToDock(&source);
    dock->showWindow();
    devices.startHardwareMonitoring();

    QElapsedTimer waited;
    waited.start();
    KVWWANDevice* modem = nullptr;
    // Events are pumped by hand here because application.exec() is not running yet; the deadline
    // is checked between rounds.
    while (!modem && waited.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // The cast gives null both for no device and for a device of another type, and the loop
        // then goes on. Only a raw pointer is kept, so the device must stay owned elsewhere until
        // this function ends.
        modem = dynamic_cast<KVWWANDevice*>(manager.wwanDevice().get());
    }
    if (!modem || !modem->activateDeviceControl()) {
        std::fprintf(stderr, "dock_window_bench: the simulated modem did not come up\n");
        return 1;
    }
    modem->updateNetworkinfo();
    modem->startMaintenanceCycle();
    // The clock is not restarted, so the 30 s include the search above: a modem found after 12 s
    // has 18 s left to attach.
    while (!modem->isAttached() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // The state is tested rather than the clock, so an attachment in the last round still counts.
    if (!modem->isAttached()) {
        std::fprintf(stderr, "dock_window_bench: the modem did not register\n");
        return 1;
    }
    // Settle, then measure the steady state.
    QTimer::singleShot(std::chrono::seconds(3), &application, [] { QCoreApplication::exit(0); });
    // Runs until the three-second timer calls exit(), which keeps start-up work out of the reading
    // taken next.
    application.exec();
    const double before = cpuSeconds();
    QElapsedTimer stretch;
    stretch.start();
    QTimer::singleShot(std::chrono::seconds(seconds), &application, [] { QCoreApplication::exit(0); });
    application.exec();
    const double cpu = cpuSeconds() - before;
    // The measured time is the divisor, not the requested one, since the timer may fire late. For
    // example, 0.05 CPU s over 10.0 s is 0.5 % of one core; several busy threads can take the
    // share above 100 %.
    const double elapsed = static_cast<double>(stretch.elapsed()) / 1000.0;
    std::printf("dock idle with a registered modem: %.3f %% of one core (%.4f CPU s over %.1f s); logo %s\n",
                cpu / elapsed * 100.0, cpu, elapsed, dock->isLogoAnimating() ? "turning" : "still");
    modem->deactivateDeviceControl();
    devices.stopHardwareMonitoring();
    return 0;
}

}  // namespace

// --idle is looked for first and wins over --minimal. Bad usage returns 2, and the paint modes
// return the code that FirstPaint passes to exit().
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int idleAt = arguments.indexOf(QStringLiteral("--idle"));
    if (idleAt >= 0) {
        // A missing value and text that is not a number both become 0, so one test below rejects
        // them along with negative values.
        const int seconds = idleAt + 1 < arguments.size() ? arguments[idleAt + 1].toInt() : 0;
        if (seconds <= 0) {
            std::fprintf(stderr, "usage: dock_window_bench [--minimal | --idle SECONDS]\n");
            return 2;
        }
        return idle(application, seconds);
    }
    FirstPaint firstPaint;
    if (arguments.contains(QStringLiteral("--minimal"))) {
        QWidget window;
        window.resize(902, 164);
        // The window is the label's parent and deletes it.
        auto* label = new QLabel(QStringLiteral("Pultaro Norvane Latam"), &window);
        label->move(20, 20);
        // Installed before show() so that the first paint cannot slip past.
        window.installEventFilter(&firstPaint);
        window.show();
        return application.exec();
    }
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    Collaborators collaborators;
    auto dock = makeDock(scheduler, center, defaults, collaborators);
    // The filter sees only events sent to the window object itself, not those of its child
    // widgets.
    dock->window()->installEventFilter(&firstPaint);
    dock->showWindow();
    return application.exec();
}
