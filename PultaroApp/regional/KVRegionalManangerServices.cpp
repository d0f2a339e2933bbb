// The operator services of the regional document and the factory that turns
// each into a service object.

#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "PultaroApp/regional/RegionalValues.h"
#include "logcore/LCLogMacros.h"
#include "platform/plist/QuotedName.h"

namespace {

// What the intranet and internet launchers share: their id, image, localised
// description and whether they are installed by default.
CustomizableUrlLauncherSettings launcherSettings(const QString& id, const QString& image,
                                                 const QString& descriptionKey, bool installed) {
    // Name and url keep their initial values here; the intranet branch sets a name for cz and the
    // internet branch sets the url.
    CustomizableUrlLauncherSettings settings;
    settings.id = id;
    settings.image = ImageRef{image};
    settings.description = pn::regional::localizedString(descriptionKey);
    settings.installedByDefault = installed;
    return settings;
}

}  // namespace

// Goes through the services in document order, so the registry receives them in that order.
void KVRegionalMananager::configureServices() {
    for (const XmlElementView& service : serviceXMLElements()) {
        const std::int64_t status =
            pn::regional::leadingInteger(service.attribute("install-status").value_or(QString()));
        // Zero or a negative status keeps the service out of the registry, so
        // createDockableForId() will not find one for its id either.
        if (status <= 0) continue;
        // 1 offers the service, anything above also installs it by default.
        createServiceWithId(service.attribute("id").value_or(QString()), status >= 2, service);
    }
    // Comes from the billing switch rather than from a service element, and is added after the
    // document's own services.
    createPrepayServiceForSpain();
}

// The first matching branch wins, so their order matters. The class url-launcher is tested before
// any id: an element with that class and the id sms becomes a launcher, not the SMS service. The
// id prepay needs a known class as well, otherwise it is only logged. The factory may return null,
// in which case nothing is registered.
void KVRegionalMananager::createServiceWithId(const QString& id, bool installed,
                                              const XmlElementView& element) {
    RegionalServiceFactory* factory = outlets_.serviceFactory;
    ServiceRegistry* registry = outlets_.serviceManager;
    if (!factory || !registry) return;
    const QString cls = element.attribute("class").value_or(QString());
    std::shared_ptr<KVService> service;

    if (cls == "url-launcher") {
        service = factory->urlLauncherFromXmlElement(element, installed);
    } else if (id == "sms") {
        // smsServiceSettings() chooses its element by the same id, class and install-status rules
        // and builds the same settings. Change both together, or they will describe different
        // services.
        service = factory->smsDirectService(smsServiceSettingsFromXml(element, installed));
        // The dock is given the shared pointer as a copy; the registry takes the original at the
        // end.
        if (service && outlets_.dockController) outlets_.dockController->observeBadgeOf(service);
    } else if (id == "wifi" || id.startsWith(QLatin1String(kWifiServicePrefix))) {
        // The id is not passed on, so a prefixed wifi id gives the same kind of service as plain
        // wifi. launcherItemIds() likewise shortens such ids to wifi.
        service = factory->mobilityPlanService(
            installed,
            appName() + " - " + pn::regional::localizedString(QStringLiteral("MobilityPlanServiceName")));
    } else if (id == "intranet") {
        CustomizableUrlLauncherSettings settings =
            launcherSettings(id, QStringLiteral("Intranet"),
                             QStringLiteral("service.intranet.preferences.descrition"), installed);
        if (subZone() == "cz")
            settings.name = pn::regional::localizedString(QStringLiteral("IntranetServiceName.cz"));
        service = factory->customizableUrlLauncherService(settings);
    } else if (id == "internet") {
        CustomizableUrlLauncherSettings settings =
            launcherSettings(id, QStringLiteral("Internet"),
                             QStringLiteral("service.internet.preferences.descrition"), installed);
        settings.url = element.textForUniqueChildNamed("url");
        service = factory->customizableUrlLauncherService(settings);
    } else if (id == "favorites") {
        service = factory->favoritesService(installed);
    } else if (id == "prepay" && cls == "service.prepay.cz") {
        service = factory->prepayCZService(installed);
    } else if (id == "prepay" && cls == "service.prepay.de") {
        // The address does not come from the element at hand: prepayDEUrl() searches the document
        // for the service.prepay.de service itself.
        service = factory->prepayDEService(installed, prepayDEUrl());
    } else if (id == "prepay" && cls == "service.prepay.tarvo") {
        service = factory->prepayTarvoService(installed, prepayDEUrl());
    } else if (id == "selfcare") {
        service = factory->selfcareCZService(installed, element.textForUniqueChildNamed("url"));
    } else if (id == "guardis" && isAvailableGuardis()) {
        // The installed argument is not used here: true is passed even for status 1, which for
        // other services means offered but not installed.
        service = factory->guardisGlobalService(id, true);
    } else {
        LC_LOG_VERBOSE("Service not supported :%s", plist::quotedName(id.toStdString()).c_str());
        return;
    }
    // Moves the last local reference, so nothing may use service after this.
    if (service) registry->addService(std::move(service));
}
