#pragma once
// The connect button's road until the dock window takes it over: a press
// disables the button and, 1.0 s later, asks the network controller for a
// direct connection. A press while one is pending is ignored; a request
// that starts nothing gives the button back at once, a started one when the
// connection comes up, fails or is cancelled. The button itself is whatever
// shows it (the tray menu's entry).

#include <QObject>
#include <QString>
#include <functional>

#include "PultaroApp/shell/DockConnectionRoad.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {
class NotificationCenter;
}

class KVConnectRoad final : public QObject, public DockConnectionRoad {
    Q_OBJECT
  public:
    static constexpr platform::Duration kConnectDelay{1000};

    // Both answer 1 when a connection attempt started: the direct connection
    // over the ordered profiles, and the connection with one named profile.
    KVConnectRoad(platform::Scheduler& scheduler, platform::NotificationCenter& center,
                  std::function<int()> directConnection, std::function<int(const QString&)> connectProfile,
                  QObject* parent = nullptr);
    ~KVConnectRoad() override;

    bool isConnectButtonEnabled() const { return enabled_; }
    // The network manager stopped connecting (succeeded or failed): the
    // button comes back unless a press is still waiting.
    void connectingEnded();
    bool isConnectPending() const { return pending_ != 0; }
    QString connectButtonToolTip() const { return toolTip_; }
    QString profileShowName() const { return profileShowName_; }
    // Shows the main window; unset: nothing to show.
    void setShowWindow(std::function<void()> show) { showWindow_ = std::move(show); }

    void showDockWindow() override;
    void setConnectButtonEnabled(bool enabled) override;
    void setConnectButtonToolTip(const QString& text) override { toolTip_ = text; }
    void connectOrDisconnect() override;
    void directConnectionToProfile(const QString& name) override;
    void setProfileShowName(const QString& name) override { profileShowName_ = name; }
    void updateConnectionAwareWidgets() override {}
    void clearTimerSpeed() override {}
    void fillGotoSettings() override;
    void profilesChanged() override {}

  signals:
    void connectButtonEnabledChanged(bool enabled);

  private:
    platform::Scheduler& scheduler_;
    platform::NotificationCenter& center_;
    void connectLater(std::function<int()> connect);

    std::function<int()> directConnection_;
    std::function<int(const QString&)> connectProfile_;
    std::function<void()> showWindow_;
    platform::TimerId pending_ = 0;
    bool enabled_ = true;
    QString toolTip_;
    QString profileShowName_;
};
