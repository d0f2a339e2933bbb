#pragma once
// The WWAN profiles view's decisions, apart from its widgets: whether the
// selected profile may be deleted, the text above the list, whether the
// connection log's box is ticked and how the log's path is shown.

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace pn::profiles {

// What decides whether the selected profile may be deleted.
struct RemovalFacts {
    bool hasSelection = false;
    bool isUserDefined = false;
    QString selectedName;
    bool connecting = false;
    QString connectingTechnology;  // "WWAN", "WI-FI", "LAN"
    bool disconnecting = false;
    bool wwanHasActiveLink = false;
    QString actualProfileName;  // the profile of the connection in use or being made
};

// Operator profiles never; a user profile unless it is the one in use
// while the modem connects, disconnects or has its link up.
bool canRemoveSelectedConnection(const RemovalFacts& facts);

// The introduction above the list: for a German desktop the German text
// naming the application (up to "Latam"); in the "gb" subzone its own text;
// otherwise the view's usual one. `firstLanguage` is the user's first
// preferred language ("de", "de-AT", "es_MX").
QString profilesPrologue(const QString& firstLanguage, const QString& subzone, const QString& appName,
                         const std::function<QString(const QString&)>& localize);

// The connection log's box by the user default "ActivateConnectionLog" as
// the box writes it: ticked for the text "YES", unticked for any other text;
// unset, the region's log sending decides. (The log itself stops only at "NO".)
bool isConnectionLogBoxTicked(const std::optional<std::string>& stored, bool regionalSwitch);

// The log's path as its label shows it: whole below 75 characters, else
// its two ends (about 71 characters) with "..." in place of the middle.
QString logPathLabelText(const QString& path);

}  // namespace pn::profiles
