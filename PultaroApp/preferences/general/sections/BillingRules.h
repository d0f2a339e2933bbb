#pragma once
// What the contract-type and billing-day section decides, as pure functions:
// which billing controls are enabled in each region before and after a SIM
// registers and when the user switches between prepaid and contract, the
// region's texts, and the billing-day list and what a choice in it stores.

#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/preferences/general/sections/SectionRegion.h"

namespace pn::sections {

// The state of the controls the billing decides on. The data allowance here
// is the billing's wish: the alert level is enabled only when the operator
// also offers alerts.
struct BillingControls {
    bool billingDetails = true;       // the billing-day list
    bool dataAllowance = true;        // the alert level
    std::optional<bool> ownNumbers;   // my details; empty: left as they are
    bool clearFreeAmount = false;     // the alert level's free amount is emptied and hidden
    bool operator==(const BillingControls&) const = default;
};

// What the section knows before any SIM registers in this run.
struct RememberedSim {
    bool seen = false;           // a SIM registered in an earlier run
    bool seenPrepaid = false;    // and it was prepaid
    bool payAndGo = false;       // the stored contract type
    bool billingDayFixed = false;  // the operator fixes the billing day
};

struct InitialBilling {
    BillingControls controls;
    bool clearMobileNumber = false;  // the stored phone number is emptied
    bool operator==(const InitialBilling&) const = default;
};
InitialBilling initialBillingState(const SectionRegion& region, const RememberedSim& sim);

// A Spanish SIM seen before keeps the user's own choice; every other SIM
// takes what the modem says.
bool prepaidAtRegistration(const SectionRegion& region, bool seenBefore, bool storedPayAndGo, bool modemSaysPrepaid);

// The controls after a SIM registered; empty where the region leaves them
// as they are.
std::optional<BillingControls> registrationControls(const SectionRegion& region, bool prepaid, bool billingDayFixed);

enum class DockPrepayItem { Unchanged, Create, Delete };

struct ContractChange {
    BillingControls controls;
    bool recomputeAlertLevel = false;  // the alert level reads the SIM's amount again
    bool billingDayToFirst = false;    // the billing day becomes the 1st
    DockPrepayItem dockItem = DockPrepayItem::Unchanged;
    bool operator==(const ContractChange&) const = default;
};
ContractChange contractChange(const SectionRegion& region, bool prepaid, bool billingDayFixed);

// The region's strings keys of the section's texts.
struct RegionTexts {
    QString prepay;
    QString postpay;
    QString billingPeriod;
    QString dataAllowance;
    QString introMyDetails;
    QString introNumbers;
    bool showBillingInfo = false;  // the billing tab is shown
    bool operator==(const RegionTexts&) const = default;
};
RegionTexts regionTexts(const SectionRegion& region);

// The billing-day list: "1", "10", "18", "24" in subzone "es"; elsewhere one
// item per day, written as English ordinals when the text is English.
QStringList billingDayTitles(const QString& subzone, bool englishText);
// The item to select for a day ("1".."31"); in "es" a day the list lacks or
// no day at all selects "18".
int billingDaySelection(const QString& subzone, const QString& day);

// What a choice from the list stores: the day, and the same day for the
// United Kingdom's texts (an English ordinal, the plain day in "es").
struct BillingDayChoice {
    QString day;
    QString dayUK;
    bool operator==(const BillingDayChoice&) const = default;
};
BillingDayChoice billingDayChoice(const QString& subzone, int index);

}  // namespace pn::sections
