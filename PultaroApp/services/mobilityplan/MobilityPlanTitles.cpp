/*
 * Derives three window titles from one by replacing its ending in two steps, each working on the
 * previous result.
 */
#include "PultaroApp/services/mobilityplan/MobilityPlanTitles.h"

namespace pn {

MobilityPlanTitles mobilityPlanTitles(const QString& title) {
    MobilityPlanTitles titles{title, title, title};
    // "Plan - Zonas WiFi de Ostrada" gives "Plan - Requesting Password" here and "Plan - Sendind
    // Message" below; without the ending, replace changes nothing.
    titles.progressPanel.replace(kMobilityPlanZonesTitleEnding, kMobilityPlanRequestingEnding);
    titles.responseWindow = titles.progressPanel;
    titles.responseWindow.replace(kMobilityPlanRequestingEnding, kMobilityPlanSendingEnding);
    return titles;
}

}  // namespace pn
