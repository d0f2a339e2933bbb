/*
 * Builds the progress dialog and the answer dialog once, both hidden, and afterwards only
 * retitles, refills, shows or hides them from the plan controller's state. User input runs the
 * other way: a button or a close gesture calls the controller and leaves its state to decide what
 * shows. Nothing here listens to the controller's changed(), so the owning window has to call
 * follow() after each change.
 */
#include "PultaroApp/services/mobilityplan/ui/MobilityPlanRequestPanels.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn {

MobilityPlanRequestPanels::MobilityPlanRequestPanels(PNMobilityPlanWindowController* plan,
                                                     const std::function<QString(const QString&)>& localize,
                                                     QWidget* window)
    : QObject(window), plan_(plan) {
    // Modal to its window only: the rest of the application stays usable while the network answers.
    progressPanel_ = new QDialog(window);
    progressPanel_->setObjectName(QStringLiteral("progressPanel"));
    progressPanel_->setWindowModality(Qt::WindowModal);
    auto* progress = new QVBoxLayout(progressPanel_);
    progress->addWidget(
        pn::plainLabel(localize(QStringLiteral("mobilityplan.progress.text")), progressPanel_));
    auto* spinner = new QProgressBar(progressPanel_);
    spinner->setObjectName(QStringLiteral("requestingPassword"));
    // An equal minimum and maximum make Qt draw a busy indicator, since there is no measure of how
    // far the request has come.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    progress->addWidget(spinner);
    cancelButton_ = new QPushButton(localize(QStringLiteral("button.label.cancel")), progressPanel_);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* progressButtons = new QHBoxLayout();
    progressButtons->addStretch();
    progressButtons->addWidget(cancelButton_);
    progress->addLayout(progressButtons);
    progressPanel_->setMinimumWidth(320);
    // Shared by the button and by rejected(). Hiding the panel with setVisible(false), as follow()
    // does, emits no rejected(), so a request that ends normally is not taken for a cancel.
    const auto cancelRequest = [this] {
        if (plan_) plan_->cancelRequest();
    };
    connect(cancelButton_, &QPushButton::clicked, this, cancelRequest);
    // Escape or the title bar's close cancel as the button does.
    connect(progressPanel_, &QDialog::rejected, this, cancelRequest);

    responseWindow_ = new QDialog(window);
    responseWindow_->setObjectName(QStringLiteral("responseWindow"));
    responseWindow_->setWindowModality(Qt::ApplicationModal);
    auto* response = new QVBoxLayout(responseWindow_);
    responseField_ = pn::plainLabel(responseWindow_);
    responseField_->setObjectName(QStringLiteral("responseField"));
    responseField_->setWordWrap(true);
    // The answer comes from the network; markup in it is shown as the characters it is.
    responseField_->setTextFormat(Qt::PlainText);
    responseField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    responseField_->setMinimumWidth(300);
    auto* close = new QPushButton(localize(QStringLiteral("button.label.accept")), responseWindow_);
    close->setObjectName(QStringLiteral("closeResponseButton"));
    close->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(close);
    response->addWidget(responseField_);
    response->addLayout(buttons);
    // The click only tells the controller. The dialog goes when follow() next finds
    // responseWindowShown() false.
    connect(close, &QPushButton::clicked, this, [this] {
        if (plan_) plan_->closeResponseWindow();
    });
    // Closing it by the title bar ends the answer as the button does.
    connect(responseWindow_, &QDialog::rejected, this, [this] {
        // The check keeps the controller from being told to close an answer it already counts as
        // closed.
        if (plan_ && plan_->responseWindowShown()) plan_->closeResponseWindow();
    });
}

// With no plan both dialogs stay hidden, as they were built. Titles and text are set before
// visibility, so a panel does not appear with the previous request's content.
void MobilityPlanRequestPanels::follow() {
    if (!plan_) return;
    progressPanel_->setWindowTitle(plan_->titles().progressPanel);
    responseWindow_->setWindowTitle(plan_->titles().responseWindow);
    responseField_->setText(plan_->responseText());
    progressPanel_->setVisible(plan_->requestRunning());
    // Touched only on a difference, so a repeated follow() leaves an open answer window alone.
    if (plan_->responseWindowShown() != responseWindow_->isVisible())
        responseWindow_->setVisible(plan_->responseWindowShown());
}

}  // namespace pn
