#pragma once
// Makes the Spanish pay-and-go "prepay" service over the window the
// application made at launch: what the application's service factory calls.

#include <memory>

#include "PultaroApp/services/KVServiceBase.h"

class KVService;
class PrepayESControlling;

namespace pn {

// `window` outlives the service.
std::shared_ptr<KVService> makePrepayESService(const ServiceContext& context, PrepayESControlling& window,
                                               bool installedByDefault);

}  // namespace pn
