/*
 * Turns a press on a product's entry into a program start, a download request or nothing. The
 * constructor picks the shown name from the product's file once. After that the name is the only
 * record of which product this is: run() and existService() work back from it, then ask the file
 * test again. An install made after creation therefore changes what a press does, but not the name
 * shown.
 */
#include "PultaroApp/services/guardis/KVGuardisService.h"

#include <QVariant>

#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

using pn::services::GuardisProduct;

namespace {

const QString kStartFailedKey = QStringLiteral("service.guardis.error.start");

}  // namespace

KVGuardisService::KVGuardisService(ServiceContext context, LaunchRequestContext& requests,
                                   const QString& nameKey, std::optional<QString> url,
                                   pn::services::FileTest fileExists,
                                   pn::services::SettingsViewOnce::Maker makePlainView)
    : KVServiceBase(std::move(context), nameKey, false),
      requests_(requests),
      url_(std::move(url)),
      fileExists_(std::move(fileExists)),
      plainView_(std::move(makePlainView)) {
    const GuardisProduct product = pn::services::guardisProductForKey(nameKey);
    // Both the file test and the localizer are used here, so this has to stay in the body, after
    // the members have been set.
    setName(pn::services::guardisRealName(
        product, pn::services::guardisProductInstalled(product, fileExists_), localizer()));
    setImage(ImageRef{product == GuardisProduct::Backup ? QStringLiteral("GuardisBackup")
                                                        : QStringLiteral("GuardisSeguridad")});
}

pn::services::Localizer KVGuardisService::localizer() const {
    // The function holds `this` and must not outlive the service; here it is only passed on as a
    // temporary.
    return [this](const QString& key) { return localized(key); };
}

bool KVGuardisService::existService() const {
    // The plain and the download name lead to the same product, so a name chosen before an install
    // still finds the right file.
    return pn::services::guardisProductInstalled(pn::services::guardisProductNamed(name(), localizer()),
                                                 fileExists_);
}

void KVGuardisService::run() {
    const GuardisProduct product = pn::services::guardisProductNamed(name(), localizer());
    const bool installed = pn::services::guardisProductInstalled(product, fileExists_);
    if (installed && product == GuardisProduct::Security) {
        // The installed file is the program itself: there is nothing else to
        // open when it does not start.
        const QString program = pn::services::guardisInstalledFile(product);
        if (!requests_.workspace.launchApplication(program, {})) {
            LC_LOG_ERROR("The security product %s did not start", qUtf8Printable(program));
            // The callback is optional; the log line above is written either way.
            if (requests_.reportFailure) requests_.reportFailure(localized(kStartFailedKey));
        }
        return;
    }
    if (installed) return;  // the backup product runs on its own
    if (!url_) {
        LC_LOG_WARN("The security suite names no download page");
        return;
    }
    // The default connection has to be set before the last line, which moves the request away and
    // leaves nothing here to change.
    auto request = std::make_shared<PNURLService>(requests_, name(), uid(), *url_, dockImage());
    request->setUseDefaultConnection(true);
    postServiceRequest(requests_.notifications, QVariant(uid()), std::move(request));
}
