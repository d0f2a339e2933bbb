#pragma once
// Names the application delegate hears from its own documents and panes: a
// profile document was opened twice, and the default connection changed.

#include <QString>

inline const QString kKVProfileAddDoubleClick = QStringLiteral("KVProfileAddDoubleClick");
inline const QString kDefaultConnectionChanged = QStringLiteral("defaultConnectionChanged");
