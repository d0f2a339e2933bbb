#pragma once
// Hears a NetworkManager device's StateChanged signals during a join and
// settles on the first activated or failed state.

#include <QObject>

#include "platform/wifi/NetworkManagerSettings.h"

namespace platform::nm {

class StateWatcher final : public QObject {
    Q_OBJECT
  public:
    bool isSettled() const { return settled_; }
    unsigned state() const { return state_; }
    unsigned reason() const { return reason_; }

  public slots:
    void onStateChanged(uint newState, uint oldState, uint reason) {
        (void)oldState;
        if (settled_ || (newState != kDeviceStateActivated && newState != kDeviceStateFailed)) return;
        settled_ = true;
        state_ = newState;
        reason_ = reason;
        emit settled();
    }

  signals:
    void settled();

  private:
    bool settled_ = false;
    unsigned state_ = 0;
    unsigned reason_ = 0;
};

}  // namespace platform::nm
