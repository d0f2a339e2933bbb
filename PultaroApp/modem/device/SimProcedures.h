#pragma once
// The SIM's procedures of a modem: reading its PIN state and whether the PIN
// lock is on, entering the PIN or the PUK with a new PIN, turning the PIN
// lock on or off, and changing the PIN. It keeps the state it read and
// signals each change; the modem device shows that state as its own.
//
// Runs on the main thread; every command goes through the channel and is
// waited for, except the lock query's retries, which are scheduled steps.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/scheduler/Scheduler.h"

class KVATCommand;

namespace pn {

class CommandChannel;

class SimProcedures : public QObject {
    Q_OBJECT

  public:
    // pinStatus.
    static constexpr int kPinStatusUnknown = 0;
    static constexpr int kPinStatusSimPin = 10;
    static constexpr int kPinStatusSimPuk = 20;
    static constexpr int kPinStatusReady = 30;
    static constexpr int kPinStatusNetworkPin = 40;
    static constexpr int kPinStatusSimFailure = -1;
    // pinEnabledStatus.
    static constexpr int kPinLockUnknown = 0;
    static constexpr int kPinLockOn = 10;
    static constexpr int kPinLockOff = 20;
    // The PIN-lock query's attempts and the pause between them.
    static constexpr int kPinLockAttempts = 3;
    static constexpr platform::Duration kPinLockRetryPause{500};

    // `becameReady` runs each time the SIM turns ready, before the state says so.
    SimProcedures(const CommandChannel& channel, std::function<void()> becameReady, QObject* parent = nullptr);

    int pinStatus() const { return pinStatus_; }
    int pinEnabledStatus() const { return pinEnabledStatus_; }
    bool isPinReady() const { return isPinReady_; }
    bool isPinEnabled() const { return isPinEnabled_; }

    void updatePinStatus();
    // Up to kPinLockAttempts queries kPinLockRetryPause apart; `done` (if
    // any) gets whether one of them answered.
    void updatePinEnabledStatus(std::function<void(bool)> done = {});
    // A lock query still waiting for its next try gives up (done(false)).
    void stopPendingSteps() { ++pinLockGeneration_; }

    // Each answers the PIN state for the dialogs: kPinStatusSimPin for a
    // wrong PIN, kPinStatusSimPuk when the PUK is wanted, or the state the
    // SIM reads after the command.
    int sendPin(const QString& pin);
    int sendPuk(const QString& puk, const QString& newPin);
    int sendEnablePinCode(const QString& pin);
    int sendDisablePinCode(const QString& pin);
    int sendChangeOldPinCommand(const QString& oldPin, const QString& newPin);

  signals:
    void pinStatusChanged();
    void pinEnabledStatusChanged();
    void isPinReadyChanged();
    void isPinEnabledChanged();

  private:
    void setPinStatus(int status);
    void pinLockStep(int attempt, std::function<void(bool)> done);
    // Runs a PIN-changing command and refreshes the state; the command's
    // answer when it failed (empty when it could not run), none when it worked.
    std::optional<QString> runPinCommand(const std::shared_ptr<KVATCommand>& command, bool refreshLock);

    const CommandChannel& channel_;
    std::function<void()> becameReady_;
    int pinStatus_ = kPinStatusUnknown;
    int pinEnabledStatus_ = kPinLockUnknown;
    bool isPinReady_ = false;
    bool isPinEnabled_ = false;
    // Scheduled steps of an earlier lock query end when a new one starts.
    int pinLockGeneration_ = 0;
};

}  // namespace pn
