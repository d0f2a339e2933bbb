/*
 * Opens the operator's self-care address through a launch request, or presents an error when the
 * connection or the address does not allow it. run() asks for the access point name anew at each
 * press, checks it with isValidAPN() and posts the request to the launch requests' notifications.
 * The address must have been given through setSelfCareUrlString() before; until then a press ends
 * in the error.
 */
#include "PultaroApp/services/prepay/cz/KVSelfcareCZService.h"

#include <array>

#include "PultaroApp/services/PNURLService.h"
#include "logcore/LCLogMacros.h"

// The prefix is tried first, then whole names: "internet.open" passes by its prefix and
// "gointernet.s" by the list, while "gointernet.x" and "Internet" fail.
bool KVSelfcareCZService::isValidAPN(const std::optional<QString>& apn) {
    if (!apn) return false;
    if (apn->startsWith(QLatin1String("internet."))) return true;
    static const std::array<QLatin1String, 7> exact{
        QLatin1String("internet"),          QLatin1String("gointernet"), QLatin1String("gointernet.open"),
        QLatin1String("gointernet.s"),      QLatin1String("gointernet.open.s"), QLatin1String("wap"),
        QLatin1String("gowap")};
    for (const QLatin1String& name : exact) {
        if (*apn == name) return true;
    }
    return false;
}

KVSelfcareCZService::KVSelfcareCZService(Services services, bool installedByDefault)
    : KVServiceBase(services.context, KVSelfcareCZServiceID, installedByDefault), services_(std::move(services)) {
    setImage(ImageRef{QStringLiteral("selfcare")});
}

KVSelfcareCZService::~KVSelfcareCZService() {
    // A view the preferences window took in is that window's to delete.
    if (preferences_ && !preferences_->parent()) delete preferences_.data();
}

void KVSelfcareCZService::run() {
    const QString apn = services_.connectedAPN ? services_.connectedAPN() : QString();
    // A blank address counts as none. The trimming is for this test only: the request gets the
    // address as it was set.
    const bool hasAddress = selfCareUrl_ && !selfCareUrl_->trimmed().isEmpty();
    if (!apn.isEmpty() && isValidAPN(apn) && hasAddress) {
        auto request = std::make_shared<PNURLService>(services_.launchRequests, name(), uid(), *selfCareUrl_,
                                                      dockImage());
        request->setUseDefaultConnection(true);
        postServiceRequest(services_.launchRequests.notifications, QVariant(uid()), std::move(request));
        return;
    }
    LC_LOG_INFO("Self-care: not connected through an operator access point (or no address)");
    Error error{Error::kKOVAErrorDomain, kErrorNoOperatorConnection, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey, localized(QStringLiteral("zodazo.selfcare.window.error.connection.title")));
    error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                          localized(QStringLiteral("zodazo.selfcare.window.error.connection.text")));
    if (services_.presentError) services_.presentError(error);
}

QObject* KVSelfcareCZService::preferencesController() {
    // The QPointer turns null when the view is deleted elsewhere, and the next call then makes a
    // new one.
    if (!preferences_ && services_.makePreferencesView) preferences_ = services_.makePreferencesView();
    return preferences_.data();
}
