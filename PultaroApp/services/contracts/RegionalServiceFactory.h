#pragma once
// The factory of the service classes, which the services side implements with
// the controllers each class needs. The regional manager decides which class
// to make and from which regional values; the factory only builds.

#include <QString>
#include <memory>
#include <optional>

#include "PultaroApp/regional/ServiceSettings.h"
#include "PultaroApp/regional/XmlElementView.h"
#include "PultaroApp/services/contracts/KVService.h"

class PrepayESControlling;

class RegionalServiceFactory {
  public:
    virtual ~RegionalServiceFactory() = default;
    // Each answers the new service, or nullptr when it cannot be made.
    virtual std::shared_ptr<KVService> urlLauncherFromXmlElement(const XmlElementView& element,
                                                                     bool installedByDefault) = 0;
    virtual std::shared_ptr<KVService> smsDirectService(const SmsServiceSettings& settings) = 0;
    virtual std::shared_ptr<KVService> mobilityPlanService(bool installedByDefault,
                                                               const QString& title) = 0;
    virtual std::shared_ptr<KVService> customizableUrlLauncherService(
        const CustomizableUrlLauncherSettings& settings) = 0;
    virtual std::shared_ptr<KVService> favoritesService(bool installedByDefault) = 0;
    virtual std::shared_ptr<KVService> prepayCZService(bool installedByDefault) = 0;
    virtual std::shared_ptr<KVService> prepayDEService(bool installedByDefault,
                                                           const std::optional<QString>& topUpUrl) = 0;
    virtual std::shared_ptr<KVService> prepayTarvoService(bool installedByDefault,
                                                              const std::optional<QString>& topUpUrl) = 0;
    virtual std::shared_ptr<KVService> selfcareCZService(bool installedByDefault,
                                                             const std::optional<QString>& selfCareUrl) = 0;
    // The Spanish pay-and-go service over the window the dock's item opens
    // (`window` outlives the service).
    virtual std::shared_ptr<KVService> prepayESService(bool installedByDefault, PrepayESControlling& window) = 0;
    virtual std::shared_ptr<KVService> guardisGlobalService(const QString& id,
                                                                bool installedByDefault) = 0;
    // One entry of the security suite's menu; `nameKey` is a strings-table key.
    virtual std::shared_ptr<KVService> guardisService(const QString& nameKey,
                                                          const std::optional<QString>& url) = 0;
};
