/*
 * Lays out the plan window and keeps it in step with its controller, and also makes the service's
 * small settings view. Clicks go straight to the controller; its signals come back to refresh(),
 * which rereads the whole state and passes the update on to the request panels. The window keeps
 * no copy of that state, so refresh() may run at any time and any number of times.
 */
#include "PultaroApp/services/mobilityplan/ui/PNMobilityPlanWindow.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PultaroApp/services/mobilityplan/PNMobilityPlanWindowController.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"

PNMobilityPlanWindow::PNMobilityPlanWindow(PNMobilityPlanWindowController& controller,
                                           std::function<QString(const QString&)> localize, QWidget* parent)
    : QWidget(parent, Qt::Window), controller_(controller), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("mobilityPlanWindow"));
    auto* column = new QVBoxLayout(this);
    auto* intro = pn::plainLabel(localize_(QStringLiteral("mobilityplan.window.intro")), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Each button joins the column when it is made, so the order of the calls is the order on
    // screen; the map button, made after the stretch, sits at the bottom.
    const auto button = [this, column](const char* key, const char* name) {
        auto* made = new QPushButton(localize_(QString::fromLatin1(key)), this);
        made->setObjectName(QString::fromLatin1(name));
        column->addWidget(made);
        return made;
    };
    sessionKeyButton_ = button("mobilityplan.button.session.key", "sessionKeyButton");
    activateButton_ = button("mobilityplan.button.activate", "activateButton");
    statusButton_ = button("mobilityplan.button.status", "statusButton");
    noModemLabel_ = pn::plainLabel(localize_(QStringLiteral("mobilityplan.no.modem")), this);
    noModemLabel_->setWordWrap(true);
    column->addWidget(noModemLabel_);
    column->addSpacing(12);
    column->addStretch();
    coverageMapButton_ = button("mobilityplan.button.coverage.map", "coverageMapButton");
    setMinimumWidth(340);
    // The controller is the context object of these four connections, so they end when it is
    // destroyed.
    connect(sessionKeyButton_, &QPushButton::clicked, &controller_, [this] { controller_.requestSessionKey(); });
    connect(activateButton_, &QPushButton::clicked, &controller_, [this] { controller_.activateSession(); });
    connect(statusButton_, &QPushButton::clicked, &controller_, [this] { controller_.requestSessionStatus(); });
    connect(coverageMapButton_, &QPushButton::clicked, &controller_, [this] { controller_.showCoverageMap(); });

    // Must exist before the first refresh(), which calls follow() on it. As a child of the window
    // it is deleted with it.
    panels_ = new pn::MobilityPlanRequestPanels(&controller_, localize_, this);

    connect(&controller_, &PNMobilityPlanWindowController::changed, this, [this] { refresh(); });
    // Refreshed before it is raised, so the window comes up with current titles and buttons.
    connect(&controller_, &PNMobilityPlanWindowController::planWindowRequested, this, [this] {
        refresh();
        pn::showInFront(this);
    });
    refresh();
}

PNMobilityPlanWindow::~PNMobilityPlanWindow() = default;

bool PNMobilityPlanWindow::event(QEvent* event) {
    // A modem may come or go while the window is in the background.
    if (event->type() == QEvent::WindowActivate) refresh();
    // The event still goes to QWidget, so the refresh adds to the normal handling and does not
    // replace it.
    return QWidget::event(event);
}

void PNMobilityPlanWindow::refresh() {
    const auto& titles = controller_.titles();
    setWindowTitle(titles.window);
    // False while a request runs as well as without a modem, so the label below asks hasModem()
    // itself: during a request the buttons are grey but the "no modem" line stays hidden.
    const bool enabled = controller_.requestsEnabled();
    for (QPushButton* request : {sessionKeyButton_, activateButton_, statusButton_}) request->setEnabled(enabled);
    noModemLabel_->setVisible(!controller_.hasModem());
    coverageMapButton_->setVisible(controller_.hasCoverageMap());
    panels_->follow();
}

QWidget* makeMobilityPlanPreferencesView(const QString& viewName,
                                         const std::function<QString(const QString&)>& localize) {
    // Made without a parent, so whoever receives the view has to adopt or delete it.
    auto* view = new QWidget();
    view->setObjectName(viewName);
    auto* column = new QVBoxLayout(view);
    auto* text = pn::plainLabel(localize(QStringLiteral("mobilityplan.preferences.text")), view);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    return view;
}
