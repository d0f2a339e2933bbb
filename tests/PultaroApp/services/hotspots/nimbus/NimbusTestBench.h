#pragma once
// The login client against the loopback hotspot gateway: settings that point
// every address at it and trust its throw-away authority, a virtual-time
// scheduler, settings in memory, and a Qt application while the test runs.

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <memory>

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

class NimbusTestBench {
  public:
    NimbusSettings settings() const {
        NimbusSettings settings;
        settings.landingPage = gateway.landingUrl();
        settings.defaultLogoffUrl = gateway.defaultLogoffUrl();
        settings.registrationUrl = gateway.registrationUrl();
        settings.ssl = pn::testing::sslConfigurationTrustingLoopback();
        // The loopback gateway stands for the partner's portal.
        settings.partnerHostSuffixes = {QStringLiteral("127.0.0.1")};
        return settings;
    }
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

}  // namespace pn::hotspots
