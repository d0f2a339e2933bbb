#pragma once
// What the dock shows for its connection state, as plain functions: the
// connect button's tooltip, the status line with its tooltip, the progress
// display and the candidate connection line. The controller gathers the
// facts from its network source and draws what these answer.

#include <QString>
#include <functional>

#include "PultaroApp/shell/dock/DockConnection.h"
#include "platform/scheduler/Scheduler.h"

namespace pn::dock {

using Localize = std::function<QString(const QString&)>;

// The connection as the dock reads it at one moment.
struct DockConnectionFacts {
    DockConnection connection = DockConnection::Idle;
    bool linked = false;            // the followed device's link is up (also while an attempt runs)
    bool monitoredIsModem = false;  // the followed device is the modem
    bool modemLinked = false;       // the modem's link is up, followed or not
    QString technology;             // the followed device's technology, empty without one
    QString profile;                // the current profile's name
    QString techLabel;              // the modem's technology label, empty without one
    int signalLevel = -1;           // the modem's signal level, -1 without a modem
    double speed = 0;               // kbit/s now
};

// The zone's ways of showing it.
struct DockZoneStyle {
    bool gb = false;
    bool daxFamily = false;
    bool capitalizesConnected = false;   // "Connected" with capitals
    bool capitalizesConnecting = false;  // the line says "Connecting" during an attempt
};

// "Signal: good (HSDPA)": the signal word for the level with the technology.
QString signalText(int level, const QString& techLabel, const Localize& localize);

QString connectButtonTooltip(const DockConnectionFacts& facts, const DockZoneStyle& zone,
                             const Localize& localize);
QString statusTooltip(const DockConnectionFacts& facts, const DockZoneStyle& zone, const Localize& localize);

enum class StatusColour { Disconnected, Connected, Busy };

struct StatusLine {
    QString text;
    StatusColour colour;
    QString image;
    bool shown;          // the dax family hides the line while a link goes down
    bool speedOwnsText;  // the modem's link is up: the speed refresh writes the text
};
StatusLine statusLine(const DockConnectionFacts& facts, const DockZoneStyle& zone, const Localize& localize);

// The progress display during an attempt or while a link goes down.
struct ConnectionProgress {
    bool busy = false;
    QString textKey;                // the strings key of its text
    platform::Duration interval{};  // between its steps
};
ConnectionProgress connectionProgress(DockConnection connection);

// The candidate connection line shows the profile while the modem's link is
// up or under way, and once more after an attempt ends without a link; else
// the hint. `remembered` carries the modem's last state from one call to the next.
struct CandidateLine {
    bool showsProfile;
    DockConnection remembered;
};
CandidateLine candidateLine(bool modemLinked, DockConnection connection, DockConnection remembered);

}  // namespace pn::dock
