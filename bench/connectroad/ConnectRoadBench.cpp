// What the application itself spends on one connect: from the network
// manager's connect request with the default profile to "connected" (the
// modem's link up and the attempt ended), against a simulated modem, through
// the assembly the application uses (KVConnectionCore), the helper tool's
// test copy and the PPP daemon's stand-in. Counted is the process's CPU time,
// all threads (the main thread, the port's serial worker, device discovery),
// less what the main thread spends in the helper runs (starting the tool, the
// request's exchange); the helper runs are printed beside it, with the CPU of
// the tool's own processes. The modem's answers cost this process nothing
// (the simulator is a process of its own and the maintenance cycle is
// stopped), and waiting is free: the loop sleeps until the state it waits
// for is signalled. Prints each round and the median; the aim is under 50 ms.
// One more connect runs the helper under strace (when it is installed) and
// prints how many files the helper's runs opened for it: at most 400.
//
// Needs root (TUN interfaces): it runs in a network namespace of its own and
// holds the test copy's lock, as the whole-road tests do.
//   connectroad_bench [--rounds N]

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeToasts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "support/DialupTestBed.h"
#include "sysconfig/PrivExecClient.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "tools/wwanctl/RegionalProfiles.h"

namespace {

constexpr int kDefaultRounds = 5;
constexpr int kWaitMs = 20000;

double milliseconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return milliseconds(now);
}

// Every thread of this process.
double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return milliseconds(now);
}

// The children this process has waited for: the helper tool's runs.
double childrenCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

class AcceptingModems final : public KVNetworkManagerDelegate {
  public:
    bool shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeLANDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        return current == nullptr;
    }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
};

// Runs the event loop until `done` holds, looking each time `sender` emits
// `changed`; asleep in between, so that waiting costs no CPU.
template <typename Sender, typename Signal, typename Done>
bool waitFor(const Sender* sender, Signal changed, Done done) {
    if (done()) return true;
    QEventLoop loop;
    QObject::connect(sender, changed, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

using pn::testing::DialupTestBed;

constexpr const char* kStrace = "/usr/bin/strace";

// A stand-in for the helper tool that runs it under strace, one trace file
// per process in `folder`; a program the helper starts (the PPP daemon) is
// left untraced, so the tool still ends as soon as its request is done.
std::string tracingTool(const std::filesystem::path& folder) {
    const std::filesystem::path script = folder / "traced-helper";
    std::ofstream out(script);
    out << "#!/bin/sh\nexec " << kStrace << " -f -ff -qq --detach-on=execve -e trace=open,openat -o '"
        << (folder / "trace").string() << "' '" << DialupTestBed::tool() << "' \"$@\"\n";
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script.string();
}

// The files the traced processes opened (calls that succeeded).
int filesOpened(const std::filesystem::path& folder) {
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.path().filename().string().starts_with("trace")) continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.find("open") != std::string::npos && line.find("= -1") == std::string::npos) ++opened;
        }
    }
    return opened;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "connectroad_bench: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::string why = DialupTestBed::unavailable(); !why.empty()) return fail(why);
    DialupTestBed bed;
    if (const std::string why = bed.prepare(); !why.empty()) return fail(why);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : kDefaultRounds;
    if (rounds <= 0) return fail("usage: connectroad_bench [--rounds N]");

    modemsim::ModemSimProcess::Options options;
    options.profile = "halden";
    options.script = "signal 18\ntechnology umts HSPA+\n";
    options.wholeModem = true;
    modemsim::ModemSimProcess sim(options);
    for (const auto& entry : std::filesystem::directory_iterator(sim.devicePath())) {
        if (entry.is_symlink())
            bed.linkDevice(entry.path().filename(), std::filesystem::read_symlink(entry.path()));
    }
    ::setenv("PULTARO_SIMULATED_MODEM", sim.devicePath().c_str(), 1);
    ::setenv("PULTARO_SYSTEM_ROOT", DialupTestBed::root().c_str(), 1);

    QString why;
    if (!KVWWANDeviceFactory::loadTable(QStringLiteral(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist"), why))
        return fail("the device table can't be read");
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    std::unique_ptr<RegionalProfiles> profiles = RegionalProfiles::load(RegionalProfiles::defaultDocumentPath(), center, why);
    if (!profiles) return fail("the regional profiles can't be loaded");
    CallRecorder toastCalls;
    FakeVisualNotificationFactory toasts(toastCalls);
    AcceptingModems delegate;

    // The helper runs, on the main thread: their CPU is left out.
    double helperCpuMs = 0;
    std::string toolPath = DialupTestBed::tool();
    KVConnectionCoreServices services{scheduler, center, defaults, toasts, nullptr, {}, {}, nullptr, {}, nullptr,
                                      {}, {}, {}};
    services.runHelperTool = [&helperCpuMs, &toolPath](const plist::Dictionary& request,
                                                       plist::Dictionary& response) {
        const double before = threadCpuMs();
        const std::int32_t status = sysconfig::PrivExecRunVantrelRequest(toolPath, request, response);
        helperCpuMs += threadCpuMs() - before;
        return status;
    };
    KVConnectionCore core(std::move(services));
    KVNetworkManager& manager = core.networkManager();
    manager.setDelegate(&delegate);
    manager.setWwanProfileManger(&profiles->source());
    core.start();
    if (!waitFor(&manager, &KVNetworkManager::wwanDeviceChanged, [&] { return manager.wwanDevice() != nullptr; }))
        return fail("the modem was not discovered");
    auto modem = std::dynamic_pointer_cast<KVWWANDevice>(manager.wwanDevice());
    if (!modem || !modem->activateDeviceControl()) return fail("the modem's control port can't be opened");
    modem->updateRadioStatus();
    modem->updateNetworkinfo();
    modem->startMaintenanceCycle();
    if (!waitFor(modem.get(), &KVWWANDevice::networkRegistrationStatusChanged, [&] { return modem->isAttached(); }))
        return fail("the modem did not register");
    modem->stopMaintenanceCycle();
    // Nothing signals an update's end; this wait comes before any measuring.
    QTimer look;
    look.start(5);
    if (!waitFor(&look, &QTimer::timeout, [&] { return !modem->isUpdatePending(); }))
        return fail("the last update did not finish");
    look.stop();

    const auto connectOnce = [&]() -> std::string {
        const QVariantList rows = manager.wwanAvailableNetworksOrdered();
        if (rows.isEmpty()) return "no connection profile";
        if (manager.connectToProfile(rows.first().toMap()) != 1) return "the connect was refused";
        if (!waitFor(&manager, &KVNetworkManager::connectingChanged, [&] { return !manager.connecting(); }) ||
            !modem->hasActiveLink())
            return "the modem did not connect";
        return {};
    };
    const auto disconnectOnce = [&]() -> std::string {
        modem->disconnect();
        if (!waitFor(modem.get(), &KVWWANDevice::lastConnectionStatusChanged,
                     [&] { return modem->lastConnectionStatus() == 0; }))
            return "the link did not go down";
        return {};
    };

    std::vector<double> roadMs;
    std::vector<double> helperMs;  // both sides of the helper runs
    for (int round = 0; round < rounds; ++round) {
        helperCpuMs = 0;
        const double before = processCpuMs();
        const double toolBefore = childrenCpuMs();
        if (const std::string why = connectOnce(); !why.empty()) return fail(why);
        const double total = processCpuMs() - before;
        const double toolMs = childrenCpuMs() - toolBefore;
        roadMs.push_back(total - helperCpuMs);
        helperMs.push_back(helperCpuMs + toolMs);
        std::printf("round %d: %.2f ms application CPU to connected, all threads; helper runs beside it: "
                    "%.2f ms in this process, %.2f ms in the tool's processes\n",
                    round + 1, roadMs.back(), helperCpuMs, toolMs);
        if (const std::string why = disconnectOnce(); !why.empty()) return fail(why);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double road = median(roadMs);
    std::printf("connect road: median %.2f ms of the application's own CPU, all threads, from the request to "
                "\"connected\" (target under 50 ms: %s); the helper runs beside it: median %.2f ms\n",
                road, road < 50.0 ? "met" : "missed", median(helperMs));

    if (std::filesystem::exists(kStrace)) {
        const std::filesystem::path traces = std::filesystem::temp_directory_path() /
                                             ("connectroad-" + std::to_string(::getpid()));
        std::filesystem::create_directories(traces);
        toolPath = tracingTool(traces);
        const std::string connected = connectOnce();
        const std::string down = connected.empty() ? disconnectOnce() : std::string();
        toolPath = DialupTestBed::tool();
        if (!connected.empty() || !down.empty()) return fail(connected.empty() ? down : connected);
        const int opened = filesOpened(traces);
        std::printf("helper runs for one connect and its disconnect: %d files opened (aim: at most 400: %s)\n",
                    opened, opened <= 400 ? "met" : "missed");
        std::filesystem::remove_all(traces);
    } else {
        std::printf("helper runs: files opened not counted (no %s)\n", kStrace);
    }
    modem->deactivateDeviceControl();
    return 0;
}
