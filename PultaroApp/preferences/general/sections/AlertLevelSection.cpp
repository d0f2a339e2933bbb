/*
 * Shows and edits the alert amount held in the expenses manager's current record. A choice, a step
 * or a keystroke is turned into an amount by the alert level rules, stored, read back and shown,
 * and then announced by a notification. loadPopUpButton() has to fill the list before anything
 * selects an item, because the "other" item is found by its place at the end. Programmatic changes
 * to the list run with its signals blocked.
 */
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "PultaroApp/preferences/general/sections/BillingRules.h"
#include "PultaroApp/preferences/general/sections/SectionDefaultsKeys.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::sections {

namespace {
const char* const kOtherKey = "expenses.alert.limit.other";
}  // namespace

AlertLevelSection::AlertLevelSection(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    buildView();
}

// Without a localize function the key itself is shown.
QString AlertLevelSection::tr_(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

void AlertLevelSection::buildView() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dataAllowanceText_ = pn::plainLabel(tr_(regionTexts(services_.region).dataAllowance), this);
    dataAllowanceText_->setObjectName(QStringLiteral("dataAllowanceText"));
    dataAllowanceText_->setWordWrap(true);
    layout->addWidget(dataAllowanceText_);

    auto* row = new QHBoxLayout;
    popUp_ = new QComboBox(this);
    popUp_->setObjectName(QStringLiteral("normalPopUpButton"));
    // activated() comes only from the user's choices, so setCurrentIndex() elsewhere in this class
    // does not lead back into amountNormalChanged().
    connect(popUp_, &QComboBox::activated, this, &AlertLevelSection::amountNormalChanged);
    amountField_ = new QLineEdit(this);
    amountField_->setObjectName(QStringLiteral("amountTextField"));
    amountField_->setMaximumWidth(80);
    // textEdited() is not sent for setText(), so amountTyped() can correct the field without
    // calling itself.
    connect(amountField_, &QLineEdit::textEdited, this, &AlertLevelSection::amountTyped);
    stepper_ = new QWidget(this);
    stepper_->setObjectName(QStringLiteral("stepper"));
    auto* arrows = new QVBoxLayout(stepper_);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const auto& [arrow, step, name] : {std::tuple{Qt::UpArrow, 1, "stepperUp"},
                                            std::tuple{Qt::DownArrow, -1, "stepperDown"}}) {
        auto* button = new QToolButton(stepper_);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setFixedSize(16, 11);
        // The init-capture copies the step into the lambda: each button keeps its own +1 or -1
        // after the loop ends.
        connect(button, &QToolButton::clicked, this, [this, step = step] { stepperValueModified(step); });
        arrows->addWidget(button);
    }
    // The unit of the free amount; the list's items carry their own.
    unit_ = pn::plainLabel(QStringLiteral("MB"), this);
    unit_->setObjectName(QStringLiteral("amountUnit"));
    row->addWidget(popUp_);
    row->addWidget(amountField_);
    row->addWidget(stepper_);
    row->addWidget(unit_);
    row->addStretch();
    layout->addLayout(row);
    showFreeAmount(false, {});
}

// The separator counts as an item: with three levels it sits at 3 and "other" at 4. On an empty
// list this is -1, which selects nothing.
int AlertLevelSection::otherIndex() const { return popUp_->count() - 1; }

// No record reads as -1, the same value as no stored amount, so effectiveAmount() supplies the
// default in both cases.
double AlertLevelSection::currentAmount() const {
    const expenses::KVExpense* record = services_.expenses.actualexpense();
    return record ? record->normalAlert.amount : -1;
}

// Returns what the record holds after the change, not the argument, so that callers can show what
// was really kept.
double AlertLevelSection::storeAmount(double megabytes) {
    services_.expenses.changeAmountNormalNoTranslation(megabytes);
    return currentAmount();
}

void AlertLevelSection::loadPopUpButton() {
    const QSignalBlocker quiet(popUp_);
    popUp_->clear();
    popUp_->addItems(alertLevelTitles(services_.levels));
    popUp_->insertSeparator(popUp_->count());
    popUp_->addItem(tr_(QString::fromLatin1(kOtherKey)));
    // This selection stays on show when calcViewAlert() returns early for a first run; otherwise
    // showAmount() replaces it. The check for an empty default keeps a level of 0 from being
    // selected merely because effectiveAmount() falls back to 0.
    const auto byDefault = services_.levels.items.indexOf(effectiveAmount(services_.levels, -1));
    popUp_->setCurrentIndex(byDefault >= 0 && !services_.levels.defaultLevel.isEmpty() ? int(byDefault) : otherIndex());
    calcViewAlert();
}

void AlertLevelSection::calcViewAlert(bool afterRegistration) {
    // With neither a current record nor a remembered SIM there is nothing to store into, so the
    // pane is asked for its first-run state instead. afterRegistration skips this test.
    if (!afterRegistration && !services_.expenses.actualexpense() &&
        !services_.defaults.hasStoredValue(kRememberedImsiKey)) {
        emit firstRunEnableRequested();
        return;
    }
    // The default becomes the stored amount here: with -1 stored and a default of "500", 500 is
    // written and shown, and later steps start from 500.
    const double amount = effectiveAmount(services_.levels, currentAmount());
    storeAmount(amount);
    showAmount(amount);
}

void AlertLevelSection::showAmount(double megabytes) {
    const AlertLevelView view = alertLevelView(services_.levels, megabytes);
    const QSignalBlocker quiet(popUp_);
    popUp_->setCurrentIndex(view.item ? *view.item : otherIndex());
    showFreeAmount(view.freeAmountShown, view.freeAmount);
}

void AlertLevelSection::showFreeAmount(bool shown, const QString& text) {
    amountField_->setText(text);
    amountField_->setVisible(shown);
    stepper_->setVisible(shown);
    unit_->setVisible(shown);
}

void AlertLevelSection::clearFreeAmount() { showFreeAmount(false, {}); }

void AlertLevelSection::amountNormalChanged(int index) {
    const std::optional<double> amount = amountForItem(services_.levels, index);
    if (!amount) {
        // "Other": the free amount offers the amount as it is; nothing changes yet.
        const QSignalBlocker quiet(popUp_);
        // Selected again because this method can also be called with an index that the list does
        // not have on show; an amount of -1 is offered as 0.
        popUp_->setCurrentIndex(otherIndex());
        showFreeAmount(true, pn::wholeMegabytesFigure(std::max(0.0, currentAmount())));
        return;
    }
    // The new amount normally matches a level exactly, so showAmount() also hides a free field
    // left open by "other".
    showAmount(storeAmount(*amount));
    services_.notifications.post(kAlertsModified, platform::senderOf(this));
}

void AlertLevelSection::stepperValueModified(int step) {
    const std::optional<double> next = steppedAmount(currentAmount(), step);
    if (!next) return;
    const double stored = storeAmount(*next);
    const QSignalBlocker quiet(popUp_);
    // "Other" stays selected even when a step lands on a level, such as 499 to 500. Going through
    // showAmount() would hide the arrows in the middle of stepping.
    popUp_->setCurrentIndex(otherIndex());
    showFreeAmount(true, pn::wholeMegabytesFigure(stored));
    announceFromGeneral();
}

void AlertLevelSection::amountTyped(const QString& text) {
    const TypedAmount typed = filterTypedAmount(text);
    // setText() moves the cursor to the end, so the field is rewritten only when the filter
    // changed something, as from "12a" to "12".
    if (amountField_->text() != typed.text) amountField_->setText(typed.text);
    // An emptied field leaves the stored amount as it was.
    if (!typed.amount) return;
    // Each accepted edit is stored and announced: typing 500 stores 5, then 50, then 500.
    const double stored = storeAmount(*typed.amount);
    // The field stays while the user types; a level of that amount is selected.
    const AlertLevelView view = alertLevelView(services_.levels, stored);
    const QSignalBlocker quiet(popUp_);
    popUp_->setCurrentIndex(view.item ? *view.item : otherIndex());
    announceFromGeneral();
}

// Shared by typing and stepping. A choice from the list posts kAlertsModified instead and does not
// call darAltaAlertas().
void AlertLevelSection::announceFromGeneral() {
    services_.notifications.post(kAlertsModifiedFromGeneral, platform::senderOf(this));
    services_.expenses.darAltaAlertas();
}

}  // namespace pn::sections
