/*
 * Shows the prepay window on a press, and makes the settings view at the first request for it,
 * then hands out the same one while it lives.
 */
#include "PultaroApp/services/prepay/cz/KVPrepayCZService.h"

// The base is built before the members, so services.context is read before services is moved from.
KVPrepayCZService::KVPrepayCZService(Services services, bool installedByDefault)
    : KVServiceBase(services.context, KVPrepayCZServiceID, installedByDefault), services_(std::move(services)) {
    setImage(ImageRef{QStringLiteral("prepay")});
}

KVPrepayCZService::~KVPrepayCZService() {
    // A view the preferences window took in is that window's to delete.
    if (preferences_ && !preferences_->parent()) delete preferences_.data();
}

void KVPrepayCZService::run() {
    if (services_.showWindow) services_.showWindow();
}

QObject* KVPrepayCZService::preferencesController() {
    if (!preferences_ && services_.makePreferencesView) preferences_ = services_.makePreferencesView();
    return preferences_.data();
}
