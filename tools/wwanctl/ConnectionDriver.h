#pragma once
// wwanctl's connect: with the default profile (the first WWAN row of the
// network manager, "profilesOrder" order) through the network manager, as
// the application's connect button does; a modem that arrived with the link
// a killed run left up is not dialled again ("Already connected"). Prints one line per connection
// state change and "connected (<interface>)"; with `watch`, the data
// session's figures every second while connected. Ends with 0 after
// "disconnected" once asked to disconnect (or right away with `once`), with
// 1 when the attempt failed (the error is printed) or the disconnect did
// not finish in time.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/ToastRequests.h"

struct ConnectOptions {
    bool watch = false;
    bool once = false;  // disconnect right after "connected"
};

// The failure toasts of the network manager, printed instead of shown.
class ConsoleToasts final : public PNVisualNotificationFactory {
  public:
    // Gets the toast's message of each failed attempt.
    std::function<void(const QString& message)> failed;
    platform::Notification errorNotificationForError(const std::optional<Error>& error,
                                                     const QVariantMap& request) const override;
};

class ConnectionDriver final : public QObject {
  public:
    ConnectionDriver(KVNetworkManager& manager, std::shared_ptr<KVWWANDevice> device, ConnectOptions options,
                     std::function<void(int)> finish);
    ~ConnectionDriver() override;

    // Starts the attempt with the default profile; a link already up (left
    // by a killed run and taken up) is followed instead.
    void connectWithDefaultProfile();
    // Disconnects (or cancels the attempt under way) and ends after "disconnected".
    void disconnect();
    // The attempt failed with the toast's message.
    void attemptFailed(const QString& message);

  private:
    void statusChanged();
    void linkUp();
    void printFigures();
    void end(int status);

    KVNetworkManager& manager_;
    std::shared_ptr<KVWWANDevice> device_;
    ConnectOptions options_;
    std::function<void(int)> finish_;
    bool attempting_ = false;
    bool connected_ = false;
    bool disconnecting_ = false;
    bool ended_ = false;
    int shownStatus_ = 0;  // idle: disconnected
    QTimer figures_;
    QTimer disconnectLimit_;
};
