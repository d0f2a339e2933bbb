// The expenses button: its title, tooltip and level for post-paid and
// prepaid SIMs, with the radio on or off and without a device.

#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"

namespace pn::dock {

// Title and tooltip come from chains of cases in which the first match wins: radio on, then a
// modem with its radio off, then no modem but a remembered SIM. changeExpensesButtonPrepayPostpay
// and handleNotificationTrafficAlertChanged run the whole chain, while
// optimizationTrafficAlertChanged covers only the radio being on and takes the Online figures. All
// three leave their text in expensesTooltipText_ and put it on the button as the last step; the
// two alert handlers refresh the level before that.
QString KVDockWindowController::prepayTitle() const {
    return tr_(services_.regional.isTarvo()
                   ? QStringLiteral("dock.window.expenses.button.title.prepay.text.tarvo")
                   : QStringLiteral("dock.window.expenses.button.title.prepay.text.de"));
}

void KVDockWindowController::setExpensesTitle(const QString& title, bool emphasised) {
    // The emphasised form (subzone gb) is bold and underlined.
    QFont font = expensesButton_->font();
    // Both flags are written each time, so a plain title also clears the emphasis of an earlier
    // one.
    font.setBold(emphasised);
    font.setUnderline(emphasised);
    expensesButton_->setFont(font);
    expensesButton_->setTitle(title);
}

void KVDockWindowController::changeExpensesButtonPrepayPostpay() {
    const DockModem* m = modem();
    const DockRegional& regional = services_.regional;
    // A setting that was never stored counts as not pay and go.
    const bool payAndGo = services_.defaults.boolean("billing_is_pay_and_go").value_or(false);
    // True when an IMSI is stored and its prepaid flag is not set; a missing flag counts as
    // post-paid.
    const bool remembered = services_.defaults.string("ultimaIMSIRegistrado").has_value() &&
                            !services_.defaults.boolean("ultimaIMSIRegistradoisPrePay").value_or(false);
    // The radio cases come first, so with the radio on in DE the stored pay-and-go setting
    // decides, not the modem's isPrepaid().
    if (radioOn() && regional.isDE() && payAndGo) {
        expensesButton_->setHiddenLevelIndicator(true);
        setExpensesTitle(prepayTitle(), false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.launch.text"));
    } else if (radioOn()) {
        if (regional.isAlertsAvailable()) expensesButton_->setHiddenLevelIndicator(false);
        setExpensesTitle(services_.expenses.calculateNewText(), false);
        // The radio is known to be off from here on. Now the modem's isPrepaid() decides, and only
        // in DE.
        expensesTooltipText_ = services_.expenses.calculatetooltip();
    } else if (m && regional.isDE() && m->isPrepaid()) {
        expensesButton_->setHiddenLevelIndicator(true);
        setExpensesTitle(prepayTitle(), false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.prepay.text"));
    } else if (m) {
        if (regional.isAlertsAvailable()) expensesButton_->setHiddenLevelIndicator(false);
        setExpensesTitle(tr_(regional.isDaxFamily() ? QStringLiteral("expenses.dock.simple.text.es")
                                                    : QStringLiteral("expenses.dock.simple.text")),
                         false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.nodevice.text"));
    } else if (remembered) {
        setExpensesTitle(services_.expenses.calculateNewText(), false);
        expensesTooltipText_ = services_.expenses.calculatetooltip();
    }
    // With neither a modem nor a remembered SIM no case matched, so the title stays and the
    // earlier tooltip is set again.
    expensesButton_->setToolTip(pn::plainHtml(expensesTooltipText_));
}

void KVDockWindowController::handleNotificationTrafficAlertChanged() {
    if (services_.appModel.shouldTerminateApp()) return;
    const DockModem* m = modem();
    const DockRegional& regional = services_.regional;
    const bool gb = regional.isGB();
    const bool payAndGo = services_.defaults.boolean("billing_is_pay_and_go").value_or(false);
    const bool remembered = services_.defaults.string("ultimaIMSIRegistrado").has_value() &&
                            !services_.defaults.boolean("ultimaIMSIRegistradoisPrePay").value_or(false);
    // With the radio off mustshowInfo_ keeps its last value.
    if (radioOn()) mustshowInfo_ = !gb;
    // m needs no null test here, since radioOn() is true only when there is a modem. The order
    // matters too: a prepaid SIM in gb must be caught before the general radio case below.
    if (radioOn() && gb && m->isPrepaid()) {
        setExpensesTitle(prepayTitle(), true);
        expensesTooltipText_ = QStringLiteral("https://www.kyra.co.uk/mobilebroadband/account");
    } else if (radioOn() && regional.isDE() && payAndGo) {
        setExpensesTitle(prepayTitle(), false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.launch.text"));
    } else if (radioOn()) {
        setExpensesTitle(services_.expenses.calculateNewText(), gb);
        expensesTooltipText_ = services_.expenses.calculatetooltip();
    } else if (m && (gb || regional.isDE()) && m->isPrepaid()) {
        setExpensesTitle(prepayTitle(), gb);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.prepay.text"));
    } else if (m) {
        if (gb)
            setExpensesTitle(tr_(QStringLiteral("expenses.dock.simple.text3")), true);
        else
            setExpensesTitle(tr_(regional.isDaxFamily() ? QStringLiteral("expenses.dock.simple.text.es")
                                                        : QStringLiteral("expenses.dock.simple.text")),
                             false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.nodevice.text"));
    } else if (remembered) {
        // The indicator's visibility is worked out again only in this case, without a modem; the
        // other cases leave it as it is.
        hiddenLevelIndicator_ = !regional.isAlertsAvailable();
        expensesButton_->setHiddenLevelIndicator(hiddenLevelIndicator_);
        setExpensesTitle(services_.expenses.calculateNewText(), gb);
        expensesTooltipText_ = services_.expenses.calculatetooltip();
    } else {
        // Nothing is known of a SIM here, so only the tooltip is renewed and the title stays.
        expensesTooltipText_ = services_.expenses.calculatetooltip();
    }
    updateLevel();
    const QString details =
        QString::fromStdString(services_.defaults.string("DeboPonerFrenteUserDetails").value_or(""));
    // The stored value works as a one-time request: "yes" in any mix of case brings the user
    // details forward, and the write below resets it on each run, so the next one does not repeat
    // it.
    if (details.toLower() == QLatin1String("yes")) bringUserDetailsFront();
    services_.defaults.set("DeboPonerFrenteUserDetails", "NO");
    expensesButton_->setToolTip(pn::plainHtml(expensesTooltipText_));
}

void KVDockWindowController::optimizationTrafficAlertChanged() {
    // Leaving with the radio off also guarantees a modem, which the isPrepaid() call below relies
    // on.
    if (services_.appModel.shouldTerminateApp() || !radioOn()) return;
    const DockModem* m = modem();
    const DockRegional& regional = services_.regional;
    const bool gb = regional.isGB();
    mustshowInfo_ = !gb;
    if (gb && m->isPrepaid()) {
        setExpensesTitle(prepayTitle(), true);
        expensesTooltipText_ = QStringLiteral("https://www.kyra.co.uk/mobilebroadband/account");
    } else if (regional.isDE() && services_.defaults.boolean("billing_is_pay_and_go").value_or(false)) {
        setExpensesTitle(prepayTitle(), false);
        expensesTooltipText_ = tr_(QStringLiteral("dock.window.expenses.button.tooltip.launch.text"));
    } else {
        // Post-paid figures come from the Online variants of title and tooltip, not from those
        // handleNotificationTrafficAlertChanged uses; the prepaid cases above match its own.
        setExpensesTitle(services_.expenses.calculateNewTextOnline(), gb);
        expensesTooltipText_ = services_.expenses.calculatetooltipOnline();
    }
    updateLevel();
    expensesButton_->setToolTip(pn::plainHtml(expensesTooltipText_));
}

// An alert amount of 0 gives level 0 directly, whatever the traffic total, so levelIndicatorCalcs
// is never given a zero amount. The level is kept in levelIndicator_ as well as shown on the
// button.
void KVDockWindowController::updateLevel() {
    const int amount = services_.expenses.getAmountAlert();
    levelIndicator_ =
        amount == 0 ? 0 : levelIndicatorCalcs(amount, services_.expenses.getTotalTrafficAmount());
    expensesButton_->setValue(levelIndicator_);
}

}  // namespace pn::dock
