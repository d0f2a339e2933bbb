#pragma once
// The pipeline's settings as the regional document's SMS service gives them,
// for the application and the headless tools alike.

#include <QString>

#include "PultaroApp/regional/ServiceSettings.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"

namespace pn::sms {

// Installed as the document installs the service by default; `zone` and
// `subzone` as the regional manager gives them.
PNShortMessageController::Settings pipelineSettings(const SmsServiceSettings& service, const QString& zone,
                                                    const QString& subzone);

}  // namespace pn::sms
