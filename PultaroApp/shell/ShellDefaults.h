#pragma once
// User defaults that the application shell keeps for the rest of the
// application.

// YES while a WWAN connection is up: set when the network controller reports
// the connection, cleared when it reports the disconnection and at quit. The
// WWAN device reads it to choose its technology labels and toast texts.
inline constexpr char kKOVAIsConnected3G[] = "KOVAIsConnected3G";
