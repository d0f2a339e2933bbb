// Loads arbitrary bytes as a regional document and asks every query of it.

#include <cstddef>
#include <cstdint>

#include "PultaroApp/regional/RegionalDocument.h"
#include "PultaroApp/regional/RegionalDocumentQueries.h"

// Bytes that do not load are dropped at once; for the others each query is run and its result
// thrown away, because the only outcome of interest is a crash or a sanitizer report. Lists are
// walked and elements copied or printed, so that the views they hold are followed and not just
// returned.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The constructor copies the bytes, so nothing that is kept in the document points into the
    // fuzzer's buffer.
    pn::RegionalDocumentLoad load = pn::parseRegionalDocument(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (load.status != pn::RegionalDocumentLoad::Status::Loaded) return 0;
    // Zone and subzone stay fixed, which leaves the document as the only thing that varies between
    // runs.
    RegionalDocumentQueries q(load.document, "latam", "mx");

    // Both values are tried because the flag selects which elements are looked up.
    for (bool flag : {true, false}) {
        for (const XmlElementView& list : q.favouritesXMLElements(flag)) (void)list.toXml();
        (void)q.favouriteTemplateXMLElement(flag).copy();
        for (const char* amount : {"100", "90", "75", "50"}) (void)q.isActiveAlarm(flag, amount);
    }
    (void)q.alertXMLElements();
    (void)q.alertXMLElementsRoaming();
    for (const XmlElementView& profile : q.profilesXMLElements())
        (void)profile.textForUniqueChildNamed("name");
    (void)q.profileTemplateXMLElement().copy();
    (void)q.billingDayXMLElements();
    (void)q.billingDayTemplateXMLElement().stringValue();
    (void)q.wifiProfileXMLElements();
    (void)q.isDefaultUser();
    (void)q.isDefaultCheckForUpdates();
    for (const char* policy : {"connect-startup", "reconnect", "launch-startup", "show-roaming-warning"}) {
        (void)q.isDefaultCheckPolicy(policy);
    }
    (void)q.isAvailableGuardis();
    (void)q.isAlertsAvailable();
    (void)q.isTrafficBarAvailable();
    (void)q.notifySMSAvailable();
    (void)q.isActiveLog();
    (void)q.regionalZORVShowWarning();
    (void)q.isFerrowAvailable();
    (void)q.defaultDeviceDomain();
    (void)q.appName();
    (void)q.selfcareUrl();
    (void)q.helpurl();
    (void)q.helpphone();
    (void)q.userdetailsURL();
    (void)q.dockappearance();
    (void)q.dockstatus();
    (void)q.wifiurl();
    (void)q.newsMacUrl();
    (void)q.regionalZORVUrl();
    (void)q.defaultNetworkTechnology();
    (void)q.guardisUrl();
    (void)q.prepayDEUrl();
    (void)q.sendingLogAddress();
    (void)q.prepayMethod();
    (void)q.prepayUrlUnderPrepayMethod();
    (void)q.dockItemsSize();
    // A service element is passed back into the queries that parse one, so these meet whatever
    // children the input gave it.
    for (const XmlElementView& service : q.serviceXMLElements()) {
        (void)q.loadSMSCFromXml(service);
        (void)q.parseSpecialNumbers(service);
        (void)q.smsServiceSettingsFromXml(service, true);
        (void)service.textForMultipleChildsNamed("url");
    }
    (void)q.deliveryNotificationMethodForEncoding("00");
    (void)q.deliveryNotificationMethodForEncoding("08");
    (void)q.countryCode().value_or(QString()).mid(1);
    (void)q.phoneRegex();
    (void)q.phoneFormat();
    (void)q.launcherItemIds();
    (void)q.smsServiceSettings();
    // libFuzzer expects 0 from an ordinary run, also for input that was turned down above.
    return 0;
}
