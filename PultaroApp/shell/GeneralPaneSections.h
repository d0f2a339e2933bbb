#pragma once
// The General pane's my-details tab: the contract and billing day, my
// details and the alert level placed into the pane and joined. The billing
// says which of the other two it allows, the alert level and my details ask
// it for a first run, a number my details refuses is shown modally, and the
// pane's tab changes reach my details (which may keep the tab) and the alert
// level's list.

#include <QString>
#include <functional>

class KVGeneralPreferencesController;

namespace pn::sections {
class AlertLevelSection;
class ContractBillingSection;
class MyDetailsSection;
}  // namespace pn::sections

namespace pn {

struct GeneralPaneSections {
    sections::ContractBillingSection* billing = nullptr;
    sections::MyDetailsSection* details = nullptr;
    sections::AlertLevelSection* alertLevel = nullptr;
};

using ShowRefusal = std::function<void(const QString& title, const QString& suggestion)>;

// Connects the sections, gives them to the pane (which takes them) and lets
// the billing apply its initial state. The billing is hidden where the
// region shows no billing information; its logic still drives the others.
void hostGeneralPaneSections(KVGeneralPreferencesController& pane, const GeneralPaneSections& sections,
                             ShowRefusal showRefusal);

}  // namespace pn
