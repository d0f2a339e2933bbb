#pragma once
// The General pane's decisions that depend on nothing but their arguments.

#include <QList>
#include <QString>
#include <optional>

namespace pn::general {

// Tags of the radio technology pop-up's items: 3 to 6 for modes 1 to 4, 70
// and 71 for the LTE modes, 10 for automatic or unknown.
inline constexpr int kTagTechnologyAutomatic = 10;
inline constexpr int kTagLteOnly = 70;
inline constexpr int kTagLtePreferred = 71;
// The items every modem has, in order; the LTE items go in front of them.
inline const QList<int> kBaseTechnologyTags{3, 4, 5, 6, kTagTechnologyAutomatic};

// Cells of the carrier selection.
inline constexpr int kCarrierAutomaticCell = 21;
inline constexpr int kCarrierManualCell = 22;

// What the technology controls show for a mode the modem reports.
struct TechnologyControls {
    std::optional<int> cell;  // 0 automatic, 1 manual; none: left as it is
    bool popUpEnabled = false;
    int popUpTag = kTagTechnologyAutomatic;
    friend bool operator==(const TechnologyControls&, const TechnologyControls&) = default;
};
TechnologyControls technologyControlsForMode(int mode);

// The mode an item of the pop-up asks for; none for the automatic item.
std::optional<int> technologyModeForTag(int tag);
// The strings key of an item's title.
QString technologyTitleKey(int tag);
// The items for a modem with or without the LTE modes.
QList<int> technologyTags(bool lte);
// An item title in the "gb" wording: without "UMTS/" and "/2.5G".
QString shortenedTechnologyTitle(QString title);

// A first-run value is written when its marker is absent or reads "No".
bool needsFirstRunValue(const std::optional<QString>& marker);

// The application's name in labels: cut before its region word.
QString appNameForLabels(const QString& appName);

// The operator's web domain shown on the link button: the host of its support
// page's address; the address as written when it has none.
QString webDomainOf(const QString& supportUrl);
// The address the link button opens: its title when it begins with "http",
// else the title behind the support page's scheme (https stays https; http
// when the support address names neither).
QString linkButtonAddress(const QString& title, const QString& supportUrl);

}  // namespace pn::general
