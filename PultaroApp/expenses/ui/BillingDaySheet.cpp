/*
 * Shows a list of billing days and passes the chosen row to the controller. The constructor leaves
 * the list empty, so prepare must run before the sheet is opened. Save closes the sheet as
 * accepted and hands over the row; the Cancel button, the Escape key and closing the sheet all end
 * in the rejected signal, the one place from which the controller hears of a cancel.
 */
#include "PultaroApp/expenses/ui/BillingDaySheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/widgets/text/PlainText.h"

BillingDaySheet::BillingDaySheet(KVPNExpensesController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setObjectName(QStringLiteral("changeBillingDayPanel"));
    setWindowTitle(controller_.localize(QStringLiteral("window.expenses.billingday.title")));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    auto* text =
        pn::plainLabel(controller_.localize(QStringLiteral("window.expenses.billingday.text")), this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("billingDayText"));
    layout->addWidget(text);
    popUp_ = new QComboBox(this);
    popUp_->setObjectName(QStringLiteral("billingDayPopUp"));
    popUp_->setMaxVisibleItems(12);
    layout->addWidget(popUp_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancelButton = new QPushButton(controller_.localize(QStringLiteral("ca.cancelar")), this);
    cancelButton->setObjectName(QStringLiteral("cancelBillingDayButton"));
    auto* saveButton = new QPushButton(controller_.localize(QStringLiteral("window.expenses.billingday.save")), this);
    saveButton->setObjectName(QStringLiteral("saveBillingDayButton"));
    saveButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &BillingDaySheet::save);
    connect(cancelButton, &QPushButton::clicked, this, &BillingDaySheet::cancel);
    // Tied to the signal and not to the button, so that Escape is reported too. This is why
    // cancel() only rejects: a call to the controller there would report the same cancel twice.
    connect(this, &QDialog::rejected, this, [this] { controller_.cancelsetCustomBillingDay(); });
    setMinimumWidth(320);
}

void BillingDaySheet::prepare() {
    // The sheet is reused, so the old days must go first or each opening would add them again. The
    // controller's tag is used as a row of this list, the same kind of number that save hands
    // back.
    popUp_->clear();
    popUp_->addItems(controller_.billingDayChoices());
    popUp_->setCurrentIndex(std::clamp(controller_.entero_selected_tag(), 0, popUp_->count() - 1));
}

void BillingDaySheet::save() {
    // Read before accept(), so the row is the one selected at the click, whatever a handler of the
    // accepted signal does to the list. The controller is called last, when the sheet is already
    // hidden.
    const int index = popUp_->currentIndex();
    accept();
    controller_.savesetCustomBillingDay(index);
}

void BillingDaySheet::cancel() { reject(); }
