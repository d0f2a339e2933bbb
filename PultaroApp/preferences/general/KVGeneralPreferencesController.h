#pragma once
// The General preferences pane: what happens at log-in and at launch, the
// news check, and the modem options (carrier selection, radio technology,
// PIN request) kept in step with the modem in use. In Spain its my-details
// tab also asks the operator for the SIM's own number by SMS (the query the
// Spanish prepay window runs too). Its tabs are the
// application (0), my details (1, identifier "biling") and the SIM (2);
// the contract and billing day, my details and alert level sections are
// separate widgets placed into the pane with addSection().

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/preferences/general/GeneralPaneFirstRun.h"
#include "platform/scheduler/Scheduler.h"

class QDialog;
class QPushButton;
class QWidget;
class UserAlerts;
struct LaunchRequestContext;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn {
class GeneralPaneModem;
class OwnNumberQuery;
class OwnNumberQueryPanel;
}  // namespace pn

class KVGeneralPreferencesController final : public QObject,
                                             public KVPreferencesViewController,
                                             public UserDetailsPane {
  public:
    using Localize = std::function<QString(const QString&)>;
    // Told when the shown tab changes from one index to another; false
    // brings `from` back (a section refused to be left).
    using TabChangeHook = std::function<bool(int from, int to)>;

    // How long modem reports of the carrier selection are ignored after the
    // first manual choice, and how often the login items are read again.
    static constexpr platform::Duration kManualModeWindow{10000};
    static constexpr platform::Duration kLoginItemPoll{1000};

    // The regional answers the pane needs.
    struct Regional {
        QString subzone;
        QString appName;
        pn::general::FirstRunValues firstRun;  // news check, connect at launch, reconnect
        bool launchAtLogin = false;  // policy "launch-startup"
        // The operator keeps billing details (Spain, the UK, the German
        // brands): elsewhere the my-details tab is never shown.
        bool showBillingInfo = true;
        // The operator's web domain, the link button's title; empty: no link.
        QString webDomain{};
        // The operator's support page the domain comes from; the link keeps its scheme.
        QString supportUrl{};
    };

    struct Services {
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        platform::Workspace& workspace;
        pn::GeneralPaneModem& modem;
        Localize localize;
        QIcon image;
        Regional regional;
        // The installed program the login item starts; empty when the running
        // program is not installed (a build tree's): no login item is
        // written for it, and the pane says why.
        QString programPath;
        // Where the link button's launch request goes (the application
        // delegate connects and opens it); without both the button does nothing.
        platform::NotificationCenter* notifications = nullptr;
        LaunchRequestContext* launchRequests = nullptr;
        // The own-number query's alerts; none: its endings are only logged.
        UserAlerts* alerts = nullptr;
        // Shows the news controller's window; without it the news box has no button.
        std::function<void()> showNewsAndUpdatesWindow{};
        // The application's own-number query (Spain), which the prepay window
        // shows too; none: the my-details tab has no query button.
        pn::OwnNumberQuery* ownNumberQuery = nullptr;
    };

    // The places of the sections other parts of the application provide.
    enum class Section {
        Billing,     // contract type and billing day (my-details tab)
        MyDetails,   // the user's own numbers (my-details tab)
        AlertLevel,  // data-allowance alert level (my-details tab)
    };

    // The tabs, in order.
    enum Tab { kApplicationTab = 0, kMyDetailsTab = 1, kSimTab = 2 };

    // What the modem options show.
    struct ModemOptions {
        bool available = false;  // a modem is in use; without one every modem control is disabled
        int technologyCell = 0;  // 0 automatic, 1 manual
        QList<int> popUpTags;    // the technology items, in order
        bool popUpEnabled = false;
        int popUpTag = 10;
        int carrierCell = 21;      // 21 automatic, 22 manual
        bool selectEnable = false;  // the choose-operator button
        bool pinRequestOff = false;  // the check box "the SIM does not ask for its PIN"
        QString refusal;            // why the modem's last change was refused; empty when none
    };

    explicit KVGeneralPreferencesController(Services services);
    ~KVGeneralPreferencesController() override;

    // Puts a section into its place and takes it: the pane's view holds it
    // as a child; before the view is built it waits for it (and goes with
    // the pane if the view never is). A my-details section that is
    // also a UserDetailsPane answers the window's questions about the user's
    // numbers.
    void addSection(Section where, QWidget* section);

    // ---- UserDetailsPane ----
    // Shows the my-details tab and tells the section.
    void selectUserDetails(bool bringToFront) override;
    // The section's answer; true without one. Saving also writes the
    // region's log-in default the pane shows, unless the user chose.
    bool saveMPNyMBN() override;

    const ModemOptions& modemOptions() const { return modem_; }
    bool isLaunchAtLogin() const { return launchAtLogin_; }
    // The label texts that carry the application's name.
    QString launchAtLoginTitle() const;
    QString notInstalledNote() const;
    QString connectAtLaunchTitle() const;
    const QString& deviceText() const { return deviceText_; }

    // Set-up once the view is built: first-run values, the login item's
    // state and its watch. The region's log-in default is only shown: the
    // login item follows it once the pane is saved.
    void awakeFromNib();
    // A tab chosen from outside, before or after the view is built; the
    // set-up then leaves it on show.
    void selectTab(int index);
    void setTabChangeHook(TabChangeHook hook) { tabChangeHook_ = std::move(hook); }

    // ---- What the controls do ----
    void changeLaunchAtLogin(bool on);
    // The carrier cell chosen; acted on at the next turn of the event loop.
    void changeCarrierSelection(int cell);
    void searchNetworks();
    void selectOperator();
    // The technology matrix's row: 0 automatic, 1 manual.
    void changeTechnologySelection(int row);
    // A technology item chosen by its tag.
    void changeNetworkTechnologySelection(int tag);
    void activateDeactivatePin();
    void changePin();
    // The link button: the operator's web page, connecting first.
    void hyperlinkButtonClicked();
    // The query button: asks the operator for the SIM's own number (with
    // the query; without it nothing).
    void sendSMSToGetPhoneNumber();
    // The query, its button and its progress panel; null where there is none
    // (the button and the panel also until the view is built).
    pn::OwnNumberQuery* ownNumberQuery() const { return services_.ownNumberQuery; }
    QPushButton* queryButton() const;
    QDialog* queryingPanel() const;
    // The news box's button.
    void showNewsAndUpdatesWindow();

    // ---- What the pane follows ----
    void updateLaunchAtLoginButton();
    void updateCheckButtonPin();
    void updateCarrierSelectionRadio();
    void updateNetTechPopUp();

  protected:
    QWidget* makeView() override;

  private:
    struct Controls;
    void showTab(int index);
    void tabChanged(int to);
    void applyCarrierSelection(int cell);
    void onUpdateSelectionCarrier();
    bool isLoginItemRegistered() const;
    void registerLoginItem();
    void unregisterLoginItem();
    void keepLaunchAtLogin(bool on);
    void refreshModem();
    void showRefusal(const QString& key);
    void placeSections();
    UserDetailsPane* myDetails() const;
    void syncView();
    QString localize(const QString& key) const;

    Services services_;
    ModemOptions modem_;
    bool launchAtLogin_ = false;
    // The region's default is on show, not yet written.
    bool regionalLaunchAtLoginShown_ = false;
    bool selectedTabFromOutside_ = false;
    int shownTab_ = kApplicationTab;
    int viewTab_ = kApplicationTab;  // the tab the view last showed, told to the hook as `from`
    bool restoringTab_ = false;
    TabChangeHook tabChangeHook_;
    bool isChangingCarrierSelection_ = false;
    bool awake_ = false;
    bool isKyraUK_ = false;
    QString deviceText_;
    platform::TimerId manualModeTimer_ = 0;
    bool manualModeTimerMade_ = false;
    platform::TimerId loginItemTimer_ = 0;
    std::map<Section, QPointer<QWidget>> sections_;
    std::unique_ptr<Controls> controls_;  // the view's controls (the view owns the widgets)
    // Deferred work must not outlive the pane.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
