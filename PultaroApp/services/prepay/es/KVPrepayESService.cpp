/*
 * Shows the prepay window on a press and makes the settings view on demand, through functions that
 * may be empty.
 */
#include "PultaroApp/services/prepay/es/KVPrepayESService.h"

// The base class is initialised first, so it reads the context before the services are moved from.
KVPrepayESService::KVPrepayESService(Services services, bool installedByDefault)
    : KVServiceBase(services.context, KVPrepayESServiceID, installedByDefault), services_(std::move(services)) {
    setImage(ImageRef{QStringLiteral("prepay")});
}

KVPrepayESService::~KVPrepayESService() {
    // A view the preferences window took in is that window's to delete.
    if (preferences_ && !preferences_->parent()) delete preferences_.data();
}

void KVPrepayESService::run() {
    if (services_.showWindow) services_.showWindow();
}

QObject* KVPrepayESService::preferencesController() {
    // The QPointer turns null when another owner deletes the view, so the next request makes a new
    // one.
    if (!preferences_ && services_.makePreferencesView) preferences_ = services_.makePreferencesView();
    return preferences_.data();
}
