#pragma once
// A modem of the Corvent family: technology preference with "$NWRAT",
// technology decoding with KVDecodeCorventTechCommand; it can read the SIM's
// zone. The modem knows only "only" modes: a "first" mode is set as the
// matching "only" mode, and when the modem is still not attached 20 s later
// the selection goes back to automatic. Its legacy-data port is kept apart:
// its network interface is also the device's.
//
// On a serial data port it connects over PPP as any modem. On an Ethernet
// data port the modem opens an IP context itself: after the helper tool has
// written the interface's service, the context is defined, the maker's
// connect command sent, and the call's status read, then read again every
// kStatusCheckPause until the data port's interface is up (at most
// kStatusChecks reads). The commands are the NDIS library's own for the
// family; they run on the control port's worker, one after the other, and
// each answer is judged on the main thread, which never waits for the
// modem. The attempt is the dial-up attempt every road runs, over the IP
// context's link. The link follows the interface, read every kLinkCheckInterval.

#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/dialup/IpContextDialupLink.h"

class KVCorventWWANDevice : public KVWWANDevice {
    Q_OBJECT

  public:
    // How long a "first" mode may leave the modem unattached.
    static constexpr platform::Duration kAutomaticFallbackDelay{20000};
    static constexpr int kStatusChecks = 5;
    static constexpr platform::Duration kStatusCheckPause{2000};
    static constexpr platform::Duration kLinkCheckInterval = kInterfaceLinkCheckInterval;
    // The IP-context commands wait this long (seconds) for their answer.
    static constexpr int kIpContextCommandTimeout = 10;

    KVCorventWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                        KVWWANDeviceServices services);
    ~KVCorventWWANDevice() override;

    // Cancels any pending fallback first; codes 2 and 4 schedule a new one on success.
    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    // A mode the family does not know leaves the recorded code and answers 0.
    int updateTechSelectionMode() override;
    bool isMultiZoneCapable() const override { return true; }
    KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const override;

    // Over PPP on a serial data port; else the IP context: 1 when the attempt
    // started (its outcome follows through the delegate, never before this
    // returns), -1 when it failed at once (not registered, the profile's
    // texts don't fit the command, the service not written, an attempt
    // already running).
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override;
    // The IP context: true when its disconnect command is queued or there is
    // no call to end, false without an open control port; the link follows
    // the interface as it goes down. Over PPP the base's.
    bool disconnect() override;
    // An IP-context attempt ends at once with its failure callback; what it
    // opened on the modem is ended after it.
    void disconnectStop() override;
    // `done` gets the disconnect command's success once the modem answered.
    void disconnectAndTurnOff(std::function<void(bool)> done) override;
    void updateLinkStatus() override;
    bool isIpContextConnecting() const { return !usesPPPD() && isConnectionAttemptRunning(); }

    bool containsInterfaceNamed(const QString& interfaceName) const override;
    const std::shared_ptr<KVDevicePort>& legacyPort() const { return legacyPort_; }
    bool isAutomaticFallbackPending() const { return automaticFallback_ != 0; }

  protected:
    void addPort(std::shared_ptr<KVDevicePort> port, const QString& role) override;
    void removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) override;
    // The link reads the interface again as an attempt ends.
    void dialupAttemptEnded(bool succeeded) override;

  private:
    void cancelAutomaticFallback();
    // Queues the line; `answered` gets its answer when it ended with OK (none
    // otherwise), on the main thread.
    void sendIpContextCommand(const std::string& line, const std::string& secret,
                              pn::IpContextDialupLink::Answered answered);
    // Queues the context's end; `ended`, if any, gets whether the modem took
    // it (a closed port leaves nothing to end).
    void endIpContext(std::function<void(bool)> ended);

    std::shared_ptr<KVDevicePort> legacyPort_;
    platform::TimerId automaticFallback_ = 0;
    pn::IpContextDialupLink ipContext_;
};
