#pragma once
// Recording stand-ins for what the network manager calls of the interface's
// network controller, and for the available-networks window.

#include <QVariantList>
#include <optional>

#include "PultaroApp/shell/contracts/KVAvailableNetworksWindowController.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"
#include "fakes/CallRecorder.h"

// Takes a Wi-Fi device only into an empty place, as the interface does; the
// answers for Ethernet and modems, which depend on the devices, are set by
// the test.
class FakeNetworkManagerDelegate final : public KVNetworkManagerDelegate {
  public:
    explicit FakeNetworkManagerDelegate(CallRecorder& recorder) : recorder_(recorder) {}
    bool shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        recorder_.record(current ? "delegate.shouldChangeWIFIDevice replacing"
                                 : "delegate.shouldChangeWIFIDevice");
        return current == nullptr;
    }
    bool shouldChangeLANDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        recorder_.record(current ? "delegate.shouldChangeLANDevice replacing"
                                 : "delegate.shouldChangeLANDevice");
        return acceptLANDevice;
    }
    bool shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) override {
        recorder_.record(current ? "delegate.shouldChangeWWANDevice replacing"
                                 : "delegate.shouldChangeWWANDevice");
        return acceptWWANDevice;
    }
    // Records the request's name; answers `typedPassword`.
    std::optional<QString> passwordForProfile(const QVariantMap& request) override {
        recorder_.record("delegate.passwordForProfile " + request.value(QStringLiteral("name")).toString());
        return typedPassword;
    }

    bool acceptLANDevice = true;
    bool acceptWWANDevice = true;
    std::optional<QString> typedPassword;  // nothing: the user cancels

  private:
    CallRecorder& recorder_;
};

// Keeps the lists it is given, as the window's observable properties do.
class FakeAvailableNetworksWindow final : public KVAvailableNetworksWindowController {
  public:
    explicit FakeAvailableNetworksWindow(CallRecorder& recorder) : recorder_(recorder) {}
    void availableNetworkSearchFinishedWithResult(const QVariantList& displayList) override {
        recorder_.record(QStringLiteral("networksWindow.result %1").arg(displayList.size()));
        availableNetworksComplete = displayList;
    }
    void availableNetworkSearchFinishedWithResultForTool(const QVariantList& dialList) override {
        recorder_.record(QStringLiteral("networksWindow.resultForTool %1").arg(dialList.size()));
        availableNetworks = dialList;
    }
    void runModal() override { recorder_.record("networksWindow.runModal"); }

    QVariantList availableNetworksComplete;
    QVariantList availableNetworks;

  private:
    CallRecorder& recorder_;
};
