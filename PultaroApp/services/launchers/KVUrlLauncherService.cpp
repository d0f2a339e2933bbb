/*
 * Turns an XML element into a launcher whose address is fixed at construction. The factory checks
 * the id, builds the service and applies the caption; a press then posts a new request that uses
 * the default connection.
 */
#include "PultaroApp/services/launchers/KVUrlLauncherService.h"

#include <QVariant>

#include "logcore/LCLogMacros.h"

std::shared_ptr<KVUrlLauncherService> KVUrlLauncherService::launcherFromXmlElement(
    ServiceContext context, LaunchRequestContext& requests, const XmlElementView& element,
    bool installedByDefault, pn::services::SettingsViewOnce::Maker makePlainView) {
    const QString uid = element.attribute("id").value_or(QString()).trimmed();
    // The id is trimmed first, so one made of spaces counts as missing. It is needed as the
    // service's uid and for its image name.
    if (uid.isEmpty()) {
        LC_LOG_WARN("A url-launcher service without an id is left out");
        return nullptr;
    }
    auto service = std::make_shared<KVUrlLauncherService>(
        std::move(context), requests, uid, element.textForUniqueChildNamed("url").value_or(QString()),
        installedByDefault, std::move(makePlainView));
    // A missing or empty caption leaves the name the base provides.
    if (const auto caption = element.textForUniqueChildNamed("caption"); caption && !caption->isEmpty())
        service->setName(*caption);
    return service;
}

KVUrlLauncherService::KVUrlLauncherService(ServiceContext context, LaunchRequestContext& requests,
                                           const QString& uid, QString urlString, bool installedByDefault,
                                           pn::services::SettingsViewOnce::Maker makePlainView)
    : KVServiceBase(std::move(context), uid, installedByDefault),
      requests_(requests),
      urlString_(std::move(urlString)),
      plainView_(std::move(makePlainView)) {
    // An id of "news" gives the image "news-normal".
    setImage(ImageRef{uid + QStringLiteral("-normal")});
}

void KVUrlLauncherService::run() {
    auto request = std::make_shared<PNURLService>(requests_, name(), uid(), urlString_, dockImage());
    request->setUseDefaultConnection(true);
    postServiceRequest(requests_.notifications, QVariant(uid()), std::move(request));
}
