#pragma once
// Names the dock posts: the launcher's "more" button moved (no sender).

#include <QString>

inline const QString NotificationMoreButtonPositionChanged = QStringLiteral("NotificationMoreButtonPositionChanged");
