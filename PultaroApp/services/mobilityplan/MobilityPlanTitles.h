#pragma once
// The titles of the mobility plan's three windows, made from the plan
// window's title: the progress panel says the password is being asked for,
// the answer window that the message is being sent. Only a title that names
// the operator's Wi-Fi zones takes these endings; any other is used as it is
// for all three.

#include <QString>

namespace pn {

inline const QString kMobilityPlanZonesTitleEnding = QStringLiteral(" - Zonas WiFi de Ostrada");
inline const QString kMobilityPlanRequestingEnding = QStringLiteral(" - Requesting Password");
inline const QString kMobilityPlanSendingEnding = QStringLiteral(" - Sendind Message");

struct MobilityPlanTitles {
    QString window;
    QString progressPanel;
    QString responseWindow;
    friend bool operator==(const MobilityPlanTitles&, const MobilityPlanTitles&) = default;
};

MobilityPlanTitles mobilityPlanTitles(const QString& title);

}  // namespace pn
