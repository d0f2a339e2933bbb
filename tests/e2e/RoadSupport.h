#pragma once
// What the whole-road scenarios share: the network manager's delegate that
// lets the first modem take the WWAN place, as the application's controller
// does, and a bounded wait that keeps the event loop turning.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <optional>

#include "PultaroApp/connection/manager/KVNetworkManager.h"

namespace e2etest {

class AcceptingModems final : public KVNetworkManagerDelegate {
  public:
    bool shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeLANDevice(KVNetworkManager&, KVNetworkDevice*, KVNetworkDevice&) override { return false; }
    bool shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        return current == nullptr;
    }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
};

// True once `done` answers true; false when `deadline` passed first.
template <typename Done>
bool waitUntil(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace e2etest
