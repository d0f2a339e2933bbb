#pragma once
// What the regional manager needs of the operator services: the service list
// it fills at launch, and the factory of the service classes, which the
// services side implements with the controllers each class needs. The
// regional manager decides which class to make and from which regional
// values; the factory only builds.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/regional/DockContracts.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/regional/XmlElementView.h"

// The top-up window of a prepaid service.
class PrepayWindowControlling {
  public:
    virtual ~PrepayWindowControlling() = default;
    virtual void orderFrontGuthabenAufladen() = 0;
};

class KVServiceBase : public KVDockable {
  public:
    // The prepaid services answer their top-up window; others nothing.
    virtual PrepayWindowControlling* windowController() { return nullptr; }
};

class ServiceRegistry {
  public:
    virtual ~ServiceRegistry() = default;
    virtual void addService(std::shared_ptr<KVServiceBase> service) = 0;
    virtual std::vector<std::shared_ptr<KVServiceBase>> services() const = 0;
    // Keyed by uid.
    virtual QMap<QString, std::shared_ptr<KVServiceBase>> servicesById() const = 0;
};

struct SmsServiceSettings {
    QMap<QString, QString> smsc;                // SMS-centre type to number
    std::optional<QStringList> specialNumbers;  // nullopt: no pop-up settings at all
    bool allowPrepay = false;
    bool installedByDefault = false;
    QString title;
    QString subzone;
    QString countryCode;  // without its leading character
    std::optional<QString> phoneRegex;
    std::optional<QString> phoneFormat;
    bool deliveryNotificationAvailable = false;
    friend bool operator==(const SmsServiceSettings&, const SmsServiceSettings&) = default;
};

struct CustomizableUrlLauncherSettings {
    QString id;
    ImageRef image;
    QString description;  // localised
    bool installedByDefault = false;
    std::optional<QString> name;  // replaces the service's own name when set
    std::optional<QString> url;   // set together with opening in the browser
    friend bool operator==(const CustomizableUrlLauncherSettings&,
                           const CustomizableUrlLauncherSettings&) = default;
};

class RegionalServiceFactory {
  public:
    virtual ~RegionalServiceFactory() = default;
    // Each answers the new service, or nullptr when it cannot be made.
    virtual std::shared_ptr<KVServiceBase> urlLauncherFromXmlElement(const XmlElementView& element,
                                                                     bool installedByDefault) = 0;
    virtual std::shared_ptr<KVServiceBase> smsDirectService(const SmsServiceSettings& settings) = 0;
    virtual std::shared_ptr<KVServiceBase> mobilityPlanService(bool installedByDefault,
                                                               const QString& title) = 0;
    virtual std::shared_ptr<KVServiceBase> customizableUrlLauncherService(
        const CustomizableUrlLauncherSettings& settings) = 0;
    virtual std::shared_ptr<KVServiceBase> favoritesService(bool installedByDefault) = 0;
    virtual std::shared_ptr<KVServiceBase> prepayCZService(bool installedByDefault) = 0;
    virtual std::shared_ptr<KVServiceBase> prepayDEService(bool installedByDefault,
                                                           const std::optional<QString>& topUpUrl) = 0;
    virtual std::shared_ptr<KVServiceBase> prepayTarvoService(bool installedByDefault,
                                                              const std::optional<QString>& topUpUrl) = 0;
    virtual std::shared_ptr<KVServiceBase> selfcareCZService(bool installedByDefault,
                                                             const std::optional<QString>& selfCareUrl) = 0;
    virtual std::shared_ptr<KVServiceBase> guardisGlobalService(const QString& id,
                                                                bool installedByDefault) = 0;
    // One entry of the security suite's menu; `nameKey` is a strings-table key.
    virtual std::shared_ptr<KVServiceBase> guardisService(const QString& nameKey,
                                                          const std::optional<QString>& url) = 0;
};

// The login manager of the operator's partner Wi-Fi hotspots. The regional
// manager keeps it (its cloudManager); the Wi-Fi side asks it.
class KVNimbusManager {
  public:
    virtual ~KVNimbusManager() = default;
    // True exactly for the one network it serves.
    virtual bool supportsSSID(const QString& ssid) const = 0;
    // Logs into the hotspot, registering first when needed; synchronous, and
    // called on the Wi-Fi device's own queue. Without an IMSI the one last
    // logged in is used. `mac` is the Wi-Fi hardware address as twelve
    // upper-case hexadecimal digits. True on success or when no login is
    // needed; false with `error` filled otherwise.
    virtual bool wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error) = 0;
    // The Wi-Fi detector's report of the current network.
    virtual void wifiNetworkChanged(bool enabled, const QString& ssid) = 0;
};
