#pragma once
// The dock's "prepay" service of the German builds, for both members of the
// family (the zone-de and the Tarvo top-up windows differ; the service does
// not). It shows only while a modem is present whose SIM, once its PIN was
// accepted, is prepaid; a press shows the top-up window.
//
// The window and the settings view are the interface's; this side sees them
// through the functions it is given. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/services/KVServiceBase.h"

namespace pn::prepay {

inline const QString kPrepayServiceID = QStringLiteral("prepay");

class KVPrepayDEService final : public KVServiceBase {
  public:
    struct Services {
        ServiceContext context;
        // Shows the top-up window.
        std::function<void()> showWindow;
        // The top-up window's logic, which the regional manager brings forward.
        PrepayWindowControlling* window = nullptr;
        // Makes the settings view, with no parent.
        std::function<QObject*()> makePreferencesView;
    };

    // Off the dock, and not the user's to put there, until a prepaid SIM is ready.
    KVPrepayDEService(Services services, bool installedByDefault);
    ~KVPrepayDEService() override;

    void run() override;
    PrepayWindowControlling* windowController() override { return services_.window; }
    QObject* preferencesController() override;

    // A modem's PIN was accepted: whether its SIM is prepaid; none when the
    // notice came without a modem.
    void devicePinReady(std::optional<bool> prepaid);
    // The network controller's modem changed; without one the service goes.
    void wwanDeviceChanged(bool hasModem);

  private:
    void setOnDock(bool onDock);

    Services services_;
    QPointer<QObject> preferences_;
};

}  // namespace pn::prepay
