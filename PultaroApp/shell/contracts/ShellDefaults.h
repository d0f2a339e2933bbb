#pragma once
// User defaults that the application shell keeps for itself and for the rest
// of the application.

// YES while a WWAN connection is up: set when the network controller reports
// the connection, cleared when it reports the disconnection and at quit. The
// WWAN device reads it to choose its technology labels and toast texts.
inline constexpr char kKOVAIsConnected3G[] = "KOVAIsConnected3G";
// YES while a data connection made by the application is up.
inline constexpr char kKOVAIsConnected[] = "KOVAIsConnected";

// Remembered answers of the service road's questions (forgotten at each start).
inline constexpr char kPNChangeActiveConnectionDontAskKey[] = "PNChangeActiveConnectionDontAskKey";
inline constexpr char kPNDirectConnectDontAskKey[] = "PNDirectConnectDontAskKey";
inline constexpr char kPNConnectToServiceDontAskKey[] = "PNConnectToServiceDontAskKey";
// YES: warn before connecting while the modem is roaming, on every road that
// connects (the direct connection, the services, the available networks).
// Seeded at launch from the operator's "show-roaming-warning" policy unless
// the user has made a choice; a ticked don't-ask box clears it.
inline constexpr char kPNWarnBeforeRoaming[] = "PNWarnBeforeRoaming";

inline constexpr char kLauncherIsCollapsed[] = "LauncherIsCollapsed";
inline constexpr char kConnectAtLaunch[] = "connectAtLaunch";
inline constexpr char kAutoReconect[] = "autoReconect";
inline constexpr char kSkipFirstTimeMessage[] = "skipFirstTimeMessage";
inline constexpr char kConnectAfterLaunching[] = "connectAfterLaunching";
