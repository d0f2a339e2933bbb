// The network manager's work per connect request against the number of
// profiles: building the WWAN rows in the user's order, and an ordered
// attempt over all of them whose devices fail at once (the whole list is
// walked in one call). Both should grow linearly; the fitted complexity is
// printed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "FakeNetworkDevices.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// Times two network manager calls on a set-up made of fakes, so that no figure includes waiting
// for a user or a real modem. Setup runs the scheduler by hand until device monitoring reports its
// start, creates the manager, gives it the delegate and the profile source, and adds the modem
// last. Each benchmark builds its own Setup before the timed loop, with as many profiles as the
// benchmark's argument says.
class PlainToasts final : public PNVisualNotificationFactory {
  public:
    platform::Notification errorNotificationForError(const std::optional<Error>&, const QVariantMap&) const override {
        return {kPNVislNotification, {}, {}};
    }
};

class Profiles final : public KVWWANProfileSource {
  public:
    explicit Profiles(int count) {
        for (int i = 0; i < count; ++i) {
            auto profile = std::make_shared<KVUserDefinedProfilev2>(QStringLiteral("Profile %1").arg(i));
            list.push_back(profile);
            order.prepend(profile->name());  // the user's order is the reverse of the list's
        }
    }
    QStringList profilesOrder() const override { return order; }
    std::vector<std::shared_ptr<KVProfilev2>> profiles() const override { return list; }
    // Searches from the front of the list, while the user's order begins at its back: with 4,096
    // profiles the first ordered name, "Profile 4095", takes 4,096 comparisons. The list keeps
    // ownership of the result; an unknown name gives null.
    KVProfilev2* profileFromName(const QString& name) const override {
        for (const auto& profile : list) {
            if (profile->name() == name) return profile.get();
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<KVProfilev2>> list;
    QStringList order;
};

class Accepting final : public KVNetworkManagerDelegate {
  public:
    bool shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return true; }
    bool shouldChangeLANDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return true; }
    bool shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return true; }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
};

// A manager with a modem in its slot and `count` profiles.
struct Setup {
    explicit Setup(int count) : profiles(count) {
        deviceManager = std::make_unique<KVDeviceManager>(
            std::make_shared<platform::FakeHardwareRegistry>(), scheduler, center,
            KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr}, QStringLiteral("/nonexistent"));
        bool started = false;
        // Connected before monitoring starts, so that a signal emitted inside
        // startHardwareMonitoring itself is not missed.
        QObject::connect(deviceManager.get(), &KVDeviceManager::hardwareMonitoringStarted,
                         [&started] { started = true; });
        deviceManager->startHardwareMonitoring();
        // No event loop runs here, so the loop runs the queued work itself; the yield gives other
        // threads a turn between rounds.
        while (!started) {
            scheduler.runPending();
            std::this_thread::yield();
        }
        manager = std::make_unique<KVNetworkManager>(
            *deviceManager, KVNetworkManagerServices{scheduler, center, defaults, toasts, nullptr, {}, {}, {},
                                                     QStringLiteral("/PNGPRS")});
        manager->setDelegate(&delegate);
        manager->setWwanProfileManger(&profiles);
        modem = std::make_shared<nmtest::FakeWWANDevice>(scheduler);
        // Set before the device is added, so the manager cannot meet it with another outcome.
        modem->otherwise = nmtest::Outcome::FailAtOnce;
        deviceManager->addDevice(modem);
    }
    // The manager was built on a reference to the device manager, so it goes first. The modem
    // member is released after both.
    ~Setup() {
        manager.reset();
        deviceManager.reset();
    }
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    PlainToasts toasts;
    Accepting delegate;
    Profiles profiles;
    std::unique_ptr<KVDeviceManager> deviceManager;
    std::unique_ptr<KVNetworkManager> manager;
    std::shared_ptr<nmtest::FakeWWANDevice> modem;
};

void WWANRowsInTheUsersOrder(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(setup.manager->wwanAvailableNetworksOrdered());
    state.SetComplexityN(state.range(0));
}
// Runs with 16, 64, 256, 1,024 and 4,096 profiles. Complexity() without an argument picks the
// best-fitting curve, so growth other than linear shows in the result.
BENCHMARK(WWANRowsInTheUsersOrder)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

void OrderedAttemptWhoseDevicesFailAtOnce(benchmark::State& state) {
    Setup setup(static_cast<int>(state.range(0)));
    const QVariantList rows = setup.manager->wwanAvailableNetworksOrdered();
    for (auto _ : state) {
        benchmark::DoNotOptimize(setup.manager->connectToProfiles(rows));
        // Queued work and recorded requests would otherwise pile up from one iteration to the
        // next; they are cleared with the clock stopped.
        state.PauseTiming();
        setup.scheduler.runPending();  // the queued toasts
        setup.modem->requests.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(OrderedAttemptWhoseDevicesFailAtOnce)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

}  // namespace

BENCHMARK_MAIN();
