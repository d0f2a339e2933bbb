/*
 * Connects the dock's Wi-Fi entry to interface functions it is handed: a press calls one to show
 * the window, and the first request for settings calls another to make the view.
 */
#include "PultaroApp/services/mobilityplan/PNMobilityPlanService.h"

QString PNMobilityPlanService::preferencesViewName(const QString& subzone) {
    return subzone.toLower() == QLatin1String("es") ? QStringLiteral("WifiEsPreferences")
                                                    : QStringLiteral("WifiPreferences");
}

// The context is copied for the base before `services` is moved from, as bases are initialised
// ahead of members.
PNMobilityPlanService::PNMobilityPlanService(Services services, bool installedByDefault, QString title)
    : KVServiceBase(services.context, PNMobilityPlanServiceID, installedByDefault),
      services_(std::move(services)),
      title_(std::move(title)) {
    setImage(ImageRef{QStringLiteral("wifi-normal")});
}

PNMobilityPlanService::~PNMobilityPlanService() {
    // A view the preferences window took in is that window's to delete.
    if (preferences_ && !preferences_->parent()) delete preferences_.data();
}

void PNMobilityPlanService::run() {
    if (services_.showWindow) services_.showWindow();
}

QObject* PNMobilityPlanService::preferencesController() {
    // The QPointer turns null when a window deletes the view, so the next request makes a new one.
    if (!preferences_ && services_.makePreferencesView)
        preferences_ = services_.makePreferencesView(preferencesViewName(services_.subzone));
    return preferences_.data();
}
