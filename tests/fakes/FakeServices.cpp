/*
 * Builds the fake services and writes the log lines that tests compare. The factory methods turn
 * their arguments into one text and pass it to make, which logs it and returns a FakeService; a
 * launcher without a usable address stops before that. The registry keeps what it is given in
 * order and builds its map by identifier on request. Flags are written as 1 or 0 and missing texts
 * as a fixed marker, so the expected lines stay predictable.
 */
#include "fakes/FakeServices.h"

// A text that is present but empty stays empty, so the log tells it apart from a missing one.
QString describe(const std::optional<QString>& text) { return text ? *text : QStringLiteral("(none)"); }

namespace {

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void FakeServiceRegistry::addService(std::shared_ptr<KVService> service) {
    // The service must not be null, as its identifier is read here, before the pointer is moved
    // into the list.
    recorder_.record("services.addService " + service->uid());
    services_.push_back(std::move(service));
}

QMap<QString, std::shared_ptr<KVService>> FakeServiceRegistry::servicesById() const {
    QMap<QString, std::shared_ptr<KVService>> byId;
    // Inserting an identifier again replaces the earlier entry, so of two services with the uid
    // "prepay" the map holds the later one, while services() still lists both.
    for (const auto& service : services_) byId.insert(service->uid(), service);
    return byId;
}

std::shared_ptr<KVService> FakeServiceFactory::make(const QString& uid, const QString& className,
                                                        const QString& arguments) {
    // With the class KVPrepayCZService and the arguments "1" the line reads "create
    // KVPrepayCZService 1". The uid is not added here, so it is logged only where a caller puts it
    // into the arguments.
    recorder_.record("create " + className + " " + arguments);
    return std::make_shared<FakeService>(recorder_, uid, className);
}

std::shared_ptr<KVService> FakeServiceFactory::urlLauncherFromXmlElement(const XmlElementView& element,
                                                                             bool installedByDefault) {
    const std::optional<QString> url = element.textForUniqueChildNamed("url");
    // A refusal leaves its own line and no "create" line, and the caller must cope with a null
    // service.
    if (!url) {
        recorder_.record("refuse KVUrlLauncherService");
        return nullptr;
    }
    // An element without an "id" attribute still gives a service, with an empty uid.
    return make(element.attribute("id").value_or(QString()), "KVUrlLauncherService",
                flag(installedByDefault) + " " + *url);
}

std::shared_ptr<KVService> FakeServiceFactory::smsDirectService(const SmsServiceSettings& settings) {
    // The log line holds only the installed flag, so the full settings are kept for the test to
    // inspect.
    smsSettings.push_back(settings);
    return make("sms", "PNSMSDirectService", flag(settings.installedByDefault));
}

std::shared_ptr<KVService> FakeServiceFactory::mobilityPlanService(bool installedByDefault,
                                                                       const QString& title) {
    return make("wifi", "PNMobilityPlanService", flag(installedByDefault) + " " + title);
}

std::shared_ptr<KVService> FakeServiceFactory::customizableUrlLauncherService(
    const CustomizableUrlLauncherSettings& settings) {
    customizableSettings.push_back(settings);
    // With the flag set, id "shop", image "cart" and no name or url, the arguments read "1 shop
    // cart name=(none) url=(none)".
    return make(settings.id, "KVCustomizableUrlLauncherService",
                flag(settings.installedByDefault) + " " + settings.id + " " + settings.image.name +
                    " name=" + describe(settings.name) + " url=" + describe(settings.url));
}

std::shared_ptr<KVService> FakeServiceFactory::favoritesService(bool installedByDefault) {
    return make("favorites", "KVFavoritesService", flag(installedByDefault));
}

std::shared_ptr<KVService> FakeServiceFactory::prepayCZService(bool installedByDefault) {
    return make("prepay", "KVPrepayCZService", flag(installedByDefault));
}

std::shared_ptr<KVService> FakeServiceFactory::prepayDEService(bool installedByDefault,
                                                                   const std::optional<QString>& topUpUrl) {
    // The prepay variants share one uid, so after adding two of them the registry's map shows just
    // one; the class name tells which.
    return make("prepay", "KVPrepayDEService", flag(installedByDefault) + " " + describe(topUpUrl));
}

std::shared_ptr<KVService> FakeServiceFactory::prepayTarvoService(
    bool installedByDefault, const std::optional<QString>& topUpUrl) {
    return make("prepay", "KVPrepayTarvoService", flag(installedByDefault) + " " + describe(topUpUrl));
}

std::shared_ptr<KVService> FakeServiceFactory::prepayESService(bool installedByDefault, PrepayESControlling&) {
    // The controller passed in is not kept; the FakeService offers its own recording window
    // through windowController().
    return make("prepay", "KVPrepayESService", flag(installedByDefault));
}

std::shared_ptr<KVService> FakeServiceFactory::selfcareCZService(
    bool installedByDefault, const std::optional<QString>& selfCareUrl) {
    return make("selfcare", "KVSelfcareCZService", flag(installedByDefault) + " " + describe(selfCareUrl));
}

std::shared_ptr<KVService> FakeServiceFactory::guardisGlobalService(const QString& id,
                                                                        bool installedByDefault) {
    return make(id, "KVGuardisGlobalService", flag(installedByDefault));
}

std::shared_ptr<KVService> FakeServiceFactory::guardisService(const QString& nameKey,
                                                                  const std::optional<QString>& url) {
    // The name key serves as the uid and does not appear in the log line, which shows the class
    // and the address.
    return make(nameKey, "KVGuardisService", describe(url));
}

bool FakeNimbusManager::wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac,
                                          Error* error, const std::atomic<bool>*) {
    recorder_.record("nimbus.wispLogin " + describe(imsi) + " " + mac);
    // The error is filled only on failure and only if the caller passed a place for it; after a
    // success it keeps its former content. The stop flag is not looked at, as the answer comes at
    // once.
    if (!loginSucceeds && error) *error = Error{Error::kPultaroErrorDomain, 1, {}};
    return loginSucceeds;
}
