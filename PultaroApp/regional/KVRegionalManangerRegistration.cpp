// What follows a network registration of the modem's SIM, and the alerts
// pane's place in the preferences window.

#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace {

// One flag for three occasions: the preferences opening at launch in gb, the same at registration
// in es, and the German top-up offer. Whichever comes first uses it up.
const char* const kFirstTimeKey = "notisFirstTimeExecute";
// Whether the SIM was prepaid when last looked at, kept across launches so that a change of SIM
// can be noticed.
const char* const kLastSimPrepaidKey = "ultimaIMSIRegistradoisPrePay";

}  // namespace

bool KVRegionalMananager::firstTimeNotSet() const {
    return !defaults_.boolean(kFirstTimeKey).value_or(false);
}

void KVRegionalMananager::markFirstTime() { defaults_.set(kFirstTimeKey, plist::Value(true)); }

void KVRegionalMananager::openPreferencesOnFirstTab() {
    if (!outlets_.preferencesController) return;
    outlets_.preferencesController->selectTab(0, true);
    outlets_.preferencesController->centerWindow();
}

bool KVRegionalMananager::isGbOrDE() const { return subZone() == "gb" || isDE(); }

// No network controller or no modem counts as not prepaid.
bool KVRegionalMananager::currentDeviceIsPrepaid() const {
    WwanDeviceInfo* device = outlets_.networkController ? outlets_.networkController->wwanDevice() : nullptr;
    return device && device->isPrepaid();
}

// Reads the previous SIM's kind first and stores the new one last, since the alerts tab depends on
// the change between them. In gb, a prepaid SIM removes the tab; a contract SIM after it finds
// prepaid false and lastPrepaid true and brings the tab back; a second contract SIM leaves the
// toolbar alone.
void KVRegionalMananager::deviceRegistered() {
    const bool prepaid = currentDeviceIsPrepaid();
    const bool lastPrepaid = defaults_.boolean(kLastSimPrepaidKey).value_or(false);
    const bool alerts = isAlertsAvailable();
    PreferencesWindow* preferences = outlets_.preferencesController;

    if (subZone() == "es" && firstTimeNotSet()) {
        markFirstTime();
        openPreferencesOnFirstTab();
    }
    LC_LOG_VERBOSE("Device Registered Regional Manager");

    if (preferences) {
        // Without alerts the tab goes in every subzone, whatever the SIM.
        if (!alerts) {
            preferences->removeToolbarItemWithId(kPNAlerts);
        } else if (isGbOrDE() && prepaid) {
            LC_LOG_VERBOSE("removeToolbarItemWithId");
            preferences->removeToolbarItemWithId(kPNAlerts);
        } else if (!prepaid && lastPrepaid && (subZone() == "gb" || subZone() == "de")) {
            LC_LOG_VERBOSE("addToolbarItemWithId");
            preferences->addToolbarItemWithId(kPNAlerts);
        }
    }

    if (isDE() && prepaid && firstTimeNotSet()) {
        // Marked before the modal alert opens, so that another registration meanwhile does not
        // repeat the offer.
        markFirstTime();
        offerGermanTopUp();
    }
    defaults_.set(kLastSimPrepaidKey, plist::Value(prepaid));
}

// If the user accepts, runs the first service with the uid prepay and then asks it for its window,
// which may be null. Declining ends it without a further step, and the flag set by the caller
// stays set.
void KVRegionalMananager::offerGermanTopUp() {
    if (!outlets_.alerts) return;
    const bool accepted = outlets_.alerts->runModalAlert(
        appName(), pn::regional::localizedString(QStringLiteral("window.first.time.message.advice.rovidu")),
        pn::regional::localizedString(QStringLiteral("button.label.accept")),
        pn::regional::localizedString(QStringLiteral("button.label.cancel.min")));
    if (!accepted || !outlets_.serviceManager) return;
    for (const std::shared_ptr<KVService>& service : outlets_.serviceManager->services()) {
        if (!service || service->uid() != "prepay") continue;
        service->run();
        if (PrepayWindowControlling* window = service->windowController())
            window->orderFrontGuthabenAufladen();
        return;
    }
}

// In gb and Germany a connected modem tells the SIM's kind; otherwise the stored kind is used.
// With a contract SIM there, flag false puts the tab back, while flag true goes on to the last
// test, which removes it unless both traffic bar and alerts are available.
void KVRegionalMananager::modifyAlertTabPreferences(bool flag) {
    WwanDeviceInfo* device = outlets_.networkController ? outlets_.networkController->wwanDevice() : nullptr;
    const bool prepaid =
        (isGbOrDE() && device) ? device->isPrepaid() : defaults_.boolean(kLastSimPrepaidKey).value_or(false);
    const bool shown = isTrafficBarAvailable() && isAlertsAvailable();
    PreferencesWindow* preferences = outlets_.preferencesController;
    if (preferences) {
        if (isGbOrDE() && prepaid) {
            preferences->removeToolbarItemWithId(kPNAlerts);
        } else if (isGbOrDE() && !flag) {
            preferences->addToolbarItemWithId(kPNAlerts);
        } else if (!shown) {
            preferences->removeToolbarItemWithId(kPNAlerts);
        }
    }
    // Without an answer from a modem this writes back the value just read, so the remembered kind
    // does not change.
    defaults_.set(kLastSimPrepaidKey, plist::Value(prepaid));
}
