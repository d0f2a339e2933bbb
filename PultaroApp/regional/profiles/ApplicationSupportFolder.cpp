#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"

#include "logcore/LCLogsDirectory.h"

// One computation of the folder, shared with the logs (which live in its "Logs").
QString applicationSupportFolder() { return QString::fromStdString(lcDefaultSupportDirectory()); }
