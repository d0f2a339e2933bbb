#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"

PNMobilityPlanWindow::PNMobilityPlanWindow(PNMobilityPlanWindowController& controller,
                                           std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("mobilityPlanWindow"));
    auto* column = new QVBoxLayout(this);
    auto* intro = new QLabel(localize_(QStringLiteral("mobilityplan.window.intro")), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    const auto button = [this, column](const char* key, const char* name) {
        auto* made = new QPushButton(localize_(QString::fromLatin1(key)), this);
        made->setObjectName(QString::fromLatin1(name));
        column->addWidget(made);
        return made;
    };
    sessionKeyButton_ = button("mobilityplan.button.session.key", "sessionKeyButton");
    activateButton_ = button("mobilityplan.button.activate", "activateButton");
    statusButton_ = button("mobilityplan.button.status", "statusButton");
    noModemLabel_ = new QLabel(localize_(QStringLiteral("mobilityplan.no.modem")), this);
    noModemLabel_->setWordWrap(true);
    column->addWidget(noModemLabel_);
    column->addSpacing(12);
    column->addStretch();
    coverageMapButton_ = button("mobilityplan.button.coverage.map", "coverageMapButton");
    setMinimumWidth(340);
    connect(sessionKeyButton_, &QPushButton::clicked, &controller_, [this] { controller_.requestSessionKey(); });
    connect(activateButton_, &QPushButton::clicked, &controller_, [this] { controller_.activateSession(); });
    connect(statusButton_, &QPushButton::clicked, &controller_, [this] { controller_.requestSessionStatus(); });
    connect(coverageMapButton_, &QPushButton::clicked, &controller_, [this] { controller_.showCoverageMap(); });

    // Modal to the plan window only: the rest of the application stays usable while the network answers.
    progressPanel_ = new QDialog(this);
    progressPanel_->setObjectName(QStringLiteral("progressPanel"));
    progressPanel_->setWindowModality(Qt::WindowModal);
    auto* progress = new QVBoxLayout(progressPanel_);
    progress->addWidget(new QLabel(localize_(QStringLiteral("mobilityplan.progress.text")), progressPanel_));
    auto* spinner = new QProgressBar(progressPanel_);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    progress->addWidget(spinner);
    cancelButton_ = new QPushButton(localize_(QStringLiteral("button.label.cancel")), progressPanel_);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* progressButtons = new QHBoxLayout();
    progressButtons->addStretch();
    progressButtons->addWidget(cancelButton_);
    progress->addLayout(progressButtons);
    progressPanel_->setMinimumWidth(320);
    connect(cancelButton_, &QPushButton::clicked, &controller_, [this] { controller_.cancelRequest(); });
    // Escape or the title bar's close cancel as the button does.
    connect(progressPanel_, &QDialog::rejected, &controller_, [this] { controller_.cancelRequest(); });

    responseWindow_ = new QDialog(this);
    responseWindow_->setObjectName(QStringLiteral("responseWindow"));
    responseWindow_->setWindowModality(Qt::ApplicationModal);
    auto* response = new QVBoxLayout(responseWindow_);
    responseField_ = new QLabel(responseWindow_);
    responseField_->setObjectName(QStringLiteral("responseField"));
    responseField_->setWordWrap(true);
    responseField_->setTextFormat(Qt::PlainText);
    responseField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    responseField_->setMinimumWidth(300);
    auto* close = new QPushButton(localize_(QStringLiteral("button.label.accept")), responseWindow_);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(close);
    response->addWidget(responseField_);
    response->addLayout(buttons);
    connect(close, &QPushButton::clicked, &controller_, [this] { controller_.closeResponseWindow(); });
    // Closing it by the title bar ends the answer as the button does.
    connect(responseWindow_, &QDialog::rejected, &controller_, [this] {
        if (controller_.responseWindowShown()) controller_.closeResponseWindow();
    });

    connect(&controller_, &PNMobilityPlanWindowController::changed, this, [this] { refresh(); });
    connect(&controller_, &PNMobilityPlanWindowController::planWindowRequested, this, [this] {
        refresh();
        show();
        raise();
        activateWindow();
    });
    refresh();
}

PNMobilityPlanWindow::~PNMobilityPlanWindow() = default;

bool PNMobilityPlanWindow::event(QEvent* event) {
    // A modem may come or go while the window is in the background.
    if (event->type() == QEvent::WindowActivate) refresh();
    return QWidget::event(event);
}

void PNMobilityPlanWindow::refresh() {
    const auto& titles = controller_.titles();
    setWindowTitle(titles.window);
    progressPanel_->setWindowTitle(titles.progressPanel);
    responseWindow_->setWindowTitle(titles.responseWindow);
    const bool enabled = controller_.requestsEnabled();
    for (QPushButton* request : {sessionKeyButton_, activateButton_, statusButton_}) request->setEnabled(enabled);
    noModemLabel_->setVisible(!controller_.hasModem());
    coverageMapButton_->setVisible(controller_.hasCoverageMap());
    progressPanel_->setVisible(controller_.requestRunning());
    responseField_->setText(controller_.responseText());
    if (controller_.responseWindowShown() != responseWindow_->isVisible())
        responseWindow_->setVisible(controller_.responseWindowShown());
}

QWidget* makeMobilityPlanPreferencesView(const QString& viewName,
                                         const std::function<QString(const QString&)>& localize) {
    auto* view = new QWidget();
    view->setObjectName(viewName);
    auto* column = new QVBoxLayout(view);
    auto* text = new QLabel(localize(QStringLiteral("mobilityplan.preferences.text")), view);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    return view;
}
