#pragma once
// The login client against the loopback hotspot gateway: settings that point
// every address at it and trust its throw-away authority, a virtual-time
// scheduler, settings in memory, and a Qt application while the test runs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/LoopbackWisprGateway.h"
#include "support/ThrowAwayCertificates.h"

namespace pn::hotspots {

inline const QString kTestImsi = QStringLiteral("234150123456789");
inline const QString kTestMac = QStringLiteral("001122AABBCC");

// A Qt application for the test when none exists, made before anything of Qt.
inline std::unique_ptr<QCoreApplication> applicationForTest() {
    static int argc = 1;
    static char name[] = "nimbus_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() != nullptr) return nullptr;
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Every address at the gateway, its throw-away authority trusted.
inline NimbusSettings loopbackGatewaySettings(const pn::testing::LoopbackWisprGateway& gateway) {
    NimbusSettings settings;
    settings.landingPage = gateway.landingUrl();
    settings.defaultLogoffUrl = gateway.defaultLogoffUrl();
    settings.registrationUrl = gateway.registrationUrl();
    settings.ssl = pn::testing::sslConfigurationTrustingLoopback();
    // The loopback gateway stands for the partner's portal.
    settings.partnerHostSuffixes = {QStringLiteral("127.0.0.1")};
    return settings;
}

class NimbusTestBench {
  public:
    NimbusSettings settings() const { return loopbackGatewaySettings(gateway); }
    std::unique_ptr<NimbusManager> makeManager(const NimbusSettings& settings) {
        return std::make_unique<NimbusManager>(
            NimbusManager::Services{network, scheduler, defaults, center, settings, nullptr});
    }
    std::unique_ptr<NimbusManager> makeManager() { return makeManager(settings()); }

    std::unique_ptr<QCoreApplication> application_ = applicationForTest();
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    QNetworkAccessManager network;
    pn::testing::LoopbackWisprGateway gateway;
};

// The blocking route, run on a worker as the Wi-Fi device runs it while this
// thread serves the gateway.
struct BlockingRun {
    bool loggedIn = false;
    Error error;
};

inline BlockingRun blockingLogin(NimbusManager& manager, const std::optional<QString>& imsi) {
    BlockingRun run;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        run.loggedIn = manager.wispLoginWithImsi(imsi, kTestMac, &run.error, nullptr);
        done = true;
    });
    const bool ended = pn::testing::pumpEventsUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(ended);
    return run;
}

// The login window's route, followed to its end: the states it told.
struct WindowRouteRun {
    QList<int> states;
    int finalState = -1;
};

inline bool isFinalNimbusState(int state) {
    return state == kNimbusLoggedIn || state == kNimbusFailed || state == kNimbusPartnersPartner;
}

inline WindowRouteRun windowRouteLogin(NimbusManager& manager) {
    WindowRouteRun run;
    QObject::connect(&manager, &NimbusManager::stateChanged, [&run](int state) { run.states << state; });
    manager.loginWithImsi(kTestImsi, QStringLiteral("00:11:22:aa:bb:cc"));
    pn::testing::pumpEventsUntil([&] { return isFinalNimbusState(manager.state()); });
    run.finalState = manager.state();
    return run;
}

}  // namespace pn::hotspots
