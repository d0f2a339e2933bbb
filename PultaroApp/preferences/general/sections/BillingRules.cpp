/*
 * Maps a region and the state of its SIM to the billing controls, texts and billing days the
 * section applies. Three functions decide the controls at different moments: before a SIM
 * registers, once it has registered, and when the user switches the contract type. Each works out
 * its answer from its arguments alone and returns it, leaving the caller to apply it. Regions are
 * tested in order and the first match wins, so moving a branch can change the result.
 */
#include "PultaroApp/preferences/general/sections/BillingRules.h"

#include "PultaroApp/expenses/TrafficScaling.h"
#include "PultaroApp/expenses/window/ExpensesFigures.h"

namespace pn::sections {

namespace {
const char* const kSpain = "es";
const char* const kSpanishDefaultDay = "18";
}  // namespace

InitialBilling initialBillingState(const SectionRegion& region, const RememberedSim& sim) {
    InitialBilling state;
    BillingControls& c = state.controls;
    if (region.groupG() && sim.seen && sim.seenPrepaid) {
        // The values follow the field order of BillingControls: billing day, data allowance, own
        // numbers, clear free amount. A seen SIM that was not prepaid falls through to the region
        // tests below, and without a match everything stays enabled.
        c = {false, false, std::nullopt, true};
        state.clearMobileNumber = true;
    } else if (region.groupG() && !sim.seen) {
        c = {false, false, false, true};
    } else if (region.isSubzone(kSpain)) {
        c = {!sim.billingDayFixed, true, std::nullopt, false};
    } else if (region.isDE) {
        // Decided by the stored contract type, not by seenPrepaid: pay-and-go gives {false, false,
        // false, true}, a contract {true, true, false, false}.
        c = {!sim.payAndGo, !sim.payAndGo, false, sim.payAndGo};
    }
    return state;
}

bool prepaidAtRegistration(const SectionRegion& region, bool seenBefore, bool storedPayAndGo, bool modemSaysPrepaid) {
    // The && binds before the ?:, so the stored type counts only for a Spanish SIM seen before. If
    // it says contract and the modem says prepaid, the result is false.
    return region.isSubzone(kSpain) && seenBefore ? storedPayAndGo : modemSaysPrepaid;
}

std::optional<BillingControls> registrationControls(const SectionRegion& region, bool prepaid, bool billingDayFixed) {
    // Only prepaid is caught here; a "gb" contract goes on to the tests below.
    if (region.isSubzone("gb") && prepaid) return BillingControls{false, false, true, true};
    if (region.isSubzone("cr")) return std::nullopt;
    if (region.isSubzone(kSpain)) return BillingControls{!billingDayFixed, true, true, false};
    if (region.isDE) return BillingControls{!prepaid, !prepaid, false, false};
    return BillingControls{true, true, true, false};
}

// Own numbers are left alone in both directions. Where prepaid empties the free amount, the switch
// back to contract asks for the alert level to be recomputed, which brings the amount back on
// show. Spain keeps its alert level enabled for prepaid, so it needs neither.
ContractChange contractChange(const SectionRegion& region, bool prepaid, bool billingDayFixed) {
    const bool spain = region.isSubzone(kSpain);
    const bool hidesFreeAmount = region.isDE || region.isSubzone("gb");
    ContractChange change;
    if (prepaid) {
        change.controls = {false, spain, std::nullopt, hidesFreeAmount};
        change.billingDayToFirst = spain;
        if (spain) change.dockItem = DockPrepayItem::Create;
    } else {
        change.controls = {spain ? !billingDayFixed : true, true, std::nullopt, false};
        change.recomputeAlertLevel = hidesFreeAmount;
        if (spain) change.dockItem = DockPrepayItem::Delete;
    }
    return change;
}

RegionTexts regionTexts(const SectionRegion& region) {
    // Defaults in field order; the branches below replace only the keys that differ. "latam"
    // borrows two Spanish keys and keeps the general contract and allowance texts.
    RegionTexts t{"window.general.preferences.prepay.string",
                  "window.general.preferences.postpay.string",
                  "window.preferences.settings.billing.day.is",
                  "window.general.preferences.data.allowance.rovidu",
                  "window.preferences.settings.intro.text",
                  "window.general.preferences.text.intro.MBN.es",
                  region.groupG()};
    if (region.isSubzone(kSpain)) {
        t.prepay = "window.general.preferences.prepay.string.es";
        t.postpay = "window.general.preferences.postpay.string.es";
        t.dataAllowance = "window.general.preferences.data.allowance.es";
        t.billingPeriod = "window.preferences.settings.billing.day.is.es";
        t.introMyDetails = "window.preferences.settings.intro.text.es";
    } else if (region.isDE) {
        t.prepay = "window.general.preferences.prepay.string.rovidu";
        t.postpay = "window.general.preferences.postpay.string.rovidu";
    } else if (region.zone == QLatin1String("latam")) {
        t.billingPeriod = "window.preferences.settings.billing.day.is.es";
        t.introMyDetails = "window.preferences.settings.intro.text.es";
    }
    // Kept apart from the chain above, since an isDE region needs this key as well as its own
    // contract texts.
    if (region.isSubzone("gb") || region.isDE || region.isSubzone("cz"))
        t.introNumbers = "window.general.preferences.text.intro.MBN.Kyra";
    return t;
}

QStringList billingDayTitles(const QString& subzone, bool englishText) {
    QStringList titles = expenses::billingDayChoices(subzone);
    if (subzone == QLatin1String(kSpain) || !englishText) return titles;
    // Rewritten in place, so an item's index still stands for the same day in
    // billingDaySelection() and billingDayChoice().
    for (QString& title : titles) title = expenses::ordinalDay(title.toInt());
    return titles;
}

int billingDaySelection(const QString& subzone, const QString& day) {
    const bool spain = subzone == QLatin1String(kSpain);
    // Only a blank day in "es" is replaced here, spaces included; any other text goes to
    // billingDayIndex() unchanged.
    return expenses::billingDayIndex(subzone, spain && day.trimmed().isEmpty() ? QString(kSpanishDefaultDay) : day);
}

BillingDayChoice billingDayChoice(const QString& subzone, int index) {
    const int day = expenses::billingDayForIndex(subzone, index);
    const QString text = QString::number(day);
    // In "es" index 1 is day 10 and gives "10" twice; elsewhere the second text is the ordinal.
    return {text, subzone == QLatin1String(kSpain) ? text : expenses::ordinalDay(day)};
}

}  // namespace pn::sections
