/*
 * Builds the usage window from a banner, a summary and two tabs, and keeps its texts in step with
 * the controller. The constructor builds the widgets once, then connects the controller's signals,
 * then fills in the first values, so the refresh methods can rely on their widget pointers.
 * Figures and speed have a signal and a refresh method each. Clicks go back to the controller,
 * directly or through the billing day sheet, and show and hide events tell it whether the window
 * is visible.
 */
#include "PultaroApp/expenses/ui/KVExpensesWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PultaroApp/expenses/ui/BillingDaySheet.h"
#include "PultaroApp/expenses/ui/ExpensesLevelIndicator.h"
#include "PultaroApp/expenses/ui/ExpensesSpeedGraphSource.h"
#include "PultaroApp/expenses/ui/PNGraphView.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/views/TwoDGraphView.h"
#include "PultaroApp/widgets/views/ZoneBanner.h"

namespace {
constexpr int kWindowWidth = 700;
// The United Kingdom's window has no limit column.
constexpr int kUkWindowWidth = 530;

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = pn::plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #4a5560;"));
    return label;
}

// A label for a changing value. It starts empty and gets its text in refreshFigures; the object
// name is what outlet finds it by.
QLabel* figure(const QString& name, QWidget* parent) {
    auto* label = pn::plainLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    return made;
}
}  // namespace

// The speed source must exist before build runs, which hands its pointer to the graph view. The
// controller has to outlive the window, as the destructor still calls it.
KVExpensesWindow::KVExpensesWindow(KVPNExpensesController& controller, PNHistoricController& history,
                                   platform::Defaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(controller),
      history_(history),
      defaults_(defaults),
      speedSource_(std::make_unique<ExpensesSpeedGraphSource>(controller)) {
    setObjectName(QStringLiteral("expensesWindow"));
    build();
    // Connected only after build: the slots write to the widgets made there, and historyGraphView_
    // is itself a receiver, which must not be null when it is connected.
    connect(&controller_, &KVPNExpensesController::figuresChanged, this, &KVExpensesWindow::refreshFigures);
    connect(&controller_, &KVPNExpensesController::speedChanged, this, &KVExpensesWindow::refreshSpeed);
    connect(&controller_, &KVPNExpensesController::historyChanged, historyGraphView_, &PNGraphView::refresh);
    // The first fill; without it the labels would stay empty until the controller's next signal.
    refreshFigures();
    refreshSpeed();
}

// Once this body has ended, the hideEvent override can no longer be reached, so a window destroyed
// while it is showing is reported as hidden here.
KVExpensesWindow::~KVExpensesWindow() { controller_.setWindowVisible(false); }

QString KVExpensesWindow::tr_(const char* key) const { return controller_.localize(QString::fromLatin1(key)); }

// findChild searches descendants only, so the window's own name is checked first. The cast lets a
// const method hand out the window itself as a widget that can be changed. An unknown name gives
// null.
QWidget* KVExpensesWindow::outlet(const QString& name) const {
    if (objectName() == name) return const_cast<KVExpensesWindow*>(this);
    return findChild<QWidget*>(name);
}

void KVExpensesWindow::build() {
    setWindowTitle(controller_.windowTitle());
    // The region is read once, at build time: showWindow renews the titles and tooltips later, but
    // not the width.
    setFixedWidth(controller_.subzone() == QLatin1String("gb") ? kUkWindowWidth : kWindowWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);
    layout->addWidget(buildBanner());

    summary_ = pn::plainLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(summary_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(false);
    // The pages are made without a parent; addTab takes them over, so they are deleted with the
    // tab widget.
    tabs_->addTab(buildFiguresTab(), tr_("window.expenses.tab.traffic"));
    tabs_->addTab(buildHistoryTab(), tr_("window.expenses.tab.history"));
    auto* tabsHolder = new QHBoxLayout;
    tabsHolder->setContentsMargins(12, 0, 12, 0);
    tabsHolder->addWidget(tabs_);
    layout->addLayout(tabsHolder);

    // The window as parent both deletes the sheet and is what the sheet blocks while it is open.
    // Its list stays empty until setCustomBillingDay prepares it.
    sheet_ = new BillingDaySheet(controller_, this);
}

QWidget* KVExpensesWindow::buildBanner() {
    // The first list holds object names, the second the visible texts. The banner's style is
    // settled here for the life of the window, while its title is set again in showWindow.
    banner_ = new pn::ZoneBanner(controller_.usesTraditionalBanner(),
                                 {QStringLiteral("daxlatamBanner"), QStringLiteral("traditionalBanner"),
                                  QStringLiteral("title"), QStringLiteral("traditionalTitle")},
                                 {controller_.bannerTitle(), tr_("window.expenses.button.help"),
                                  tr_("window.expenses.button.settings")},
                                 this);
    banner_->setLogoVisible(controller_.logo());
    connect(banner_, &pn::ZoneBanner::helpClicked, &controller_, &KVPNExpensesController::showHelp);
    connect(banner_, &pn::ZoneBanner::settingsClicked, &controller_, &KVPNExpensesController::gotoSettings);
    applyLinkTooltips();
    return banner_;
}

// Used at build time and again each time the window is shown, as the controller's texts may have
// changed in between. banner_ must be set before the first call.
void KVExpensesWindow::applyLinkTooltips() {
    banner_->setToolTips(controller_.helpLinkTooltip(), controller_.settingsLinkTooltip());
}

QWidget* KVExpensesWindow::buildFiguresTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("figuresTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);

    // Columns 0 and 2 hold captions, columns 1 and 3 the figures, which share the spare width.
    // Column 4 is left to the button that changes the limit.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    totalTraffic_ = figure(QStringLiteral("totalTraffic"), page);
    totalTrafficRoamming_ = figure(QStringLiteral("totalTrafficRoamming"), page);
    currentTrafficLimit_ = figure(QStringLiteral("currentTrafficLimit"), page);
    currentTrafficLimit_->setToolTip(pn::plainHtml(tr_("window.expenses.tooltip.data.limit")));
    resttotalTrafficPeriod_ = figure(QStringLiteral("resttotalTrafficPeriod"), page);
    resttotalTrafficPeriod_->setToolTip(pn::plainHtml(tr_("window.expenses.tooltip.available.data")));
    smsSent_ = figure(QStringLiteral("smsSent"), page);
    smsSentRoaming_ = figure(QStringLiteral("smsSentRoaming"), page);
    levelIndicator_ = new ExpensesLevelIndicator(page);
    levelIndicator_->setObjectName(QStringLiteral("levelIndicator"));
    changeDataLimitButton_ =
        button(QStringLiteral("changeDataLimitButton"), tr_("window.expenses.button.changelimit"), page);
    changeDataLimitButton_->setToolTip(pn::plainHtml(tr_("expenses.alertlimit.button.tooltip")));

    auto* limitCaption = caption(tr_("window.expenses.label.limit"), page);
    auto* restCaption = caption(tr_("window.expenses.label.rest"), page);
    auto* homeCaption = caption(tr_("window.expenses.label.home"), page);
    // The United Kingdom explains the session figures.
    for (QWidget* sessionFigure : {static_cast<QWidget*>(homeCaption), static_cast<QWidget*>(totalTraffic_)})
        sessionFigure->setToolTip(pn::plainHtml(controller_.sessionTooltip()));
    grid->addWidget(homeCaption, 0, 0);
    grid->addWidget(totalTraffic_, 0, 1);
    grid->addWidget(limitCaption, 0, 2);
    grid->addWidget(currentTrafficLimit_, 0, 3);
    // Spans the four text columns in a row of its own, directly below the use and the limit that
    // it compares.
    grid->addWidget(levelIndicator_, 1, 0, 1, 4);
    grid->addWidget(caption(tr_("window.expenses.label.roaming"), page), 2, 0);
    grid->addWidget(totalTrafficRoamming_, 2, 1);
    grid->addWidget(restCaption, 2, 2);
    grid->addWidget(resttotalTrafficPeriod_, 2, 3);
    grid->addWidget(
        caption(pn::fillLocalizedFormat(tr_("window.expenses.label.sms.local"), {controller_.localSMSSent()}), page), 3,
        0);
    grid->addWidget(smsSent_, 3, 1);
    grid->addWidget(caption(tr_("window.expenses.label.sms.roaming"), page), 3, 2);
    grid->addWidget(smsSentRoaming_, 3, 3);
    auto* limitRow = new QHBoxLayout;
    limitRow->addStretch();
    limitRow->addWidget(changeDataLimitButton_);
    // Spans rows 0 to 2 of the last column and is aligned to the top, so the button stays level
    // with the limit and does not make the first row taller.
    grid->addLayout(limitRow, 0, 4, 3, 1, Qt::AlignTop);
    layout->addLayout(grid);
    // Gathers all that concerns the limit, captions included, so that the loop at the end of this
    // method can hide it as one. A new widget about the limit must be added here, or it would
    // still show when there are no alerts.
    limitRows_ = {limitCaption, currentTrafficLimit_, restCaption, resttotalTrafficPeriod_, levelIndicator_,
                  changeDataLimitButton_};

    // The speed of the last five minutes.
    auto* speedHeader = new QHBoxLayout;
    auto* speedTitle = caption(tr_("window.expenses.speed.title"), page);
    QFont bold = speedTitle->font();
    bold.setBold(true);
    speedTitle->setFont(bold);
    peakSpeed_ = pn::plainLabel(page);
    peakSpeed_->setObjectName(QStringLiteral("maxSessionInputSpeedInKilobitsString"));
    speedHeader->addWidget(speedTitle);
    speedHeader->addStretch();
    speedHeader->addWidget(peakSpeed_);
    layout->addLayout(speedHeader);
    graphView_ = new TwoDGraphView(page);
    graphView_->setObjectName(QStringLiteral("graphView"));
    graphView_->setMinimumHeight(170);
    QFont axisFont = graphView_->font();
    axisFont.setPointSizeF(axisFont.pointSizeF() + 1);
    graphView_->setTickMarkCount(TwoDGraphDataSource::YAxis, 5);
    graphView_->setAxisLabel(TwoDGraphDataSource::YAxis, tr_("expenses.speed.literal"), axisFont);
    graphView_->setTickMarkCount(TwoDGraphDataSource::XAxis, 6);
    graphView_->setDrawsLineAtZero(TwoDGraphDataSource::YAxis, true);
    graphView_->setDrawsLineAtZero(TwoDGraphDataSource::XAxis, true);
    graphView_->setShowsGrid(true);
    // The view gets a plain pointer and speedSource_ stays the owner, so the source must not be
    // replaced or reset while the view may still read from it.
    graphView_->setDataSource(speedSource_.get());
    // The stretch gives the graph the spare height of the page, while the rows around it keep
    // their natural size.
    layout->addWidget(graphView_, 1);

    legalNote_ = pn::plainLabel(page);
    legalNote_->setObjectName(QStringLiteral("legalNote"));
    legalNote_->setWordWrap(true);
    // Needed for the link that refreshFigures puts into the note. As the label interprets markup,
    // text set here must be escaped first.
    legalNote_->setTextFormat(Qt::RichText);
    // The label must not open the address itself: the click arrives as linkActivated, and the
    // handler drops the address and leaves it to the controller what to open.
    legalNote_->setOpenExternalLinks(false);
    legalNote_->setStyleSheet(QStringLiteral("color: #4a5560;"));
    connect(legalNote_, &QLabel::linkActivated, &controller_, [this](const QString&) { controller_.openSelfCare(); });
    layout->addWidget(legalNote_);

    auto* buttons = new QHBoxLayout;
    changeBillingDayButton_ = button(QStringLiteral("changeBillingDayButton"), controller_.billingDayButtonTitle(), page);
    changeBillingDayButton_->setToolTip(pn::plainHtml(tr_("expenses.billingdate.button.tooltip")));
    resetHistoryButton_ = button(QStringLiteral("resetHistoryButton"), tr_("window.expenses.button.reset"), page);
    resetHistoryButton_->setToolTip(pn::plainHtml(controller_.resetHistoryTooltip()));
    // Whether the button exists for the user is settled once, here; whether it can be pressed
    // follows hasSim at each refreshFigures.
    resetHistoryButton_->setVisible(controller_.showRestartHistoryButton());
    buttons->addWidget(changeBillingDayButton_);
    buttons->addStretch();
    buttons->addWidget(resetHistoryButton_);
    layout->addLayout(buttons);
    // The billing day goes through the window because the sheet has to be filled and opened first;
    // the other two buttons call the controller directly.
    connect(changeBillingDayButton_, &QPushButton::clicked, this, &KVExpensesWindow::setCustomBillingDay);
    connect(resetHistoryButton_, &QPushButton::clicked, &controller_, &KVPNExpensesController::resetHistory);
    connect(changeDataLimitButton_, &QPushButton::clicked, &controller_, &KVPNExpensesController::changeDataLimit);

    // Without alerts there is no limit to show.
    const bool withLimit = controller_.figuresTab() == KVPNExpensesController::FiguresTab::Alerts;
    for (QWidget* widget : limitRows_) widget->setVisible(withLimit);
    return page;
}

QWidget* KVExpensesWindow::buildHistoryTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("historyTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 12);
    historyText_ = pn::plainLabel(page);
    historyText_->setObjectName(QStringLiteral("historyText"));
    layout->addWidget(historyText_);
    // The graph gets a function for its texts and so needs no knowledge of the controller. The
    // lambda holds a pointer to this window, which fits because the view belongs to the window's
    // widget tree and is deleted with it.
    historyGraphView_ = new PNGraphView(
        history_, defaults_, [this](const QString& key) { return controller_.localize(key); }, page);
    historyGraphView_->setObjectName(QStringLiteral("historyGraphView"));
    historyGraphView_->setMinimumHeight(315);
    layout->addWidget(historyGraphView_, 1);
    return page;
}

// Reads all figures again at each call, so the controller need not say which one changed. The
// order of the lines has no meaning, but every widget used here must have been built.
void KVExpensesWindow::refreshFigures() {
    summary_->setText(controller_.summary());
    totalTraffic_->setText(controller_.totalTrafficPeriod());
    totalTrafficRoamming_->setText(controller_.totalTrafficPeriodRoaming());
    currentTrafficLimit_->setText(controller_.currentTrafficLimit());
    resttotalTrafficPeriod_->setText(controller_.resttotalTrafficPeriod());
    smsSent_->setText(QString::number(controller_.sessionTotalsmssentlocal()));
    smsSentRoaming_->setText(QString::number(controller_.sessionTotalsmssentroaming()));
    levelIndicator_->setLevel(controller_.levelIndicator());
    levelIndicator_->setToolTip(
        pn::plainHtml(controller_.totalTrafficPeriod() + QStringLiteral(" / ") + controller_.totalLevel()));
    historyText_->setText(controller_.historyText());
    // The controller's flag is a negative one, true when the day cannot be changed, hence the
    // inversion.
    changeBillingDayButton_->setEnabled(!controller_.cantchangebillingday());
    resetHistoryButton_->setEnabled(controller_.hasSim());
    peakSpeed_->setToolTip(pn::plainHtml(controller_.speedTooltip()));
    graphView_->setToolTip(pn::plainHtml(controller_.speedTooltip()));

    const KVPNExpensesController::LegalNote& note = controller_.legalNote();
    // Each part is escaped on its own before the markup is joined around it. The address is
    // escaped in both places, as a quote in it would otherwise end the attribute early and an
    // ampersand could be read as an entity.
    QString html = note.text.toHtmlEscaped();
    // The label of the link depends on the address: without one, the note ends after its text and
    // linkLabel is not shown either.
    if (!note.url.isEmpty()) {
        html += QStringLiteral(" ") + note.linkLabel.toHtmlEscaped() + QStringLiteral(" <a href=\"") +
                note.url.toHtmlEscaped() + QStringLiteral("\">") + note.url.toHtmlEscaped() + QStringLiteral("</a>");
    }
    legalNote_->setText(html);
}

// Kept apart from refreshFigures so that a change of speed updates just the peak and the graph and
// leaves the other labels alone.
void KVExpensesWindow::refreshSpeed() {
    peakSpeed_->setText(pn::fillLocalizedFormat(tr_("window.expenses.label.peak"),
                                                {controller_.maxSessionInputSpeedInKilobitsString()}));
    graphView_->refresh();
}

void KVExpensesWindow::showWindow() {
    // The controller can refuse, and the window then stays as it is, hidden or showing, with
    // nothing renewed.
    if (!controller_.prepareToShow()) return;
    // The window is built once and shown many times, so the texts set at build time are read again
    // here. All of this comes before the window is brought to the front, so that it does not
    // appear with old figures.
    setWindowTitle(controller_.windowTitle());
    banner_->setTitle(controller_.bannerTitle());
    applyLinkTooltips();
    refreshFigures();
    pn::showInFront(this);
}

void KVExpensesWindow::setCustomBillingDay() {
    // Filled at each opening, so that the list and the selected row follow the controller's
    // present state. open() returns at once: the answer reaches the controller from the sheet
    // itself, not from here.
    sheet_->prepare();
    sheet_->open();
}

void KVExpensesWindow::showEvent(QShowEvent* event) {
    // Tied to the event and not to showWindow, so that the controller also learns of a window
    // shown in another way.
    controller_.setWindowVisible(true);
    QWidget::showEvent(event);
}

void KVExpensesWindow::hideEvent(QHideEvent* event) {
    // Closing a window hides it, so this covers the close button as well as a plain hide().
    controller_.setWindowVisible(false);
    QWidget::hideEvent(event);
}
