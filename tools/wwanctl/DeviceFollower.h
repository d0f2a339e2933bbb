#pragma once
// Drives one modem headless and reports it on standard output: opens its
// control port, prints its identity and the SIM's state, unlocks the SIM
// with the PIN when it asks for one, starts the maintenance cycle and then
// prints one line per change of registration, operator, technology, signal
// and responsiveness. With `once` it stops after the first picture of the
// network (registration known, bounded in time). SIM services asked for run
// after that first picture; then it ends, unless an operator was selected
// and following goes on. A connect follows the first picture instead.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "SimServiceRunner.h"

struct FollowOptions {
    std::optional<QString> pin;  // sent only when the SIM asks for it; never printed
    bool once = false;
    SimServiceRequests services;
    // Called once the first picture is in with the SIM ready and the modem
    // registered (then following goes on); the follower ends with 1 when the
    // SIM is not ready or the modem did not register.
    std::function<void()> firstPictureTaken;
    // What waits for that picture, for the line that says why it can't go on.
    QString firstPictureFor = QStringLiteral("connecting");
};

class DeviceFollower final : public QObject {
  public:
    // `finish` gets the exit status once following ends by itself (--once,
    // the modem removed, its port not opening).
    DeviceFollower(std::shared_ptr<KVWWANDevice> device, platform::Scheduler& scheduler,
                   FollowOptions options, std::function<void(int)> finish);
    // Stops the maintenance cycle and closes the control port.
    ~DeviceFollower() override;

    const std::shared_ptr<KVWWANDevice>& device() const { return device_; }

    void start();
    void deviceRemoved();

  private:
    void printIdentity();
    // The SIM's state line, then the PIN when it is wanted and given; false
    // when the PIN was refused.
    bool handleSim();
    void followChanges();
    // Prints what changed since the last report, once per turn of the event loop.
    void reportSoon();
    void report();
    // Polled until the first update is in and the registration known (or
    // its bounds passed); then ends (--once) or runs the SIM services.
    void checkFirstPicture();
    // With the maintenance cycle stopped and its last update finished, so
    // that no update reads the network amid the services' commands.
    void runServicesWhenIdle();
    void servicesDone(bool succeeded);
    std::optional<QString> readIccid();
    // The rssi of a fresh "AT+CSQ", or none.
    std::optional<int> readRssi();
    void end(int status);

    std::shared_ptr<KVWWANDevice> device_;
    platform::Scheduler& scheduler_;
    FollowOptions options_;
    std::function<void(int)> finish_;
    bool ended_ = false;
    bool reportQueued_ = false;
    // What was printed last, so that only changes make lines.
    std::optional<int> shownRegistration_;
    QString shownOperator_;
    std::optional<QString> shownTechnology_;
    std::optional<int> shownBars_;
    QString shownImsi_;
    bool signalChanged_ = false;
    bool technologyChanged_ = false;
    bool registrationKnown_ = false;
    QTimer firstPictureTimer_;
    int firstPictureTicks_ = 0;
    int idleTicks_ = 0;
    std::unique_ptr<SimServiceRunner> services_;
};
