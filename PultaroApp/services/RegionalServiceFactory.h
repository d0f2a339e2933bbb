#pragma once
// The factory of the service classes, which the services side implements with
// the controllers each class needs. The regional manager decides which class
// to make and from which regional values; the factory only builds.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "PultaroApp/regional/XmlElementView.h"
#include "PultaroApp/services/KVService.h"

class PrepayESControlling;

struct SmsServiceSettings {
    QMap<QString, QString> smsc;                // message-centre kind ("any", "prepay", "postpay") to number
    std::optional<QStringList> specialNumbers;  // nullopt: no pop-up settings at all
    // The operator numbers whose answer carries the SIM's own number, the
    // first asked first; empty when the operator offers no such query.
    QStringList ownNumberSenders;
    QString ownNumberQueryText;      // the text sent to ask for the own number; "" without a query
    QStringList silentFlashSenders;  // flash messages from these are dropped unseen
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
