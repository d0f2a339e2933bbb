#pragma once
// The expenses window ("Expenses"): a banner with the title and the help and
// settings buttons (the operator's, with its logo and links, or the plain one
// of the United Kingdom, Czech and German regions), the billing period's
// summary line, and two tabs: the period's figures (home and roaming
// traffic, the level of use against the limit, the limit and the data left
// where the region offers alerts, the SMS sent, the live speed graph, the
// legal note with the self-care link, the billing-day and reset buttons) and
// the monthly history chart with its tooltips. It shows what its controller
// computes and hands every action to it. Every outlet is a widget whose
// objectName is the outlet's name.

#include <QWidget>
#include <functional>
#include <memory>

class BillingDaySheet;
class ExpensesLevelIndicator;
class ExpensesSpeedGraphSource;
class KVPNExpensesController;
class PNGraphView;
class PNHistoricController;
class TwoDGraphView;

namespace pn {
class ZoneBanner;
}
namespace platform {
class Defaults;
}
class QLabel;
class QPushButton;
class QTabWidget;

class KVExpensesWindow final : public QWidget {
    Q_OBJECT
  public:
    // The history chart draws the monthly history (with the user's limit
    // from the settings).
    KVExpensesWindow(KVPNExpensesController& controller, PNHistoricController& history, platform::Defaults& defaults,
                     QWidget* parent = nullptr);
    ~KVExpensesWindow() override;

    // Recomputes the figures and brings the window forward; a region that
    // shows a web page instead opens it.
    void showWindow();
    // Opens the billing-day sheet over the window.
    void setCustomBillingDay();
    BillingDaySheet* billingDaySheet() const { return sheet_; }
    // The outlet of that name, the sheet's included.
    QWidget* outlet(const QString& name) const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void build();
    QWidget* buildBanner();
    QWidget* buildFiguresTab();
    QWidget* buildHistoryTab();
    void applyLinkTooltips();
    void refreshFigures();
    void refreshSpeed();
    QString tr_(const char* key) const;

    KVPNExpensesController& controller_;
    PNHistoricController& history_;
    platform::Defaults& defaults_;
    std::unique_ptr<ExpensesSpeedGraphSource> speedSource_;
    TwoDGraphView* graphView_ = nullptr;
    PNGraphView* historyGraphView_ = nullptr;
    BillingDaySheet* sheet_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    pn::ZoneBanner* banner_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* totalTraffic_ = nullptr;
    QLabel* totalTrafficRoamming_ = nullptr;
    QLabel* currentTrafficLimit_ = nullptr;
    QLabel* resttotalTrafficPeriod_ = nullptr;
    QLabel* smsSent_ = nullptr;
    QLabel* smsSentRoaming_ = nullptr;
    QLabel* peakSpeed_ = nullptr;
    QLabel* legalNote_ = nullptr;
    QLabel* historyText_ = nullptr;
    ExpensesLevelIndicator* levelIndicator_ = nullptr;
    QPushButton* changeBillingDayButton_ = nullptr;
    QPushButton* resetHistoryButton_ = nullptr;
    QPushButton* changeDataLimitButton_ = nullptr;
    QList<QWidget*> limitRows_;
};
