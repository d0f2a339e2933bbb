/*
 * Wires the billing, details and alert level sections to each other and places them in the General
 * pane. Billing is the hub: its signals enable, clear or refresh the other two, and both can ask
 * it to enable itself for a first run. The connections and the tab hook come first, then the
 * sections join the pane, and billing's initial state is applied at the end.
 */
#include "PultaroApp/shell/GeneralPaneSections.h"

#include <QPointer>

#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"

namespace pn {

using sections::AlertLevelSection;
using sections::ContractBillingSection;
using sections::MyDetailsSection;

void hostGeneralPaneSections(KVGeneralPreferencesController& pane, const GeneralPaneSections& sections,
                             ShowRefusal showRefusal) {
    // These pointers turn null when a section is deleted, which the tab hook relies on, since it
    // holds copies of them.
    QPointer<ContractBillingSection> billing = sections.billing;
    QPointer<MyDetailsSection> details = sections.details;
    QPointer<AlertLevelSection> alertLevel = sections.alertLevel;

    QObject::connect(billing, &ContractBillingSection::dataAllowanceEnabledChanged, alertLevel, &QWidget::setEnabled);
    QObject::connect(billing, &ContractBillingSection::ownNumbersEnabledChanged, details, &QWidget::setEnabled);
    // alertLevel is also the context object, so the connection ends with it and the lambda needs
    // no null check.
    QObject::connect(billing, &ContractBillingSection::freeAmountCleared, alertLevel,
                     [alertLevel] { alertLevel->clearFreeAmount(); });
    QObject::connect(billing, &ContractBillingSection::alertLevelOutdated, alertLevel,
                     [alertLevel](bool afterRegistration) { alertLevel->calcViewAlert(afterRegistration); });
    QObject::connect(billing, &ContractBillingSection::numberReadFromSim, details, &MyDetailsSection::setmsisdnfromsim);
    QObject::connect(alertLevel, &AlertLevelSection::firstRunEnableRequested, billing,
                     &ContractBillingSection::enableForFirstRun);
    QObject::connect(details, &MyDetailsSection::firstRunEnableRequested, billing,
                     &ContractBillingSection::enableForFirstRun);
    // With details as sender and context, the refusal callback is dropped together with that
    // section.
    QObject::connect(details, &MyDetailsSection::detailsRefused, details, std::move(showRefusal));
    // The number the operator sent shows at once and joins the SIM's record.
    if (pn::OwnNumberQuery* query = pane.ownNumberQuery())
        QObject::connect(query, &OwnNumberQuery::numberFound, details, &MyDetailsSection::setmsisdnfromsim);

    pane.setTabChangeHook([billing, details, alertLevel](int from, int to) {
        constexpr int kDetails = KVGeneralPreferencesController::kMyDetailsTab;
        // Only a real departure from the details tab asks leaveTab(), and its refusal makes the
        // hook answer false. If billing is gone, the customer is treated as not prepaid.
        if (from == kDetails && to != kDetails && details && !details->leaveTab(billing && billing->prepaid()))
            return false;
        // Entering the tab refreshes the alert level's pop-up as well as the details.
        if (to == kDetails) {
            if (details) details->enterTab();
            if (alertLevel) alertLevel->loadPopUpButton();
        }
        return true;
    });

    // Hidden before it has a parent: showing a parentless widget would open a window.
    if (!billing->texts().showBillingInfo) billing->hide();
    pane.addSection(KVGeneralPreferencesController::Section::Billing, billing);
    pane.addSection(KVGeneralPreferencesController::Section::MyDetails, details);
    pane.addSection(KVGeneralPreferencesController::Section::AlertLevel, alertLevel);
    // Applied last, so that any signal it emits reaches the connections made above.
    billing->applyInitialState();
}

}  // namespace pn
