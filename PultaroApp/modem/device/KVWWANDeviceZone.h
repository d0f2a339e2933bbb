#pragma once

#include <QString>

// The zone's answers that change what the modem shows.
struct KVWWANDeviceZone {
    bool isTarvo = false;   // the Tarvo subzone: the operator "kyra - de" shows as "TARVO"
    bool isRoviDU = false;  // the Kyra DE zone: LTE is announced as "4G"
    bool isDE = false;      // the German zones: their own wording of the technology toast
    QString appName;        // the toasts' title
};
