#pragma once
// The Halden modem whose data connection is set up by the NDIS dialling
// library (libndis.so, loaded at run time from the private libraries) instead of
// PPP: its data port is a network interface of the system. Everything else
// (control port, SIM, registration, signal, the family's technology
// commands) is the Halden modem's own.
//
// A connection: the request is prepared and the helper tool writes the
// service for the interface, as for a PPP modem; then, after
// kServiceSettlePause, the device's dial-up attempt runs over the library's
// link (NdisDialupLink). The outcome reaches the delegate on the main
// thread. The link follows the data port's interface (up and running), read
// every kLinkCheckInterval.

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/modem/families/KVHaldenWWANDevice.h"
#include "PultaroApp/modem/ndis/NdisDialupLink.h"
#include "PultaroApp/modem/ndis/NdisEntryPoints.h"
#include "platform/ndis/NdisInterface.h"

class KVHaldenNDISDevice : public KVHaldenWWANDevice {
    Q_OBJECT

  public:
    static constexpr int kConnStatePolls = pn::NdisDialupLink::kConnStatePolls;
    static constexpr platform::Duration kConnStatePollPause = pn::NdisDialupLink::kConnStatePollPause;
    // After the helper tool has written the service, before dialling.
    static constexpr platform::Duration kServiceSettlePause{1000};
    static constexpr platform::Duration kLinkCheckInterval = kInterfaceLinkCheckInterval;
    static inline const char* const kLibraryName = "libndis.so";
    // The product whose modem also takes technology-selection modes 5 and 6.
    static constexpr qint64 kProductWithExtendedModes = 5386;

    // Writes the modem's service for the prepared request through the
    // privileged helper tool; true when it was written. `typedPassword` is
    // the password the user typed for this attempt, if any.
    using ServiceConfigurator =
        std::function<bool(const QVariantMap& request, const std::optional<QString>& typedPassword)>;

    KVHaldenNDISDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                       KVWWANDeviceServices services);
    // Ends a connection attempt's library call, then "NdisClose".
    ~KVHaldenNDISDevice() override;

    // The library's path: the installation's libndis.so unless set (tests);
    // run from the build tree, the build's own.
    static QString libraryPath();
    static void setLibraryPath(const QString& path);
    // The helper-tool step; the application's installed tool unless set.
    void setServiceConfigurator(ServiceConfigurator configurator) { configurator_ = std::move(configurator); }

    // Loads the library and binds its seven entry points; false (logged) at
    // the first that can't be bound, or when the library can't be loaded.
    bool configureNDIS();
    bool isLibraryLoaded() const { return entries_ != nullptr; }

    void updateLinkStatus() override;

    // 1 when the attempt started (the outcome follows through the delegate),
    // -1 when it failed at once: not registered, no password given for a
    // profile that asks for one, no data interface, texts that don't fit the
    // dial record, the service not written, or an attempt already running.
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override;
    // When a call of this process's library is up (or one an earlier run
    // left, taken up as the modem arrived): hangs it up and closes the
    // library; true. While an attempt runs, it ends as with disconnectStop();
    // true. False (nothing called) otherwise.
    bool disconnect() override;
    // Cancels: an attempt under way ends now with its failure callback, its
    // next step is dropped and a library session it opened is hung up and
    // closed (on the connect worker, after any call still running there);
    // without an attempt, as disconnect().
    void disconnectStop() override;
    // A connection attempt is under way (its outcome not yet reported).
    bool isConnecting() const { return isConnectionAttemptRunning(); }
    // A library call is queued or runs on the connect worker (its result
    // then goes to the main thread through the scheduler).
    bool isLibraryCallPending() const { return link_.isLibraryCallPending(); }

    // The dial record for a prepared request; none when a text is longer than
    // 127 characters or not ASCII, or the stored password does not decode.
    static std::optional<tagNDISDIALPARAMS> ndisParamsFromProfile(const QVariantMap& request,
                                                                  const std::optional<QString>& typedPassword);

    bool supportsNetworkTechnologySelectionMode(int mode) const override;
    bool isNDIS() const override { return true; }

  protected:
    // A data port joins only once the library is loaded.
    void addPort(std::shared_ptr<KVDevicePort> port, const QString& role) override;
    // The modem goes away: an attempt under way fails now.
    void removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) override;
    // The link reads the interface again as an attempt ends.
    void dialupAttemptEnded(bool succeeded) override;

  private:
    // The helper-tool step shared with the PPP connection, through the configurator.
    bool configureService(const QVariantMap& request, const std::optional<QString>& typedPassword);
    void hangUp(bool logIt);
    // Hangs up the library's call and closes its session; false when there
    // was no call to end.
    bool endLibraryCall();

    std::shared_ptr<const NdisEntryPoints> entries_;
    void* dylibHandler_ = nullptr;
    ServiceConfigurator configurator_;
    pn::NdisDialupLink link_;
    // The data port's link was up as the modem arrived, before any attempt
    // of this process: its call is the library's of an earlier run.
    bool linkFromEarlierRun_ = false;
    // An attempt of this process connected, and its call was not hung up yet.
    bool libraryCallUp_ = false;
};
