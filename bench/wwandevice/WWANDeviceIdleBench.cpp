// What an idle modem costs: one simulated modem attached, its SIM ready and
// registered, the 2 s maintenance cycle running on the real event loop for a
// while (60 s, or --seconds N, or $WWANDEVICE_IDLE_SECONDS). Prints the
// process's CPU time per minute (user and system, scaled to 60 s) and the
// share of one core it makes, then each thread's context switches over the
// same stretch: a thread that wakes without work shows as switches far above
// one per update.

#include <dirent.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/SimulatedModemRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

constexpr int kDefaultSeconds = 60;
constexpr int kRegistrationWaitMs = 15000;

// Takes the manager's place for the factory and keeps only the device added last. The cast leaves
// device_ null when that device is of another kind, which main tests before using it.
class DeviceCatcher final : public KVDeviceManagerForFactories {
  public:
    void addDevice(KVNetworkDevicePtr device) override {
        device_ = std::dynamic_pointer_cast<KVWWANDevice>(device);
    }
    void removeDevice(KVNetworkDevicePtr) override {}
    void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) override {
        change(*device);
    }
    std::shared_ptr<KVWWANDevice> device_;
};

// User plus system time of the whole process, summed over its threads. RUSAGE_SELF leaves child
// processes out. The figure only grows, so main takes the difference of two readings.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct ThreadSwitches {
    std::string name;
    long voluntary = 0;
    long involuntary = 0;
};

// Every thread of this process with its context switches so far, by thread id.
std::map<int, ThreadSwitches> threadSwitches() {
    std::map<int, ThreadSwitches> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return threads;
    while (const dirent* entry = ::readdir(tasks)) {
        // The entries "." and ".." turn into 0 here and are skipped, since real thread ids are
        // positive.
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0) continue;
        // A thread may end between the listing and this open. The stream then fails, the loop
        // below reads nothing, and the thread is stored with an empty name and zero counts.
        std::ifstream status("/proc/self/task/" + std::string(entry->d_name) + "/status");
        ThreadSwitches switches;
        std::string key;
        // Reads word by word: a known key takes the word after it, any other drops the rest of its
        // line. Of a thread name with a space, such as "a b", only "a" is kept; "b" is then read
        // as an unknown key.
        while (status >> key) {
            if (key == "Name:")
                status >> switches.name;
            else if (key == "voluntary_ctxt_switches:")
                status >> switches.voluntary;
            else if (key == "nonvoluntary_ctxt_switches:")
                status >> switches.involuntary;
            else
                status.ignore(1 << 12, '\n');
        }
        threads[tid] = switches;
    }
    ::closedir(tasks);
    return threads;
}

// The argument wins over the environment, and that over the default. A "--seconds" with nothing
// after it falls through to the environment. Text that is no number gives 0, which main answers
// with the usage message.
int durationSeconds(const QStringList& arguments) {
    const int at = arguments.indexOf(QStringLiteral("--seconds"));
    if (at >= 0 && at + 1 < arguments.size()) return arguments[at + 1].toInt();
    if (const char* environment = std::getenv("WWANDEVICE_IDLE_SECONDS")) return std::atoi(environment);
    return kDefaultSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int seconds = durationSeconds(application.arguments());
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: wwandevice_idle_bench [--seconds N]\n");
        return 2;
    }

    modemsim::ModemSimProcess::Options options;
    options.profile = "halden";
    options.script = "signal 18\n";
    options.wholeModem = true;
    // Declared ahead of the scheduler, registry and factory, so it is destroyed after them.
    modemsim::ModemSimProcess sim(options);

    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    platform::SimulatedModemRegistry registry(sim.devicePath());
    DeviceCatcher catcher;
    KVWWANDeviceFactory factory(catcher,
                                QString::fromStdString(platform::resourcesFolder() + "/WWANDevices.plist"),
                                KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr});
    // The modems already present are returned rather than announced, so they are handed to the
    // factory here. The catcher must hold the device by the end of this loop, as the next line
    // reads it.
    for (const auto& object : registry.startWatching()) factory.handleHardwareInsertion(object);
    const std::shared_ptr<KVWWANDevice> device = catcher.device_;
    if (!device || !device->activateDeviceControl()) {
        std::fprintf(stderr, "wwandevice_idle_bench: the simulated modem did not come up\n");
        return 1;
    }
    device->updateNetworkinfo();
    device->startMaintenanceCycle();

    // Registered first, so that the stretch measured is the steady state.
    QElapsedTimer waited;
    waited.start();
    // The device's work needs the event loop, so it is run in short turns until the modem is
    // attached or 15 s have passed. The test is repeated afterwards because either can end the
    // loop.
    while (!device->isAttached() && waited.elapsed() < kRegistrationWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!device->isAttached()) {
        std::fprintf(stderr, "wwandevice_idle_bench: the modem did not register\n");
        return 1;
    }

    const int stepsBefore = device->updateStep();
    // The switches are read before the CPU time here and after it at the end, so that the cost of
    // going through /proc stays out of the CPU figure.
    const auto switchesBefore = threadSwitches();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer stretch;
    stretch.start();
    QTimer::singleShot(std::chrono::seconds(seconds), &application, &QCoreApplication::quit);
    application.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    // The time that really passed, not the seconds asked for, since the quit timer may fire late.
    const double elapsed = static_cast<double>(stretch.elapsed()) / 1000.0;
    const auto switchesAfter = threadSwitches();
    const int updates = device->updateStep() - stepsBefore;

    // For example, 0.015 CPU s over 30 s make 0.03 CPU s per minute, which is 0.05 % of one core.
    const double perMinute = cpu * 60.0 / elapsed;
    std::printf(
        "idle WWAN device: %.4f CPU s per minute, %.3f %% of one core (%.4f s over %.1f s, %d updates)\n",
        perMinute, perMinute / 60.0 * 100.0, cpu, elapsed, updates);
    for (const auto& [tid, after] : switchesAfter) {
        // A thread started during the stretch has no earlier reading, so its whole count belongs
        // to the stretch. One that ended meanwhile is missing from the second reading and is not
        // printed.
        const auto before = switchesBefore.find(tid);
        const long voluntary =
            after.voluntary - (before == switchesBefore.end() ? 0 : before->second.voluntary);
        const long involuntary =
            after.involuntary - (before == switchesBefore.end() ? 0 : before->second.involuntary);
        std::printf("  thread %d %-16s %6ld voluntary %5ld involuntary switches (%.2f per s)\n", tid,
                    after.name.c_str(), voluntary, involuntary, (voluntary + involuntary) / elapsed);
    }
    // Stopped by hand while the scheduler, registry and simulator still exist.
    device->deactivateDeviceControl();
    registry.stopWatching();
    return 0;
}
