#pragma once
// Names the WWAN controller posts: the SIM is ready (sender: the modem) and
// the radio is being turned on (sender: the controller).

#include <QString>

inline const QString kPNPinReady = QStringLiteral("PNPinReady");
inline const QString kTurningOnDevice = QStringLiteral("TurningOnDevice");
