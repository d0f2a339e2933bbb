#pragma once
// The application as a whole: the long-lived objects of the interface made
// in the start-up order, and their wiring.
//
// Start-up: the delegate's class set-up (value transformers, the tile with
// the disabled icon), the connection core (dynamic store, network state, PPP
// runner, device and network managers) and the network controller over it
// (process monitor; discovery starts), the toast centre and the alert
// panels, the profile manager, the accounting, the dock window; the
// delegate's interface-loaded step; once the regional document is read, the
// start-up options' first-run values (whether or not the preferences window
// is ever made) and the messaging (the SMS store, pipeline and unread
// count); the regional manager's launch sequence, which makes the operator
// services (the SMS service over the messaging) and the preferences panes (a
// missing or invalid regional document ends the launch with its error of
// code 100); the WWAN controller, which drives a plugged modem through its
// PIN, radio and registration; the delegate's launch-finished step (connection log, first-launch notice);
// the dock's title bar; the messaging's cycle. The modem's SIM questions wait
// for the notice and come once the event loop runs. What the dock's first
// paint does not need comes right after it: the web sign-on, the preferences
// window with the panes the regional manager chose for it (until then it only
// notes them), the update check, and what main() adds (the tray); the news
// window is made when first shown. At quit the question about unsent messages
// comes before the delegate's own steps.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {
class Defaults;
class PowerEvents;
class AppTile;
class WifiBackend;
}  // namespace platform

class PultaroApplication {
  public:
    struct Platform {
        platform::Defaults& defaults;
        platform::AppTile& tile;
        platform::PowerEvents& power;
        // The system's Wi-Fi for an interface; unset: no Wi-Fi device.
        std::function<std::shared_ptr<platform::WifiBackend>(const QString& interfaceName)> wifiBackend;
    };

    explicit PultaroApplication(Platform platform);
    ~PultaroApplication();

    // Runs the start-up; false when the launch ended (the error was shown).
    bool launch();
    // Runs `work` right after the dock window's first paint (on the next turn
    // of the event loop when that has already happened).
    void afterFirstPaint(std::function<void()> work);
    // Documents given on the command line or by another instance.
    void openDocuments(const QStringList& paths);
    // Asks the delegate; true when the application may quit now.
    bool shouldTerminate();
    void willTerminate();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
