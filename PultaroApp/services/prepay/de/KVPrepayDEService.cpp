/*
 * Keeps a dock service in step with the SIM: it starts hidden, a PIN notice for a prepaid SIM puts
 * it on the dock, and any other PIN notice or the loss of the modem takes it off.
 */
#include "PultaroApp/services/prepay/de/KVPrepayDEService.h"

namespace pn::prepay {

KVPrepayDEService::KVPrepayDEService(Services services, bool installedByDefault)
    : KVServiceBase(services.context, kPrepayServiceID, installedByDefault), services_(std::move(services)) {
    setName(localized(QStringLiteral("service.prepay.name.de")));
    setImage({QStringLiteral("prepay")});
    setOnDock(false);
}

// The view is made without a parent, so it is deleted here; the QPointer is null if something else
// destroyed it first.
KVPrepayDEService::~KVPrepayDEService() { delete preferences_.data(); }

void KVPrepayDEService::run() {
    if (services_.showWindow) services_.showWindow();
}

QObject* KVPrepayDEService::preferencesController() {
    if (!preferences_ && services_.makePreferencesView) preferences_ = services_.makePreferencesView();
    return preferences_;
}

void KVPrepayDEService::devicePinReady(std::optional<bool> prepaid) { setOnDock(prepaid.value_or(false)); }

// A newly arrived modem changes nothing here: its SIM counts only once devicePinReady reports on
// it.
void KVPrepayDEService::wwanDeviceChanged(bool hasModem) {
    if (!hasModem) setOnDock(false);
}

void KVPrepayDEService::setOnDock(bool onDock) {
    setUserInstallable(onDock);
    setInstalled(onDock);
}

}  // namespace pn::prepay
