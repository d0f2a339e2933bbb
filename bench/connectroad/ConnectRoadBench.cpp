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
// Beside the connect's wall time it prints its floor: a plain chat with the
// chat script the helper wrote, on the same simulated modem's port (as the
// PPP daemon runs it); the aim is a connect at most 1.1x that floor.
//
// Needs root (TUN interfaces): it runs in a network namespace of its own and
// holds the test copy's lock, as the whole-road tests do.
//   connectroad_bench [--rounds N]

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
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
#include <optional>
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
#include "CpuClocks.h"

namespace {

using namespace connectbench;

constexpr int kDefaultRounds = 5;
constexpr int kWaitMs = 20000;

double wallMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return milliseconds(now);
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

// The port and the connect command of the daemon's peer file the helper
// wrote last: its first line names the port, its "connect" line the command.
struct ChatRun {
    std::string port;
    std::string command;
};

std::optional<ChatRun> lastChatRun() {
    const std::filesystem::path peers = std::filesystem::path(DialupTestBed::root()) / "ppp" / "peers";
    std::error_code error;
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(peers, error)) {
        if (newest.empty() || entry.last_write_time() > std::filesystem::last_write_time(newest)) newest = entry.path();
    }
    if (newest.empty()) return std::nullopt;
    std::ifstream in(newest);
    ChatRun run;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (run.port.empty() && line[0] == '/') run.port = line;
        if (line.starts_with("connect \"") && line.size() > 10) run.command = line.substr(9, line.size() - 10);
    }
    if (run.port.empty() || run.command.empty()) return std::nullopt;
    return run;
}

// Waits (unmeasured) until the modem on `port` answers commands again: it
// leaves the data state a moment after the port is closed.
bool answersCommands(const std::string& port) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int fd = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        termios settings{};
        if (::tcgetattr(fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd, TCSANOW, &settings);
        }
        std::string answer;
        if (::write(fd, "AT\r", 3) == 3) {
            pollfd readable{fd, POLLIN, 0};
            char buffer[256];
            while (answer.find("OK") == std::string::npos && ::poll(&readable, 1, 100) > 0) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        if (answer.find("OK") != std::string::npos) return true;
    }
    return false;
}

// Runs the connect command with the port as its input and output, as the
// daemon does; answers its wall time in ms, or a negative value when it failed.
double chatOnce(const ChatRun& run) {
    const double start = wallMs();
    const int serial = ::open(run.port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (serial < 0) return -1;
    termios settings{};
    if (::tcgetattr(serial, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, B460800);
        ::cfsetospeed(&settings, B460800);
        settings.c_cflag |= CREAD | HUPCL;
        ::tcsetattr(serial, TCSANOW, &settings);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(serial, 0);
        ::dup2(serial, 1);
        ::execl("/bin/sh", "sh", "-c", run.command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 1;
    if (child > 0) ::waitpid(child, &status, 0);
    const double took = wallMs() - start;
    ::close(serial);  // the modem hangs up as the daemon's close makes it
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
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
    bed.linkDevicesOf(sim.devicePath());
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
    std::vector<double> connectWallMs;
    for (int round = 0; round < rounds; ++round) {
        helperCpuMs = 0;
        const double before = processCpuMs();
        const double toolBefore = childrenCpuMs();
        const double wallBefore = wallMs();
        if (const std::string why = connectOnce(); !why.empty()) return fail(why);
        connectWallMs.push_back(wallMs() - wallBefore);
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

    // The floor: the chat script alone on the same port, once the link is down.
    const std::optional<ChatRun> chat = lastChatRun();
    if (!chat) return fail("the helper wrote no peer file with a connect command");
    std::vector<double> floorMs;
    for (int round = 0; round < rounds; ++round) {
        if (!answersCommands(chat->port)) return fail("the modem on " + chat->port + " stays in its data state");
        const double took = chatOnce(*chat);
        if (took < 0) return fail("the chat script failed on " + chat->port);
        floorMs.push_back(took);
    }
    const double connectWall = median(connectWallMs);
    const double floor = median(floorMs);
    std::printf("connect wall time: median %.1f ms; its floor, a plain chat on the same port: median %.1f ms; "
                "%.2fx (aim: at most 1.1x: %s)\n",
                connectWall, floor, connectWall / floor, connectWall <= 1.1 * floor ? "met" : "missed");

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
