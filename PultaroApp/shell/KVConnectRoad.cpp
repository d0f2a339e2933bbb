/*
 * Puts a delay between a connect press and the request, and keeps the button's enabled flag in
 * step with what follows. Both ways to connect end in connectLater, whose timer id doubles as the
 * sign that a press is waiting. Three notifications and connectingEnded give the button back.
 */
#include "PultaroApp/shell/KVConnectRoad.h"

#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

KVConnectRoad::KVConnectRoad(platform::Scheduler& scheduler, platform::NotificationCenter& center,
                             std::function<int()> directConnection,
                             std::function<int(const QString&)> connectProfile, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      center_(center),
      directConnection_(std::move(directConnection)),
      connectProfile_(std::move(connectProfile)) {
    for (const QString& name : {kPNNetworkControllerConnectedNotification, kPNNetworkControllerDisconnectedNotification,
                                QStringLiteral("KVConnectionCanceledByUserNotification")})
        center_.addObserver(this, name, {}, [this](const platform::Notification&) { setConnectButtonEnabled(true); });
}

KVConnectRoad::~KVConnectRoad() {
    // The observers and the timer callback capture this, so both have to go before the object
    // does.
    center_.removeObserver(this);
    scheduler_.cancel(pending_);
}

void KVConnectRoad::showDockWindow() {
    if (showWindow_) showWindow_();
}

void KVConnectRoad::setConnectButtonEnabled(bool enabled) {
    // Several sources may enable the button for the same attempt; only a real change is signalled.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    emit connectButtonEnabledChanged(enabled);
}

void KVConnectRoad::connectingEnded() {
    if (pending_ == 0) setConnectButtonEnabled(true);
}

void KVConnectRoad::connectLater(std::function<int()> connect) {
    if (pending_ != 0) return;  // the press already waiting connects once
    setConnectButtonEnabled(false);
    pending_ = scheduler_.after(kConnectDelay, [this, connect = std::move(connect)] {
        // Cleared before connect runs, so that a connectingEnded arriving during the call already
        // finds no waiting press and can enable the button.
        pending_ = 0;
        // An unset function counts as -1, a request that started nothing.
        const int started = connect ? connect() : -1;
        LC_LOG_INFO("Connection request: %d", started);
        if (started != 1) setConnectButtonEnabled(true);
    });
}

void KVConnectRoad::connectOrDisconnect() { connectLater(directConnection_); }

void KVConnectRoad::directConnectionToProfile(const QString& name) {
    connectLater([this, name] { return connectProfile_ ? connectProfile_(name) : -1; });
}

void KVConnectRoad::fillGotoSettings() {
    LC_LOG_WARN("The modem's radio is off: switch it on in the settings");
    setConnectButtonEnabled(true);
}
