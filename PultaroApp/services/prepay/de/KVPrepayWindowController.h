#pragma once
// The logic of the German prepaid top-up windows, for both members of the
// family: the zone-de window and the Tarvo window, which adds a top-up by
// SMS, a bank-transfer page and a stricter voucher field.
//
// Four actions need the modem with its radio on and its SIM ready, else they
// alert and send nothing: the balance ("*101#"), the top-up with the voucher
// ("*103*<voucher>#"), any USSD code the user types, and the plan manager.
// One USSD request at a time, with a progress panel until its answer or its
// time-out; the answer shows as plain text. A voucher or code the USSD
// alphabet cannot carry is refused before it reaches the modem.
//
// The top-up page is probed when the window wakes connected and on each
// connection; once the probed page loaded the window offers it, and opens
// it in the browser.
//
// The windows (ui/) follow changed(). Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/services/contracts/KVService.h"
#include "PultaroApp/services/planmanager/ModemUssd.h"
#include "PultaroApp/services/ussd/UssdRequestGuard.h"
#include "platform/scheduler/Scheduler.h"

class UserAlerts;

namespace platform {
class Workspace;
}

namespace pn::prepay {

class PageProbe;
class PrepayModem;

class KVPrepayWindowController final : public QObject, public PrepayWindowControlling {
    Q_OBJECT
  public:
    enum class Member { De, Tarvo };
    enum class Action { Balance, Recharge, Ussd, PlanManager };
    // The top-up page: the placeholder until a probe loaded it.
    enum class PageState { Placeholder, Probing, Loaded, Failed };

    // Past this the answer is taken as lost (a later one is dropped).
    static constexpr platform::Duration kAnswerTimeout = pn::UssdRequestGuard::kAnswerTimeout;
    // How long the Tarvo SMS panel shows; no answer is awaited.
    static constexpr platform::Duration kSmsPanelTime{25000};
    static inline const QString kRechargeSmsText = QStringLiteral("Aufladen CM");
    static inline const QString kRechargeSmsRecipient = QStringLiteral("36642");

    struct Services {
        platform::Scheduler& scheduler;
        PrepayModem& modem;
        PageProbe& probe;
        platform::Workspace& workspace;
        UserAlerts* alerts = nullptr;
        std::function<QString(const QString& key)> localize;
        // Shows the plan manager (made on first use and kept).
        std::function<void()> showPlanManager;
    };

    KVPrepayWindowController(Member member, Services services, QObject* parent = nullptr);
    ~KVPrepayWindowController() override;

    Member member() const { return member_; }

    // The top-up page's address; empty: the region has none.
    void setTopUpUrl(const QString& url) { topUpUrl_ = url; }
    const QString& topUpUrl() const { return topUpUrl_; }

    // The window's interface was made; `connected` is whether a data
    // connection is up now.
    void awake(bool connected);
    void networkDidConnect();
    void networkDidDisconnect();

    // The voucher field as the user changed it; the Tarvo field keeps only
    // what its rules allow.
    void setVoucherText(const QString& text);
    const QString& voucherText() const { return voucher_; }
    bool rechargeEnabled() const { return !voucher_.isEmpty() && !requestRunning(); }
    void setUssdText(const QString& text) { ussdText_ = text; }

    void check() { run(Action::Balance); }
    void recharge() { run(Action::Recharge); }
    void sendUSSD() { run(Action::Ussd); }
    void runPlanManager() { run(Action::PlanManager); }

    // The progress panel of a USSD request shows.
    bool requestRunning() const { return request_.running(); }
    const QString& progressTitle() const { return progressTitle_; }
    const QString& progressText() const { return progressText_; }
    // The answer of the last top-up.
    const QString& responseText() const { return responseText_; }

    // Tarvo: sends the top-up SMS when the modem is registered and shows the
    // SMS panel for kSmsPanelTime; an SMS not sent (the modem not registered,
    // or not taking it) is told in an alert instead.
    void sendRechargeSMS();
    bool smsPanelShown() const { return smsPanelShown_; }

    PageState pageState() const { return pageState_; }
    // Opens the top-up page in the browser; false unless the probe loaded it.
    bool openTopUpPage();
    // The regional manager brings the top-up page forward: the window shows,
    // and the page opens when it is loaded.
    void orderFrontGuthabenAufladen() override;
    // Tarvo: the bank-transfer page comes forward.
    void orderFrontBankkonto();

  signals:
    // Anything the window shows changed.
    void changed();
    // The window (and with it the page) should come to the front.
    void windowRequested();
    void bankTransferRequested();

  private:
    void run(Action action);
    bool modemReady(Action action);
    void startRequest(Action action, const QString& code);
    void showAnswer(Action action, const pn::UssdReply& reply, bool timedOut);
    void startPageProbe();
    void pageProbed(int probe, const std::optional<QString>& failure);
    void clearSmsTimer();
    void alert(const QString& titleKey, const QString& message);
    QString text(const QString& key) const;

    Member member_;
    Services services_;
    QString topUpUrl_;
    QString voucher_;
    QString ussdText_;
    QString progressTitle_;
    QString progressText_;
    QString responseText_;
    UssdRequestGuard request_;
    bool smsPanelShown_ = false;
    platform::TimerId smsTimer_ = 0;
    PageState pageState_ = PageState::Placeholder;
    int probe_ = 0;
};

}  // namespace pn::prepay
