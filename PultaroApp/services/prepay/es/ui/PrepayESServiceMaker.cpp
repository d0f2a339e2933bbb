/*
 * Assembles the prepay service from the context and two callbacks, one that shows the given window
 * and one that makes a new settings view on each call.
 */
#include "PultaroApp/services/prepay/es/ui/PrepayESServiceMaker.h"

#include "PultaroApp/services/prepay/es/KVPrepayESService.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESPreferencesController.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"

namespace pn {

std::shared_ptr<KVService> makePrepayESService(const ServiceContext& context, PrepayESControlling& window,
                                               bool installedByDefault) {
    // The window is captured by reference, but `localize` by copy, so the second callback does not
    // depend on `context` staying alive. The view is made without a parent.
    KVPrepayESService::Services services{
        context, [&window] { window.showPrepayServiceWindow(); },
        [localize = context.localize]() -> QObject* { return new KVPrepayESPreferencesController(localize); }};
    return std::make_shared<KVPrepayESService>(std::move(services), installedByDefault);
}

}  // namespace pn
