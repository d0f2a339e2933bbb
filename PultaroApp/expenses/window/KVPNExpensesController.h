#pragma once
// The controller of the expenses window: for the SIM in use, the traffic of
// the billing period at home and in roaming, the SMS sent, the level of use
// against the limit, the data left, the billing period with its legal note,
// the monthly history and the live speed graph. The window binds to its
// properties (one change signal for the figures, one for the speed graph)
// and calls its actions; everything here is Qt Core, so it runs offscreen.
//
// The accounting model does the counting: the session feed opens, feeds and
// closes the expense session and fires the alerts. The controller follows
// the followed device's data session (one observation per session, gone
// with the session) to refresh the figures, keeps the speed history on a
// 1 s timer while a link is up, and answers the window's actions (reset,
// billing day, preferences, help).

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/KVExpensesManager.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/expenses/window/ExpensesFigures.h"
#include "PultaroApp/expenses/window/SpeedHistory.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "platform/scheduler/Scheduler.h"

class ExpensesQuestions;
class KVDataSession;
class KVExpensesDevices;
class KVNetworkDevice;
class KVRegionalQueries;
class KVUsageTexts;
class PNHistoricController;
class PreferencesWindow;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

class KVPNExpensesController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString summary READ summary NOTIFY figuresChanged)
    Q_PROPERTY(QString theimsi READ theimsi NOTIFY figuresChanged)
    Q_PROPERTY(double sessionTotalTraffic READ sessionTotalTraffic NOTIFY figuresChanged)
    Q_PROPERTY(double sessionTotalTrafficRoaming READ sessionTotalTrafficRoaming NOTIFY figuresChanged)
    Q_PROPERTY(int sessionTotalsmssent READ sessionTotalsmssent NOTIFY figuresChanged)
    Q_PROPERTY(int sessionTotalsmssentroaming READ sessionTotalsmssentroaming NOTIFY figuresChanged)
    Q_PROPERTY(int sessionTotalsmssentlocal READ sessionTotalsmssentlocal NOTIFY figuresChanged)
    Q_PROPERTY(double levelIndicator READ levelIndicator NOTIFY figuresChanged)
    Q_PROPERTY(QString totalLevel READ totalLevel NOTIFY figuresChanged)
    Q_PROPERTY(QString currentTrafficLimit READ currentTrafficLimit NOTIFY figuresChanged)
    Q_PROPERTY(QString totalTrafficPeriod READ totalTrafficPeriod NOTIFY figuresChanged)
    Q_PROPERTY(QString totalTrafficPeriodRoaming READ totalTrafficPeriodRoaming NOTIFY figuresChanged)
    Q_PROPERTY(QString resttotalTrafficPeriod READ resttotalTrafficPeriod NOTIFY figuresChanged)
    Q_PROPERTY(QString historyText READ historyText NOTIFY figuresChanged)
    Q_PROPERTY(QString speedTooltip READ speedTooltip NOTIFY figuresChanged)
    Q_PROPERTY(QString maxSessionInputSpeedInKilobitsString READ maxSessionInputSpeedInKilobitsString NOTIFY
                   speedChanged)
    Q_PROPERTY(bool cantchangebillingday READ cantchangebillingday NOTIFY figuresChanged)
    Q_PROPERTY(int entero_selected_tag READ entero_selected_tag NOTIFY figuresChanged)
    Q_PROPERTY(bool showRestartHistoryButton READ showRestartHistoryButton CONSTANT)

  public:
    using Localize = std::function<QString(const QString& key)>;

    struct Services {
        KVExpensesManager& manager;
        PNHistoricController& history;
        KVUsageTexts& texts;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        KVExpensesDevices* devices = nullptr;
        // The Wi-Fi device, when there is one.
        std::function<KVNetworkDevice*()> wifiDevice = {};
        // Asks the reset's confirmation; without it nothing is reset.
        ExpensesQuestions* questions = nullptr;
        // The preferences window; may be null (its buttons then only log).
        PreferencesWindow* preferences = nullptr;
        // Opens an address with the system's default handler.
        std::function<void(const QString& url)> openUrl = {};
        // Opens the help page; without it help only logs.
        platform::Workspace* workspace = nullptr;
        // The resources folder (the help page lives there).
        QString resourcesFolder = {};
        // The installed application's date, when known (the summary uses it).
        std::function<std::optional<QDate>()> installationDate = {};
        Localize localize = {};
    };

    // The tabs the window keeps: the figures with the limit, the figures
    // without it, or the United Kingdom's session figures; the history is
    // always the second tab.
    enum class FiguresTab { Alerts, NoAlerts, Session };

    // The billing-period note: the text, then the self-care link when the
    // region has one.
    struct LegalNote {
        QString text;
        QString linkLabel;
        QString url;
    };

    explicit KVPNExpensesController(Services services, QObject* parent = nullptr);
    ~KVPNExpensesController() override;

    // ---- Figures (the window's bindings) ----
    QString summary() const { return summary_; }
    QString theimsi() const { return theimsi_; }
    double sessionTotalTraffic() const { return sessionTotalTraffic_; }
    double sessionTotalTrafficRoaming() const { return sessionTotalTrafficRoaming_; }
    int sessionTotalsmssent() const { return sms_.sent; }
    int sessionTotalsmssentroaming() const { return sms_.roaming; }
    int sessionTotalsmssentlocal() const { return sms_.local; }
    double levelIndicator() const { return limit_.levelIndicator; }
    QString totalLevel() const { return limit_.totalLevel; }
    QString currentTrafficLimit() const { return limit_.currentTrafficLimit; }
    QString totalTrafficPeriod() const { return limit_.totalTrafficPeriod; }
    QString totalTrafficPeriodRoaming() const { return totalTrafficPeriodRoaming_; }
    QString resttotalTrafficPeriod() const { return limit_.resttotalTrafficPeriod; }
    QString historyText() const { return historyText_; }
    QString speedTooltip() const { return speedTooltip_; }
    QString maxSessionInputSpeedInKilobitsString() const { return maxSpeedText_; }
    bool cantchangebillingday() const { return cantchangebillingday_; }
    int entero_selected_tag() const { return enteroSelectedTag_; }
    bool showRestartHistoryButton() const { return figuresTab() != FiguresTab::Session; }
    const LegalNote& legalNote() const { return legalNote_; }
    // The figures are a SIM's (not the no-SIM display).
    bool hasSim() const { return !theimsi_.isEmpty(); }
    QString subzone() const;
    FiguresTab figuresTab() const;
    // The window's title and the billing-day button's title.
    QString windowTitle() const;
    QString billingDayButtonTitle() const;
    QString localize(const QString& key) const;

    // ---- Regional look ----
    // The plain banner with the title (United Kingdom, Czech and German
    // regions) instead of the operator's banner with its logo and links.
    bool usesTraditionalBanner() const;
    // The operator's logo is shown.
    bool logo() const;
    // The banner's title: the United Kingdom's own, else the window's.
    QString bannerTitle() const;
    // The name of the home network by the SMS figures.
    QString localSMSSent() const;
    QString resetHistoryTooltip() const;
    // The United Kingdom's tooltip of the session figures; empty elsewhere.
    QString sessionTooltip() const;
    // The tooltips of the banner's help and settings buttons.
    QString helpLinkTooltip() const;
    QString settingsLinkTooltip() const;
    // The history chart's name of the home traffic.
    QString historyNameTraffic() const;

    // ---- Showing the window ----
    // Recomputes everything; false when the region shows a web page instead
    // (a prepaid SIM), which it then opens.
    bool prepareToShow();
    void setWindowVisible(bool visible) { windowVisible_ = visible; }
    void calculateViewElements();
    // Megabytes of the period at home (the running connection included).
    double getTotalTrafficAmount() const;

    // ---- Billing day ----
    billingdayData billingDay() const { return mybillingdaydata_; }
    QStringList billingDayChoices() const;
    void cancelsetCustomBillingDay();
    // Stores the day the sheet's index stands for and recomputes.
    void savesetCustomBillingDay(int index);
    void billingDayModified();
    void deviceRegistered();
    void rebuildLegalNote();

    // ---- Reset ----
    // Asks first; only the confirmation resets the period's counters.
    void resetHistory();

    // ---- Connection ----
    void networkControllerDidConnect(const QString& technology);
    void networkControllerDidDisconnect(const QString& technology);
    void notificationAlertsModified();
    // One change of a followed data session's traffic.
    void trafficChanged();
    // The 1 s timer.
    void timerExpired();
    bool isTimerRunning() const { return timer_ != 0; }
    int observedSessionCount() const;

    // ---- Speed graph ----
    const expenses::SpeedHistory& speedHistory() const { return speed_; }
    void appendToSpeedHistory(double inputKilobits, double outputKilobits);
    void clearGraph();
    // The graph's Y range top: 64 without points, else the session's peak + 1.
    double speedGraphMaximum() const;
    // X: minutes ago ("5" .. "0"); Y: the default label as an integer.
    QString speedGraphTickLabel(int index, bool xAxis, const QString& defaultLabel) const;

    // ---- Navigation and help ----
    void showHelp();
    void gotoMyDetails();
    void changeDataLimit();
    void gotoSettings();
    void gotoSettingsDevice();
    void openSelfCare();

  signals:
    void figuresChanged();
    void speedChanged();
    // The monthly history's data changed: the chart redraws.
    void historyChanged();
    // Something asked for the window ("ShowExpensesTrafficWindow").
    void showRequested();

  private:
    QString tr_(const char* key) const { return localize(QString::fromLatin1(key)); }
    KVNetworkDevice* monitored() const;
    KVNetworkDevice* wwan() const;
    bool monitoredIsWifiWithLink() const;
    bool alertOn() const;
    void settleImsi();
    void showNoSim();
    void applyLimitTexts();
    void applySmsFigures();
    void refreshHistoryCaption();
    void refreshRoaming();
    void follow(KVDataSession* session);
    void stopFollowing();
    void clearTimer();
    void startTimer();
    void resetConnectionState();
    QString summaryFor(const QString& day) const;
    void post(const QString& name);
    // Opens a web address (http or https only) with the default browser.
    void openWebAddress(const QString& address);
    // A prepaid SIM in the United Kingdom: the operator's page instead of the window.
    bool isUkPrepaid() const;
    QString ukPrepaidAddress() const;

    Services services_;
    QString theimsi_;
    QString summary_;
    double sessionTotalTraffic_ = 0;
    double sessionTotalTrafficRoaming_ = 0;
    QString totalTrafficPeriodRoaming_;
    expenses::LimitTexts limit_;
    expenses::SmsFigures sms_;
    QString historyText_;
    QString speedTooltip_;
    QString maxSpeedText_ = pn::noSpeedText();
    bool cantchangebillingday_ = false;
    int enteroSelectedTag_ = 0;
    billingdayData mybillingdaydata_;
    LegalNote legalNote_;
    bool registered_ = false;
    bool windowVisible_ = false;

    expenses::SpeedHistory speed_;
    double contador_ = 0;
    platform::TimerId timer_ = 0;
    // One observation per data session; an entry goes with its session.
    struct Observation {
        QPointer<KVDataSession> session;
        QMetaObject::Connection traffic;
        QMetaObject::Connection gone;
    };
    std::vector<Observation> observations_;
};
