#include "PultaroApp/services/guardis/KVGuardisService.h"

#include <QVariant>

#include "logcore/LCLogMacros.h"
#include "platform/workspace/Workspace.h"

using pn::services::GuardisProduct;

QString KVGuardisService::securityApplication() { return QStringLiteral("Guardis Mac Protection.app"); }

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
    setName(pn::services::guardisRealName(
        product, pn::services::guardisProductInstalled(product, fileExists_), localizer()));
    setImage(ImageRef{product == GuardisProduct::Backup ? QStringLiteral("GuardisBackup")
                                                        : QStringLiteral("GuardisSeguridad")});
}

pn::services::Localizer KVGuardisService::localizer() const {
    return [this](const QString& key) { return localized(key); };
}

bool KVGuardisService::existService() const {
    return pn::services::guardisProductInstalled(pn::services::guardisProductNamed(name(), localizer()),
                                                 fileExists_);
}

void KVGuardisService::run() {
    const GuardisProduct product = pn::services::guardisProductNamed(name(), localizer());
    const bool installed = pn::services::guardisProductInstalled(product, fileExists_);
    if (installed && product == GuardisProduct::Security) {
        if (!requests_.workspace.launchApplication(securityApplication(), {})) {
            const QString file = pn::services::guardisInstalledFile(product);
            LC_LOG_WARN("The security product did not start; opening %s", qUtf8Printable(file));
            if (!requests_.workspace.openFile(file)) LC_LOG_ERROR("The security product could not be opened");
        }
        return;
    }
    if (installed) return;  // the backup product runs on its own
    if (!url_) {
        LC_LOG_WARN("The security suite names no download page");
        return;
    }
    auto request = std::make_shared<PNURLService>(requests_, name(), uid(), *url_, dockImage());
    request->setUseDefaultConnection(true);
    postServiceRequest(requests_.notifications, QVariant(uid()), std::move(request));
}
