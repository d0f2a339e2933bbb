#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"

#include "logcore/LCLogsDirectory.h"

namespace pn {

// One computation of the folder, shared with the logs (which live in its "Logs").
QString applicationSupportFolder() { return QString::fromStdString(logcore::defaultSupportDirectory()); }

}  // namespace pn
