#pragma once
// A device whose link, names and technology the test sets, and interface
// counters the test scripts, for the data session's tests.

#include <QMap>
#include <optional>
#include <string>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "platform/dynamicstore/InterfaceCounters.h"

namespace sessiontest {

class LinkDevice final : public KVNetworkDevice {
  public:
    LinkDevice(QString technology, QString name, QString interfaceName)
        : technology_(std::move(technology)), name_(std::move(name)), interfaceName_(std::move(interfaceName)) {}

    void setLink(bool up) {
        if (up == link_) return;
        link_ = up;
        emit hasActiveLinkChanged();
    }

    std::int32_t connectToProfile(QVariantMap, KVDeviceConnectionDelegate*, bool) override { return -1; }
    bool containsInterfaceNamed(const QString& name) const override { return name == interfaceName_; }
    bool disconnect() override { return true; }
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    QString technology() const override { return technology_; }
    QString deviceFile() const override { return {}; }
    QString interfaceName() const override { return interfaceName_; }
    bool hasActiveLink() const override { return link_; }
    bool hasValidAddress() const override { return link_; }
    bool isRoaming() const override { return false; }

  private:
    QString technology_;
    QString name_;
    QString interfaceName_;
    bool link_ = false;
};

// Interfaces by name with the counters the test gives them; a name it has
// not given (or has removed) is gone.
struct ScriptedCounters {
    QMap<QString, platform::InterfaceCounters> interfaces;
    int reads = 0;

    void set(const QString& name, std::uint64_t received, std::uint64_t sent) {
        interfaces[name] = platform::InterfaceCounters{received, sent, 0, 0};
    }
    void add(const QString& name, std::uint64_t received, std::uint64_t sent) {
        interfaces[name].receivedBytes += received;
        interfaces[name].sentBytes += sent;
    }
    auto reader() {
        return [this](const std::string& name) -> std::optional<platform::InterfaceCounters> {
            ++reads;
            const auto found = interfaces.find(QString::fromStdString(name));
            if (found == interfaces.end()) return std::nullopt;
            return *found;
        };
    }
};

}  // namespace sessiontest
