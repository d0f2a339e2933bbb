/*
 * Keeps the contract type and the billing day in step between the user defaults, the SIM's record,
 * the two radio buttons and the day list. The stored choice leads: a click or a registration
 * writes kPayAndGoKey first, and changePrepayOrPostpay() then reads it back into prepaid_, asks
 * the billing rules what follows and hands the answer to applyControls(). That method sets the day
 * list itself and reaches the pane's other sections through signals, so these must be connected
 * before applyInitialState() runs. BillingDayModifiedNotification is posted after the defaults are
 * written, so its observers find the new values there.
 */
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/preferences/KVPreferencesNotifications.h"
#include "PultaroApp/preferences/RegionalManagerForGeneralPane.h"
#include "PultaroApp/preferences/general/sections/SectionDefaultsKeys.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::sections {

// Builds the widgets first, because applyTexts() and showContractType() write into them, and reads
// the region's texts before applyTexts() shows them. The controls' state is left to
// applyInitialState(), as no signal can be connected yet.
ContractBillingSection::ContractBillingSection(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    // Settles the billing day the list shows, and its kind, read once: reading
    // it again rewrites the day in the defaults from the SIM's record, which
    // would undo a day chosen before there is one.
    billingType_ = services_.expenses.loadBillingDay().typeofbilling;
    buildView();
    texts_ = regionTexts(services_.region);
    applyTexts();
    prepaid_ = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    showContractType();
}

// Gathers what the defaults remember of the last SIM and lets initialBillingState() decide.
// Whether a SIM was seen depends on the key being stored, not on its value; a missing prepaid mark
// counts as contract.
void ContractBillingSection::applyInitialState() {
    RememberedSim sim;
    sim.seen = services_.defaults.hasStoredValue(kRememberedImsiKey);
    sim.seenPrepaid = services_.defaults.boolean(kRememberedPrepaidKey).value_or(false);
    sim.payAndGo = prepaid_;
    sim.billingDayFixed = billingDayFixed();
    const InitialBilling initial = initialBillingState(services_.region, sim);
    if (initial.clearMobileNumber) services_.defaults.set(kPhoneNumberKey, std::string());
    applyControls(initial.controls);
}

QString ContractBillingSection::tr_(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void ContractBillingSection::buildView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    contractType_ = new QWidget(this);
    contractType_->setObjectName(QStringLiteral("radioButtonPrepayPostpay"));
    auto* rows = new QVBoxLayout(contractType_);
    rows->setContentsMargins(0, 0, 0, 0);
    prepayCell_ = new QRadioButton(contractType_);
    prepayCell_->setObjectName(QStringLiteral("prepayCell"));
    postpayCell_ = new QRadioButton(contractType_);
    postpayCell_->setObjectName(QStringLiteral("postpayCell"));
    rows->addWidget(prepayCell_);
    rows->addWidget(postpayCell_);
    // The ids are the rows the click handler receives: 0 stores prepaid, 1 stores contract.
    auto* group = new QButtonGroup(contractType_);
    group->addButton(prepayCell_, 0);
    group->addButton(postpayCell_, 1);
    // idClicked follows clicks and not setChecked(), so showContractType() can set the buttons
    // without storing the choice again.
    connect(group, &QButtonGroup::idClicked, this, [this](int row) {
        // The stored choice is what the evaluation reads.
        services_.defaults.set(kPayAndGoKey, row == 0);
        changePrepayOrPostpay();
    });
    layout->addWidget(contractType_);

    auto* dayRow = new QHBoxLayout;
    billingPeriodText_ = pn::plainLabel(this);
    billingPeriodText_->setObjectName(QStringLiteral("billingperiodText"));
    billingDayPopUp_ = new QComboBox(this);
    billingDayPopUp_->setObjectName(QStringLiteral("billingDayPopUpButton"));
    // activated reports the user's choice, even of the day already shown; setCurrentIndex() does
    // not emit it.
    connect(billingDayPopUp_, &QComboBox::activated, this, &ContractBillingSection::billingDayChanged);
    dayRow->addWidget(billingPeriodText_);
    dayRow->addWidget(billingDayPopUp_);
    dayRow->addStretch();
    layout->addLayout(dayRow);
}

void ContractBillingSection::applyTexts() {
    prepayCell_->setText(tr_(texts_.prepay));
    postpayCell_->setText(tr_(texts_.postpay));
    billingPeriodText_->setText(tr_(texts_.billingPeriod));
    fillBillingDays();
}

void ContractBillingSection::fillBillingDays() {
    const QSignalBlocker quiet(billingDayPopUp_);
    // A refill keeps the day shown; the first fill shows the stored one.
    QString day = billingDayPopUp_->currentData().toString();
    if (billingDayPopUp_->count() == 0)
        day = QString::fromStdString(services_.defaults.string(kBillingDayKey).value_or(""));
    const QString zone = services_.region.subzone;
    const QStringList titles = billingDayTitles(zone, services_.englishText);
    billingDayPopUp_->clear();
    // The day goes in as the entry's data, from the same function and index billingDayChanged()
    // uses. A refill can then find the day by value, even if its position differs in the new
    // region's list.
    for (int i = 0; i < titles.size(); ++i) billingDayPopUp_->addItem(titles[i], billingDayChoice(zone, i).day);
    billingDayPopUp_->setCurrentIndex(billingDaySelection(zone, day));
}

// The buttons exclude each other: a checked one ignores setChecked(false) and is released when the
// other is checked. Going from prepaid to contract, the first call changes nothing and the second
// moves the mark.
void ContractBillingSection::showContractType() {
    prepayCell_->setChecked(prepaid_);
    postpayCell_->setChecked(!prepaid_);
}

bool ContractBillingSection::billingDayFixed() const { return billingType_ == QLatin1String("fixed"); }

void ContractBillingSection::applyControls(const BillingControls& controls) {
    billingDayPopUp_->setEnabled(controls.billingDetails);
    // The test asks whether the optional holds an answer, not whether the answer is true: false is
    // sent on as false, and no answer leaves the section as it is.
    if (controls.ownNumbers) emit ownNumbersEnabledChanged(*controls.ownNumbers);
    if (controls.clearFreeAmount) emit freeAmountCleared();
    // Sent on every call, unlike the two above. With dataAllowance true in a region without
    // alerts, the signal carries false.
    emit dataAllowanceEnabledChanged(controls.dataAllowance && services_.region.alertsAvailable);
}

// The region is replaced before the texts and days are worked out from it. The day shown survives
// the refill, and the controls are not evaluated again here.
void ContractBillingSection::regionalInfoAvailable(const SectionRegion& region) {
    services_.region = region;
    texts_ = regionTexts(region);
    applyTexts();
    services_.regionalManager.modifyAlertTabPreferences(true);
}

// Asks and marks in one step: the first call for a key answers false and stores true under it, the
// next answers true. An empty key answers false and stores nothing.
bool ContractBillingSection::isInitialized(const QString& key) {
    if (key.isEmpty()) return false;
    const std::string name = key.toStdString();
    const bool seen = services_.defaults.boolean(name).value_or(false);
    services_.defaults.set(name, true);
    return seen;
}

void ContractBillingSection::deviceRegistered(const RegisteredSim& sim) {
    firstTimeExecution_ = false;
    services_.defaults.set(kFirstTimeKey, true);
    emit ownNumbersEnabledChanged(true);

    // The subzone is tested first, so that SIMs are marked as seen in "es" alone.
    const bool seenBefore = services_.region.isSubzone("es") && isInitialized(sim.imsi);
    // Read before the set() below replaces it with the outcome of this registration.
    const bool storedPayAndGo = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    prepaid_ = prepaidAtRegistration(services_.region, seenBefore, storedPayAndGo, sim.modemSaysPrepaid);

    // No controls means that they keep their state; applyControls() is then skipped.
    if (const auto controls = registrationControls(services_.region, prepaid_, billingDayFixed())) {
        if (services_.region.isSubzone("gb") && prepaid_ && sim.readNumberOnSim) emit numberReadFromSim(sim.readNumberOnSim());
        applyControls(*controls);
    } else if (services_.region.isSubzone("cr") && sim.logPrepaidFromSim) {
        sim.logPrepaidFromSim();
    }
    // Must come before changePrepayOrPostpay(), which takes prepaid_ from this key and would
    // otherwise bring the earlier type back.
    services_.defaults.set(kPayAndGoKey, prepaid_);
    if (services_.region.isSubzone("gb")) copyNumbersFromRecord(prepaid_);
    emit alertLevelOutdated(true);
    changePrepayOrPostpay();
}

// A prepaid SIM of the United Kingdom has no phone number of its own.
void ContractBillingSection::copyNumbersFromRecord(bool prepaid) {
    // Without a record the numbers in the defaults stay as they are.
    const expenses::KVExpense* record = services_.expenses.actualexpense();
    if (!record) return;
    const QString broadband = record->mbn;
    QString phone = record->mpn;
    // The phone number is emptied in the record and in the copy, so that both agree with the
    // defaults written below.
    if (prepaid) {
        services_.expenses.setmpnValue(QString());
        phone.clear();
    }
    services_.defaults.set(kPhoneNumberKey, phone.toStdString());
    services_.defaults.set(kBroadbandNumberKey, broadband.toStdString());
}

// Shared by the radio buttons and the registration. It takes no argument: the caller stores the
// contract type first, and everything here follows from that stored value.
void ContractBillingSection::changePrepayOrPostpay() {
    prepaid_ = services_.defaults.boolean(kPayAndGoKey).value_or(false);
    showContractType();
    const ContractChange change = contractChange(services_.region, prepaid_, billingDayFixed());
    if (change.recomputeAlertLevel) emit alertLevelOutdated(false);
    applyControls(change.controls);
    // Stored before the notifications, so that their observers already find day 1.
    if (change.billingDayToFirst) services_.defaults.set(kBillingDayKey, "1");
    if (change.dockItem == DockPrepayItem::Create) services_.regionalManager.createDockPrepayServiceForSpain();
    if (change.dockItem == DockPrepayItem::Delete) services_.regionalManager.deleteDockPrepayServiceForSpain();
    services_.notifications.post(KVchangeExpensesButtonPrepayPostpay, QVariant(prepaid_),
                                 {{QStringLiteral("isPayAndGo"), QVariant(prepaid_)}});
    services_.notifications.post(BillingDayModifiedNotification, platform::senderOf(this));
    {
        // The list shows the day the accounting counts from, as it settled it
        // on the notification, either way.
        const QSignalBlocker quiet(billingDayPopUp_);
        // Read only after both posts, because observers may have changed the stored day. If none
        // is stored, the first day is shown.
        const QString stored = QString::fromStdString(services_.defaults.string(kBillingDayKey).value_or("1"));
        billingDayPopUp_->setCurrentIndex(billingDaySelection(services_.region.subzone, stored));
    }
    services_.regionalManager.modifyAlertTabPreferences(false);
}

// The index counts within the current subzone's list. The record and both day keys are written
// before the notification, which tells observers to read them.
void ContractBillingSection::billingDayChanged(int index) {
    const BillingDayChoice choice = billingDayChoice(services_.region.subzone, index);
    // The SIM's record holds the day the accounting counts from; the
    // defaults follow it for the rest of the application.
    services_.expenses.setTheBillingday(choice.day.toInt());
    services_.defaults.set(kBillingDayKey, choice.day.toStdString());
    services_.defaults.set(kBillingDayUKKey, choice.dayUK.toStdString());
    services_.notifications.post(BillingDayModifiedNotification, platform::senderOf(this));
}

// Reads the stored contract type, not prepaid_. The list opens for a contract and closes for
// prepaid; with nothing stored it opens.
void ContractBillingSection::alertsModified() {
    billingDayPopUp_->setEnabled(!services_.defaults.boolean(kPayAndGoKey).value_or(false));
    emit alertLevelOutdated(false);
}

// The data allowance still depends on the region offering alerts. firstTimeExecution_ then stays
// true until deviceRegistered() clears it.
void ContractBillingSection::enableForFirstRun() {
    billingDayPopUp_->setEnabled(true);
    emit dataAllowanceEnabledChanged(services_.region.alertsAvailable);
    emit ownNumbersEnabledChanged(true);
    firstTimeExecution_ = true;
}

}  // namespace pn::sections
