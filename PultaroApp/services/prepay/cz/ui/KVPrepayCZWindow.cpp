/*
 * Builds the prepay window and keeps it in step with its controller. Input goes one way: the text
 * field and the buttons call the controller, which checks, sends and emits changed(). State comes
 * back the other way: refresh() reads the controller's properties and sets the field, the buttons,
 * the balance and the progress panel from them. The window keeps no request state of its own, so
 * refresh() may run at any time once the constructor has made the widgets.
 */
#include "PultaroApp/services/prepay/cz/ui/KVPrepayCZWindow.h"

#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/prepay/cz/KVPrepayCZWindowController.h"
#include "PultaroApp/services/prepay/cz/VoucherCode.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

KVPrepayCZWindow::KVPrepayCZWindow(KVPrepayCZWindowController& controller,
                                   std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("PrepayCZ"));
    setWindowTitle(localize_(QStringLiteral("service.prepay.name")));
    auto* column = new QVBoxLayout(this);

    auto* intro = pn::plainLabel(localize_(QStringLiteral("window.prepay.cz.intro")), this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* form = new QFormLayout();
    // Takes 16 + 8 = 24 characters at most; a code of 20 digits can thus be typed, and
    // voucherCode() turns it down.
    voucherText_ = new QLineEdit(this);
    voucherText_->setObjectName(QStringLiteral("voucherText"));
    // A little room past the longest code, so a mistyped one shows whole and is refused.
    voucherText_->setMaxLength(int(pn::prepaycz::kMaxVoucherDigits) + 8);
    voucherText_->setPlaceholderText(localize_(QStringLiteral("window.prepay.cz.voucher.placeholder")));
    rechargeButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.cz.button.recharge")), this);
    rechargeButton_->setObjectName(QStringLiteral("rechargeButton"));
    auto* voucherRow = new QHBoxLayout();
    voucherRow->addWidget(voucherText_, 1);
    voucherRow->addWidget(rechargeButton_);
    form->addRow(localize_(QStringLiteral("window.prepay.cz.voucher.label")), voucherRow);

    balanceField_ = pn::plainLabel(this);
    balanceField_->setObjectName(QStringLiteral("balanceField"));
    // The text comes from the network, so it is shown as it is and never read as markup.
    balanceField_->setTextFormat(Qt::PlainText);
    balanceField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    balanceField_->setWordWrap(true);
    checkBalanceButton_ = new QPushButton(localize_(QStringLiteral("window.prepay.cz.button.balance")), this);
    checkBalanceButton_->setObjectName(QStringLiteral("checkBalanceButton"));
    auto* balanceRow = new QHBoxLayout();
    balanceRow->addStretch();
    balanceRow->addWidget(checkBalanceButton_);
    form->addRow(localize_(QStringLiteral("window.prepay.cz.balance.label")), balanceRow);
    column->addLayout(form);
    // The operator's answer may take several lines: the whole width is its own.
    column->addWidget(balanceField_);
    column->addStretch();

    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setToolTip(pn::plainHtml(localize_(QStringLiteral("window.prepay.cz.help.tooltip"))));
    // As wide as its preferred height, which makes the button about square.
    help->setFixedWidth(help->sizeHint().height());
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(help);
    bottom->addStretch();
    column->addLayout(bottom);
    setMinimumWidth(420);

    // The controller is the context object, so Qt drops these connections when it is destroyed and
    // no lambda calls a controller that is gone.
    connect(voucherText_, &QLineEdit::textChanged, &controller_,
            [this](const QString& text) { controller_.setVoucherText(text); });
    // Return works even while the button is disabled; recharge() makes its own checks.
    connect(voucherText_, &QLineEdit::returnPressed, &controller_, [this] { controller_.recharge(); });
    connect(rechargeButton_, &QPushButton::clicked, &controller_, [this] { controller_.recharge(); });
    connect(checkBalanceButton_, &QPushButton::clicked, &controller_, [this] { controller_.check(); });
    connect(help, &QPushButton::clicked, &controller_, [this] { controller_.showHelp(); });

    loadingPanel_ = new QDialog(this);
    loadingPanel_->setObjectName(QStringLiteral("loadingPanel"));
    // While the panel shows, it blocks input to the application's other windows, so no second
    // request can be started from the buttons.
    loadingPanel_->setWindowModality(Qt::ApplicationModal);
    auto* progress = new QVBoxLayout(loadingPanel_);
    progressText_ = pn::plainLabel(loadingPanel_);
    progressText_->setWordWrap(true);
    progress->addWidget(progressText_);
    loadingProgress_ = new QProgressBar(loadingPanel_);
    loadingProgress_->setObjectName(QStringLiteral("loadingProgress"));
    // An empty range makes Qt draw a busy bar, as the length of the wait is not known.
    loadingProgress_->setRange(0, 0);
    loadingProgress_->setTextVisible(false);
    progress->addWidget(loadingProgress_);
    loadingPanel_->setMinimumWidth(320);

    // Connected after the widgets are made, since refresh() uses them all without a null test. The
    // call below it sets the first state, before any signal has come.
    connect(&controller_, &KVPrepayCZWindowController::changed, this, [this] { refresh(); });
    refresh();
}

KVPrepayCZWindow::~KVPrepayCZWindow() = default;

// Refreshed first, so the window does not open with buttons from an earlier modem state.
void KVPrepayCZWindow::showWindow() {
    refresh();
    pn::showInFront(this);
}

bool KVPrepayCZWindow::event(QEvent* event) {
    // A modem may come or go while the window is in the background.
    if (event->type() == QEvent::WindowActivate) refresh();
    return QWidget::event(event);
}

// The text is set only when it differs, because setText() moves the cursor to the end and would
// disturb the user in the middle of the field. While typing, the text has already reached the
// controller when changed() comes back here, so the two are equal and the round ends.
void KVPrepayCZWindow::refresh() {
    if (voucherText_->text() != controller_.voucherText()) voucherText_->setText(controller_.voucherText());
    rechargeButton_->setEnabled(controller_.enabledRecharge());
    checkBalanceButton_->setEnabled(controller_.balanceEnabled());
    balanceField_->setText(controller_.balanceString());
    loadingPanel_->setWindowTitle(controller_.progressTitle());
    progressText_->setText(controller_.textprogress());
    // changed() also comes for reasons other than a request, so the panel is touched only when its
    // visibility is out of step. If the user closes it while a request runs, the next refresh
    // shows it again.
    if (controller_.requestRunning() != loadingPanel_->isVisible()) {
        loadingPanel_->setVisible(controller_.requestRunning());
        if (loadingPanel_->isVisible()) loadingPanel_->raise();
    }
}
