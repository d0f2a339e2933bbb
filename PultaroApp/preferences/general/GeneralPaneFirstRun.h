#pragma once
// The first-run values of the General pane's start-up options. The pane's
// set-up writes them, and so does every launch: the connect at the first
// registration, the reconnection after a drop and the news fetch at a
// connect read them whether or not the preferences window is ever opened.

namespace platform {
class Defaults;
}

namespace pn::general {

// The user defaults behind the pane's news, connect-at-launch and reconnect boxes.
inline constexpr char kCheckForNewsKey[] = "checkForNews";
inline constexpr char kConnectAtLaunchKey[] = "connectAtLaunch";
inline constexpr char kAutoReconnectKey[] = "autoReconect";

// The zone's values for a user who has not chosen yet.
struct FirstRunValues {
    bool checkForNews = false;     // the regional manager's default for the news check
    bool connectAtLaunch = false;  // policy "connect-startup"
    bool reconnect = false;        // policy "reconnect"
};

// Writes each value whose marker asks for it, then its marker "Yes": the
// news check while its marker is absent, connect at launch and reconnect
// while theirs is absent or "No" (so a "No" set by hand brings the zone's
// value back at the next start).
void writeFirstRunValues(platform::Defaults& defaults, const FirstRunValues& values);

}  // namespace pn::general
