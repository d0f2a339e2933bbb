#include "PultaroApp/expenses/ui/KVExpensesWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PultaroApp/expenses/ui/PNGraphView.h"
#include "PultaroApp/expenses/ui/BillingDaySheet.h"
#include "PultaroApp/expenses/ui/ExpensesSpeedGraphSource.h"
#include "PultaroApp/expenses/ui/ExpensesLevelIndicator.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/widgets/buttons/PictureButton.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/views/TwoDGraphView.h"

namespace {
constexpr int kWindowWidth = 700;
// The United Kingdom's window has no limit column.
constexpr int kUkWindowWidth = 530;

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #4a5560;"));
    return label;
}

QLabel* figure(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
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

KVExpensesWindow::KVExpensesWindow(KVPNExpensesController& controller, PNHistoricController& history,
                                   platform::Defaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(controller),
      history_(history),
      defaults_(defaults),
      speedSource_(std::make_unique<ExpensesSpeedGraphSource>(controller)) {
    setObjectName(QStringLiteral("expensesWindow"));
    build();
    connect(&controller_, &KVPNExpensesController::figuresChanged, this, &KVExpensesWindow::refreshFigures);
    connect(&controller_, &KVPNExpensesController::speedChanged, this, &KVExpensesWindow::refreshSpeed);
    connect(&controller_, &KVPNExpensesController::historyChanged, historyGraphView_, &PNGraphView::refresh);
    refreshFigures();
    refreshSpeed();
}

KVExpensesWindow::~KVExpensesWindow() { controller_.setWindowVisible(false); }

QString KVExpensesWindow::tr_(const char* key) const { return controller_.localize(QString::fromLatin1(key)); }

QWidget* KVExpensesWindow::outlet(const QString& name) const {
    if (objectName() == name) return const_cast<KVExpensesWindow*>(this);
    return findChild<QWidget*>(name);
}

void KVExpensesWindow::build() {
    setWindowTitle(controller_.windowTitle());
    setFixedWidth(controller_.subzone() == QLatin1String("gb") ? kUkWindowWidth : kWindowWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);
    layout->addWidget(buildBanner());

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(summary_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(false);
    tabs_->addTab(buildFiguresTab(), tr_("window.expenses.tab.traffic"));
    tabs_->addTab(buildHistoryTab(), tr_("window.expenses.tab.history"));
    auto* tabsHolder = new QHBoxLayout;
    tabsHolder->setContentsMargins(12, 0, 12, 0);
    tabsHolder->addWidget(tabs_);
    layout->addLayout(tabsHolder);

    sheet_ = new BillingDaySheet(controller_, this);
}

QWidget* KVExpensesWindow::buildBanner() {
    // Both banners are made; the region shows one of them.
    const bool traditional = controller_.usesTraditionalBanner();
    auto* holder = new QWidget(this);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The operator's banner: its logo, the title and the help and settings links.
    auto* regional = new QFrame(holder);
    regional->setObjectName(QStringLiteral("daxlatamBanner"));
    regional->setFixedHeight(56);
    regional->setStyleSheet(QStringLiteral(
        "#daxlatamBanner { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6eef3);"
        " border-bottom: 1px solid #b9cad6; }"
        "#daxlatamBanner QLabel { color: #00517a; }"
        "#es_help_button, #es_settings_button { color: #00517a; border: none; text-decoration: underline;"
        " padding: 4px 2px; }"
        "#es_help_button:hover, #es_settings_button:hover { color: #1f8fc4; }"));
    auto* row = new QHBoxLayout(regional);
    row->setContentsMargins(14, 0, 12, 0);
    row->setSpacing(6);
    auto* imageLogo = new pn::PictureButton(regional);
    imageLogo->setObjectName(QStringLiteral("imageLogo"));
    imageLogo->setImage(pn::themedImageNamed(QStringLiteral("logo-cabecera")));
    imageLogo->setFixedSize(120, 32);
    imageLogo->setFocusPolicy(Qt::NoFocus);
    imageLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageLogo->setVisible(controller_.logo());
    row->addWidget(imageLogo);
    titleLabel_ = new QLabel(controller_.bannerTitle(), regional);
    titleLabel_->setObjectName(QStringLiteral("title"));
    QFont font = titleLabel_->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    titleLabel_->setFont(font);
    row->addWidget(titleLabel_);
    row->addStretch();

    // The plain banner: the title and the two picture buttons.
    auto* plain = new QFrame(holder);
    plain->setObjectName(QStringLiteral("traditionalBanner"));
    plain->setFixedHeight(48);
    plain->setStyleSheet(QStringLiteral("#traditionalBanner { border-bottom: 1px solid #c8ccd0; }"));
    auto* plainRow = new QHBoxLayout(plain);
    plainRow->setContentsMargins(16, 0, 12, 0);
    plainRow->setSpacing(6);
    plainTitleLabel_ = new QLabel(controller_.bannerTitle(), plain);
    plainTitleLabel_->setObjectName(QStringLiteral("traditionalTitle"));
    plainTitleLabel_->setFont(font);
    plainRow->addWidget(plainTitleLabel_);
    plainRow->addStretch();

    // The help and settings picture buttons live in the banner shown.
    QHBoxLayout* buttonsRow = traditional ? plainRow : row;
    QWidget* buttonsParent = traditional ? static_cast<QWidget*>(plain) : regional;
    auto pictureButton = [buttonsParent](const QString& name, const QString& picture) {
        auto* made = new pn::PictureButton(buttonsParent);
        made->setObjectName(name);
        made->setImage(pn::themedImageNamed(picture));
        made->setFixedSize(24, 24);
        made->setCursor(Qt::PointingHandCursor);
        return made;
    };
    logoImageHelpView_ = pictureButton(QStringLiteral("logoImageHelpView"), QStringLiteral("help-normal-banner"));
    logoImageSettingsView_ =
        pictureButton(QStringLiteral("logoImageSettingsView"), QStringLiteral("settings-normal-banner"));
    helpLink_ = button(QStringLiteral("es_help_button"), tr_("window.expenses.button.help"), regional);
    helpLink_->setCursor(Qt::PointingHandCursor);
    settingsLink_ = button(QStringLiteral("es_settings_button"), tr_("window.expenses.button.settings"), regional);
    settingsLink_->setCursor(Qt::PointingHandCursor);
    buttonsRow->addWidget(logoImageHelpView_);
    if (!traditional) buttonsRow->addWidget(helpLink_);
    buttonsRow->addSpacing(8);
    buttonsRow->addWidget(logoImageSettingsView_);
    if (!traditional) buttonsRow->addWidget(settingsLink_);
    helpLink_->setVisible(!traditional);
    settingsLink_->setVisible(!traditional);
    for (QPushButton* help : {static_cast<QPushButton*>(logoImageHelpView_), helpLink_})
        connect(help, &QPushButton::clicked, &controller_, &KVPNExpensesController::showHelp);
    for (QPushButton* settings : {static_cast<QPushButton*>(logoImageSettingsView_), settingsLink_})
        connect(settings, &QPushButton::clicked, &controller_, &KVPNExpensesController::gotoSettings);
    applyLinkTooltips();

    regional->setVisible(!traditional);
    plain->setVisible(traditional);
    stack->addWidget(regional);
    stack->addWidget(plain);
    return holder;
}

void KVExpensesWindow::applyLinkTooltips() {
    for (QWidget* help : {static_cast<QWidget*>(logoImageHelpView_), static_cast<QWidget*>(helpLink_)})
        help->setToolTip(controller_.helpLinkTooltip());
    for (QWidget* settings : {static_cast<QWidget*>(logoImageSettingsView_), static_cast<QWidget*>(settingsLink_)})
        settings->setToolTip(controller_.settingsLinkTooltip());
}

QWidget* KVExpensesWindow::buildFiguresTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("figuresTab"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    totalTraffic_ = figure(QStringLiteral("totalTraffic"), page);
    totalTrafficRoamming_ = figure(QStringLiteral("totalTrafficRoamming"), page);
    currentTrafficLimit_ = figure(QStringLiteral("currentTrafficLimit"), page);
    currentTrafficLimit_->setToolTip(tr_("window.expenses.tooltip.data.limit"));
    resttotalTrafficPeriod_ = figure(QStringLiteral("resttotalTrafficPeriod"), page);
    resttotalTrafficPeriod_->setToolTip(tr_("window.expenses.tooltip.available.data"));
    smsSent_ = figure(QStringLiteral("smsSent"), page);
    smsSentRoaming_ = figure(QStringLiteral("smsSentRoaming"), page);
    levelIndicator_ = new ExpensesLevelIndicator(page);
    levelIndicator_->setObjectName(QStringLiteral("levelIndicator"));
    changeDataLimitButton_ =
        button(QStringLiteral("changeDataLimitButton"), tr_("window.expenses.button.changelimit"), page);
    changeDataLimitButton_->setToolTip(tr_("expenses.alertlimit.button.tooltip"));

    auto* limitCaption = caption(tr_("window.expenses.label.limit"), page);
    auto* restCaption = caption(tr_("window.expenses.label.rest"), page);
    auto* homeCaption = caption(tr_("window.expenses.label.home"), page);
    // The United Kingdom explains the session figures.
    for (QWidget* sessionFigure : {static_cast<QWidget*>(homeCaption), static_cast<QWidget*>(totalTraffic_)})
        sessionFigure->setToolTip(controller_.sessionTooltip());
    grid->addWidget(homeCaption, 0, 0);
    grid->addWidget(totalTraffic_, 0, 1);
    grid->addWidget(limitCaption, 0, 2);
    grid->addWidget(currentTrafficLimit_, 0, 3);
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
    grid->addLayout(limitRow, 0, 4, 3, 1, Qt::AlignTop);
    layout->addLayout(grid);
    limitRows_ = {limitCaption, currentTrafficLimit_, restCaption, resttotalTrafficPeriod_, levelIndicator_,
                  changeDataLimitButton_};

    // The speed of the last five minutes.
    auto* speedHeader = new QHBoxLayout;
    auto* speedTitle = caption(tr_("window.expenses.speed.title"), page);
    QFont bold = speedTitle->font();
    bold.setBold(true);
    speedTitle->setFont(bold);
    peakSpeed_ = new QLabel(page);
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
    graphView_->setDataSource(speedSource_.get());
    layout->addWidget(graphView_, 1);

    legalNote_ = new QLabel(page);
    legalNote_->setObjectName(QStringLiteral("legalNote"));
    legalNote_->setWordWrap(true);
    legalNote_->setTextFormat(Qt::RichText);
    legalNote_->setOpenExternalLinks(false);
    legalNote_->setStyleSheet(QStringLiteral("color: #4a5560;"));
    connect(legalNote_, &QLabel::linkActivated, &controller_, [this](const QString&) { controller_.openSelfCare(); });
    layout->addWidget(legalNote_);

    auto* buttons = new QHBoxLayout;
    changeBillingDayButton_ = button(QStringLiteral("changeBillingDayButton"), controller_.billingDayButtonTitle(), page);
    changeBillingDayButton_->setToolTip(tr_("expenses.billingdate.button.tooltip"));
    resetHistoryButton_ = button(QStringLiteral("resetHistoryButton"), tr_("window.expenses.button.reset"), page);
    resetHistoryButton_->setToolTip(controller_.resetHistoryTooltip());
    resetHistoryButton_->setVisible(controller_.showRestartHistoryButton());
    buttons->addWidget(changeBillingDayButton_);
    buttons->addStretch();
    buttons->addWidget(resetHistoryButton_);
    layout->addLayout(buttons);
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
    historyText_ = new QLabel(page);
    historyText_->setObjectName(QStringLiteral("historyText"));
    layout->addWidget(historyText_);
    historyGraphView_ = new PNGraphView(
        history_, defaults_, [this](const QString& key) { return controller_.localize(key); }, page);
    historyGraphView_->setObjectName(QStringLiteral("historyGraphView"));
    historyGraphView_->setMinimumHeight(315);
    layout->addWidget(historyGraphView_, 1);
    return page;
}

void KVExpensesWindow::refreshFigures() {
    summary_->setText(controller_.summary());
    totalTraffic_->setText(controller_.totalTrafficPeriod());
    totalTrafficRoamming_->setText(controller_.totalTrafficPeriodRoaming());
    currentTrafficLimit_->setText(controller_.currentTrafficLimit());
    resttotalTrafficPeriod_->setText(controller_.resttotalTrafficPeriod());
    smsSent_->setText(QString::number(controller_.sessionTotalsmssentlocal()));
    smsSentRoaming_->setText(QString::number(controller_.sessionTotalsmssentroaming()));
    levelIndicator_->setLevel(controller_.levelIndicator());
    levelIndicator_->setToolTip(controller_.totalTrafficPeriod() + QStringLiteral(" / ") + controller_.totalLevel());
    historyText_->setText(controller_.historyText());
    changeBillingDayButton_->setEnabled(!controller_.cantchangebillingday());
    resetHistoryButton_->setEnabled(controller_.hasSim());
    peakSpeed_->setToolTip(controller_.speedTooltip());
    graphView_->setToolTip(controller_.speedTooltip());

    const KVPNExpensesController::LegalNote& note = controller_.legalNote();
    QString html = note.text.toHtmlEscaped();
    if (!note.url.isEmpty()) {
        html += QStringLiteral(" ") + note.linkLabel.toHtmlEscaped() + QStringLiteral(" <a href=\"") +
                note.url.toHtmlEscaped() + QStringLiteral("\">") + note.url.toHtmlEscaped() + QStringLiteral("</a>");
    }
    legalNote_->setText(html);
}

void KVExpensesWindow::refreshSpeed() {
    peakSpeed_->setText(pn::fillLocalizedFormat(tr_("window.expenses.label.peak"),
                                                {controller_.maxSessionInputSpeedInKilobitsString()}));
    graphView_->refresh();
}

void KVExpensesWindow::showWindow() {
    if (!controller_.prepareToShow()) return;
    setWindowTitle(controller_.windowTitle());
    titleLabel_->setText(controller_.bannerTitle());
    plainTitleLabel_->setText(controller_.bannerTitle());
    applyLinkTooltips();
    refreshFigures();
    show();
    raise();
    activateWindow();
}

void KVExpensesWindow::setCustomBillingDay() {
    sheet_->prepare();
    sheet_->open();
}

void KVExpensesWindow::showEvent(QShowEvent* event) {
    controller_.setWindowVisible(true);
    QWidget::showEvent(event);
}

void KVExpensesWindow::hideEvent(QHideEvent* event) {
    controller_.setWindowVisible(false);
    QWidget::hideEvent(event);
}
