/*
 * Builds the top-up window's widgets once and then keeps them in step with the controller. Clicks
 * and typed text go to the controller, which announces its new state with changed; refresh() then
 * reads that state back into the widgets, so the window decides nothing about requests itself.
 * Which widgets exist is settled in the constructor by the controller's member, and the Tarvo-only
 * pointers stay null otherwise. The controller is held by reference and must outlive the window.
 */
#include "PultaroApp/services/prepay/de/ui/KVPrepayDEWindow.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/prepay/de/KVPrepayWindowController.h"
#include "PultaroApp/services/prepay/de/PrepayCodes.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"

namespace pn::prepay {

namespace {

using Member = KVPrepayWindowController::Member;
using PageState = KVPrepayWindowController::PageState;

// There is no default case, so a compiler that checks enum switches can point out a state added
// later. The empty key after the switch covers only a value outside the enum.
QString pageStatusKey(PageState state) {
    switch (state) {
        case PageState::Placeholder:
            return QStringLiteral("window.prepay.de.page.offline");
        case PageState::Probing:
            return QStringLiteral("window.prepay.de.page.loading");
        case PageState::Loaded:
            return QStringLiteral("window.prepay.de.page.loaded");
        case PageState::Failed:
            return QStringLiteral("window.prepay.de.page.failed");
    }
    return {};
}

}  // namespace

// Only builds the box; showing it is left to the caller. With a null parent the caller must also
// delete it, as runModalAlert() does.
QDialog* makePrepayAlertBox(const QString& title, const QString& message, const QString& button,
                            QWidget* parent) {
    auto* box = pn::plainMessageBox(QMessageBox::Warning, QString(), title, message, parent);
    box->addButton(button, QMessageBox::AcceptRole);
    return box;
}

// exec() runs its own event loop until the box closes, so timers and modem answers can still
// arrive during the call. The box has a single button: the alternate one is not shown, and the
// result is true however the box was closed, by Escape too.
bool PrepayAlertBoxes::runModalAlert(const QString& title, const QString& message,
                                     const QString& defaultButton, const QString&) {
    QDialog* box = makePrepayAlertBox(title, message, defaultButton, nullptr);
    box->exec();
    delete box;
    return true;
}

// Only writes the error to the log; no box appears and the application keeps running.
void PrepayAlertBoxes::presentErrorAndTerminate(const Error& error) {
    LC_LOG_ERROR("Prepay: %s", qPrintable(error.localizedDescription()));
}

// The order matters: all widgets and panels are made first, then connected, then filled by
// refresh(), which uses most of them without a null check. They are children of the window or its
// group boxes, so Qt deletes them with it.
KVPrepayDEWindow::KVPrepayDEWindow(KVPrepayWindowController& controller,
                                   std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent), controller_(controller), localize_(std::move(localize)) {
    const bool tarvo = controller_.member() == Member::Tarvo;
    setWindowTitle(localize_(tarvo ? QStringLiteral("window.prepay.tarvo.title")
                                   : QStringLiteral("window.prepay.de.title")));
    auto* layout = new QVBoxLayout(this);

    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::StyledPanel);
    auto* pageLayout = new QVBoxLayout(page);
    pageStatus_ = pn::plainLabel(page);
    pageStatus_->setWordWrap(true);
    pageStatus_->setTextFormat(Qt::PlainText);
    openPageButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.de.page.open")), page);
    pageLayout->addWidget(pageStatus_);
    pageLayout->addWidget(openPageButton_, 0, Qt::AlignLeft);
    layout->addWidget(page);

    auto* balance = new QGroupBox(localize_(QStringLiteral("window.prepay.de.balance.group")), this);
    auto* balanceLayout = new QFormLayout(balance);
    checkBalanceButton_ =
        new QPushButton(localize_(QStringLiteral("window.prepay.de.balance.button")), balance);
    balanceLayout->addRow(checkBalanceButton_);
    voucherText_ = new QLineEdit(balance);
    voucherText_->setPlaceholderText(localize_(QStringLiteral("window.prepay.de.voucher.placeholder")));
    // The limit holds for Tarvo vouchers only; in the other zone the field keeps Qt's own default
    // length.
    if (tarvo) voucherText_->setMaxLength(int(kTarvoVoucherMaxLength));
    rechargeButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.de.recharge.button")), balance);
    auto* voucherRow = new QHBoxLayout;
    voucherRow->addWidget(voucherText_, 1);
    voucherRow->addWidget(rechargeButton_);
    balanceLayout->addRow(localize_(QStringLiteral("window.prepay.de.voucher.label")), voucherRow);
    responseText_ = pn::plainLabel(balance);
    responseText_->setTextFormat(Qt::PlainText);
    responseText_->setWordWrap(true);
    // Lets the user mark and copy the operator's answer, which a label doesn't allow by default.
    responseText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    balanceLayout->addRow(localize_(QStringLiteral("window.prepay.de.response.label")), responseText_);
    if (tarvo) {
        smsButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.tarvo.sms.button")), balance);
        bankTransferButton_ =
            new QPushButton(localize_(QStringLiteral("window.prepay.tarvo.bank.button")), balance);
        auto* tarvoRow = new QHBoxLayout;
        tarvoRow->addWidget(smsButton_);
        tarvoRow->addWidget(bankTransferButton_);
        tarvoRow->addStretch();
        balanceLayout->addRow(tarvoRow);
    }
    layout->addWidget(balance);

    auto* services = new QGroupBox(localize_(QStringLiteral("window.prepay.de.services.group")), this);
    auto* servicesLayout = new QFormLayout(services);
    ussdTextfield_ = new QLineEdit(services);
    // Not localized, because a dial code reads the same in each language. It is only a hint: the
    // field's text stays empty until something is typed, so this code is not sent by itself.
    ussdTextfield_->setPlaceholderText(QStringLiteral("*100#"));
    ussdButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.de.ussd.button")), services);
    auto* ussdRow = new QHBoxLayout;
    ussdRow->addWidget(ussdTextfield_, 1);
    ussdRow->addWidget(ussdButton_);
    servicesLayout->addRow(localize_(QStringLiteral("window.prepay.de.ussd.label")), ussdRow);
    planManagerButton_ =
        new QPushButton(localize_(QStringLiteral("window.prepay.de.planmanager.button")), services);
    servicesLayout->addRow(planManagerButton_);
    layout->addWidget(services);

    // The label is kept in a member because refresh() rewrites its text for each request. The SMS
    // panel's text below is set once, so a local pointer is enough there.
    loadingPanel_ = makePanel(&loadingText_);
    if (tarvo) {
        QLabel* smsText = nullptr;
        queryingPanel_ = makePanel(&smsText);
        queryingPanel_->setWindowTitle(localize_(QStringLiteral("window.prepay.tarvo.sms.title")));
        smsText->setText(localize_(QStringLiteral("window.prepay.tarvo.sms.text")));
        // Unlike the two panels this dialog is given no modality and no spinner: it holds
        // instructions to read, not a request to wait for.
        bankTransferWindow_ = new QDialog(this);
        bankTransferWindow_->setWindowTitle(localize_(QStringLiteral("window.prepay.tarvo.bank.title")));
        auto* bankLayout = new QVBoxLayout(bankTransferWindow_);
        auto* bankText =
            pn::plainLabel(localize_(QStringLiteral("window.prepay.tarvo.bank.text")), bankTransferWindow_);
        bankText->setWordWrap(true);
        bankText->setTextFormat(Qt::PlainText);
        bankLayout->addWidget(bankText);
    }

    connect(openPageButton_, &QPushButton::clicked, this, [this] { controller_.openTopUpPage(); });
    connect(checkBalanceButton_, &QPushButton::clicked, this, [this] { controller_.check(); });
    connect(rechargeButton_, &QPushButton::clicked, this, [this] { controller_.recharge(); });
    // textEdited fires for the user's typing only, not for setText(). With textChanged, the text
    // that refresh() writes into the field would be sent straight back to the controller.
    connect(voucherText_, &QLineEdit::textEdited, this,
            [this](const QString& text) { controller_.setVoucherText(text); });
    connect(ussdTextfield_, &QLineEdit::textEdited, this,
            [this](const QString& text) { controller_.setUssdText(text); });
    connect(ussdButton_, &QPushButton::clicked, this, [this] { controller_.sendUSSD(); });
    connect(planManagerButton_, &QPushButton::clicked, this, [this] { controller_.runPlanManager(); });
    if (smsButton_)
        connect(smsButton_, &QPushButton::clicked, this, [this] { controller_.sendRechargeSMS(); });
    if (bankTransferButton_)
        connect(bankTransferButton_, &QPushButton::clicked, this,
                [this] { controller_.orderFrontBankkonto(); });
    connect(&controller_, &KVPrepayWindowController::changed, this, &KVPrepayDEWindow::refresh);
    connect(&controller_, &KVPrepayWindowController::bankTransferRequested, this,
            &KVPrepayDEWindow::showBankTransfer);
    // The controller exists before the window and may have changed already, so its present state
    // is fetched once without waiting for a signal.
    refresh();
}

// Makes a hidden panel and hands its label back through `text`, for the caller to fill. The panel
// blocks input to the application's other windows while shown. Closing it cancels nothing, since
// no handler is connected to it here; a later refresh() shows it again if the request is still
// running.
QDialog* KVPrepayDEWindow::makePanel(QLabel** text) {
    auto* panel = new QDialog(this);
    panel->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(panel);
    *text = pn::plainLabel(panel);
    (*text)->setWordWrap(true);
    auto* spinner = new QProgressBar(panel);
    // A range from 0 to 0 makes Qt draw a moving busy bar, as the length of a request isn't known
    // beforehand.
    spinner->setRange(0, 0);
    layout->addWidget(*text);
    layout->addWidget(spinner);
    return panel;
}

void KVPrepayDEWindow::showWindow() {
    pn::showInFront(this);
}

void KVPrepayDEWindow::showBankTransfer() {
    // The signal is connected in both zones, but the dialog is made for Tarvo only.
    if (!bankTransferWindow_) return;
    pn::showInFront(bankTransferWindow_);
}

// Takes over the controller's whole state at each change instead of tracking what changed, so it
// may run any number of times. While a request runs, the balance, USSD and plan manager buttons
// are off and the loading panel is up; when it ends, the next call reverses both.
void KVPrepayDEWindow::refresh() {
    pageStatus_->setText(localize_(pageStatusKey(controller_.pageState())));
    openPageButton_->setEnabled(controller_.pageState() == PageState::Loaded);
    const bool idle = !controller_.requestRunning();
    checkBalanceButton_->setEnabled(idle);
    // Written only when it differs, because setText() moves the cursor to the end. Someone who
    // corrects 1234 to 1934 in the middle has already passed 1934 to the controller, so the texts
    // match and the cursor stays put.
    if (voucherText_->text() != controller_.voucherText()) voucherText_->setText(controller_.voucherText());
    // The controller applies its own rule here, so the plain idle flag is not used for this
    // button.
    rechargeButton_->setEnabled(controller_.rechargeEnabled());
    responseText_->setText(controller_.responseText());
    ussdButton_->setEnabled(idle);
    planManagerButton_->setEnabled(idle);
    loadingPanel_->setWindowTitle(controller_.progressTitle());
    loadingText_->setText(controller_.progressText());
    // Shown after its title and text are set, so it doesn't come up with those of the last
    // request. setVisible() returns at once, unlike exec(), which would hold up this slot until
    // the panel closed.
    loadingPanel_->setVisible(controller_.requestRunning());
    if (queryingPanel_) queryingPanel_->setVisible(controller_.smsPanelShown());
}

}  // namespace pn::prepay
