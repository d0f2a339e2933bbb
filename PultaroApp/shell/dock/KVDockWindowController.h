#pragma once
// The dock: the application's main window and its controller. It shows the
// device button and menu, the operator, technology, signal and status, the
// logo animation while the modem turns on, the connect button through every
// state of a connection, the launcher of services in the user's order, the
// expenses button with its level, the help panel and the application tile.
// Every outlet is a widget whose objectName is the outlet's name.
//
// The controller follows a DockNetworkSource (set once by the shell) and
// recomputes the display from it on every announced change; timers run on
// the scheduler it is given, so tests run in virtual time. Which state the
// connect button is in and what a press does there is the ConnectButtonMachine's
// (ConnectButtonMachine.h); the controller feeds it the road's events, draws
// what it shows and carries out the road actions it asks for. What the dock
// shows for each connection state is DockConnectionView's; the controller
// reads the state once per change and draws the answer.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/shell/DockConnectionRoad.h"
#include "PultaroApp/shell/contracts/DockWindow.h"
#include "PultaroApp/shell/dock/ConnectButtonMachine.h"
#include "PultaroApp/shell/dock/DockCollaborators.h"
#include "PultaroApp/shell/dock/DockConnectionView.h"
#include "PultaroApp/shell/dock/DockTexts.h"
#include "PultaroApp/shell/dock/KVDockWindow.h"
#include "PultaroApp/widgets/image/KVImage.h"
#include "platform/scheduler/Scheduler.h"

class QLabel;
class QProgressBar;
class QStackedWidget;
class QWidget;

namespace pn {
class KOVAProgressIndicator;
class KOVAProgressIndicatorWithImages;
class WKRollOverButton;
class KVCollectionView;
class KVLevelButtonImages;
class KVRollOverButtonDevice;
class KVRollOverButtonWithImages;
class KVRollOverButtonWithText;
}  // namespace pn

namespace pn::dock {

class KVDockWindow;
class KVDockButton;
class ElidedLabel;

class KVDockWindowController final : public QObject,
                                     public DockWindow,
                                     public DockConnectionRoad,
                                     private ConnectButtonOwner {
    Q_OBJECT
  public:
    explicit KVDockWindowController(DockServices services, QObject* parent = nullptr);
    ~KVDockWindowController() override;

    KVDockWindow* window() const { return window_; }
    // The outlet of that name (a widget of the window, the help or the cannot-connect panel).
    QWidget* outlet(const QString& name) const;

    // ---- Set-up by the shell ----
    void setNetworkControllerToDock(DockNetworkSource* source);
    void regionalInfoAvailable();
    void composeTitleBar();

    // ---- DockWindow ----
    void showWindow() override;
    void setDefaultDockOrder(const QStringList& ids) override;
    void addDockable(std::shared_ptr<KVDockable> item) override;
    void addDockableFirstPlace(std::shared_ptr<KVDockable> item) override;
    bool existsDockableService(const QString& localizedName) const override;
    void removeServiceOfDockable(const QString& uid) override;
    void addGuardisService(std::shared_ptr<KVService> service) override;
    void setShowHelpButtonInCaption(bool show) override;
    void setShowSettingsButtonInCaption(bool show) override;
    void observeBadgeOf(std::shared_ptr<KVService> service) override;
    void showHelp() override;
    // The item's own action: the launcher button that runs it is the sender.
    void showServiceMenu() override { showServiceMenu(itemSender_.data()); }
    // The overflow menu: the shown items from the last slot on. It pops up
    // under `sender`, which is remembered, or under the view remembered last.
    void showServiceMenu(QWidget* sender);

    // ---- Security applications ----
    // The item's own action: the launcher button that runs it is the sender.
    void showGuardisMenu() override { showGuardisMenu(itemSender_.data()); }
    // Pops up their menu under `sender`, or under the view of the last
    // call when there is no sender.
    void showGuardisMenu(QWidget* sender);
    // The application's title: its plain name when installed, else its
    // download name, by the services' own rule.
    QString getRealName(const QString& name) const;
    bool existService(const QString& name) const;
    const std::vector<std::shared_ptr<KVService>>& guardisServices() const { return guardisServices_; }

    // ---- DockConnectionRoad: the application delegate's side of the dock ----
    void showDockWindow() override { showWindow(); }
    void setConnectButtonEnabled(bool enabled) override { connectMachine_.setEnabled(enabled); }
    void setConnectButtonToolTip(const QString& text) override;
    void connectOrDisconnect() override;
    void directConnectionToProfile(const QString& name) override;
    // The profile's name on the connection line, without telling the delegate again.
    void setProfileShowName(const QString& name) override;
    void updateConnectionAwareWidgets() override;
    void clearTimerSpeed() override;
    void fillGotoSettings() override;
    void profilesChanged() override { updateCandidateConnectionText(); }
    bool isConnectButtonEnabled() const;

    // ---- Connect button and connection road ----
    // The start a press asked for, with the default profile.
    void directConnection();
    // The button shows the road's state now.
    void updateConnectButton();
    void calculateConnectButtonTooltip(DockConnection connection);
    void networkStatusChanged();
    void updateCandidateConnectionText();
    void changeTheCurrentProfile(const QString& name);
    void gotoSettings();
    void closecanntConnect();
    // The connection state now, from the network source.
    DockConnection connectionState() const;

    // ---- Status, signal and technology ----
    void keyPathChanged(const QString& keyPath);
    void deviceRegistered();
    void updateStatusInfo();
    void updateConectionProgressBar();
    void updateTechlabel();
    void updateSignalMeter();
    void updateDeviceTab();
    void updateDeviceButton();
    void calculateStatusTooltip(DockConnection connection);
    void timerExpired();
    void girarLogo();
    void turnoffdevice();
    void handleSpeedChanged();

    // ---- Expenses button ----
    void changeExpensesButtonPrepayPostpay();
    void handleNotificationTrafficAlertChanged();
    void optimizationTrafficAlertChanged();

    // ---- Launcher ----
    QStringList dockOrder() const { return dockOrder_; }
    void setDockOrder(const QStringList& order);
    void moveDockables(const QStringList& uids, int toIndex);
    // Answers false (and beeps) when a move falls outside the order.
    bool moveDockablesByOffset(const QStringList& uids, int offset);
    const std::vector<std::shared_ptr<KVDockable>>& sortedDockables() const { return sortedDockables_; }
    void sortDockables();
    void updateMoreButton();
    int lastIndex() const { return lastIndex_; }
    // The overflow menu's items (after the last shown one).
    std::vector<std::shared_ptr<KVDockable>> overflowItems() const;
    // An item's title: its own name, else the text of its uid.
    QString dockableName(const KVDockable& item) const;

    // ---- Help, keys, tile ----
    QString calculateHelpDeviceText() const;
    void closeHelp();
    // The help manual's first page, and the page on the user's details, in
    // the user's browser; a missing page opens nothing (the log says why).
    void showHelpManual();
    void showTopicHelp();
    void updateDockTile();
    // Command-key handling in zone latam; answers whether the key was taken.
    bool handleCommandKey(int key);

    // ---- State, for the interface and tests ----
    const QString& statusTooltipText() const { return statusTooltipText_; }
    const QString& buttonconnectTooltipText() const { return buttonconnectTooltipText_; }
    const QString& deviceTooltipText() const { return deviceTooltipText_; }
    const QString& expensesTooltipText() const { return expensesTooltipText_; }
    const QString& candidateConnectionText() const { return candidateConnectionText_; }
    const QString& nameGirandoFile() const { return nameGirandoFile_; }
    const QString& deviceText() const { return deviceText_; }
    const QString& helpText() const { return helpText_; }
    const QString& aboutHelp() const { return aboutHelp_; }
    const QString& badge() const { return badge_; }
    bool showtheHelpText() const { return showtheHelpText_; }
    double levelIndicator() const { return levelIndicator_; }
    bool isLogoAnimating() const { return timer_ != 0; }
    bool isSpeedTimerRunning() const { return speedtimer_ != 0; }
    bool isProgressTimerRunning() const { return timerProgress_ != 0; }
    ConnectLook connectLook() const { return connectMachine_.shown().look; }
    const QString& techProfileUK() const { return techProfileUK_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildWindow();
    void buildHelpPanel();
    void buildCannotConnectPanel();
    void buildZoneParts();
    void updateNetLabelUK();
    void updateDeviceMenuButton();
    // The kyrauk flip-book, or the platform's indicator outside the dax/latam family.
    void showActivityIndicators(bool busy);
    void layoutWindow();
    void availableNetworksLook();
    void awake();
    QString tr_(const QString& key) const { return services_.localize(key); }
    QString currentProfileName() const { return services_.appModel.currentProfileName(); }
    DockModem* modem() const { return source_ ? source_->wwanModem() : nullptr; }
    KVNetworkDevice* monitored() const { return source_ ? source_->monitorizedDevice() : nullptr; }
    KVNetworkDevice* modemDevice() const;
    KVNetworkDevice* attemptDevice() const;
    bool connecting() const { return source_ && source_->connecting(); }
    bool disconnecting() const { return source_ && source_->disconnecting(); }
    bool radioOn() const;
    // The modem's link is up, whether the dock follows the modem or a link beside it.
    bool modemLinked() const;
    QString techLabelText() const;
    // What DockConnectionView draws from: the source's facts told as `connection`.
    DockConnectionFacts connectionShown(DockConnection connection) const;
    DockZoneStyle zoneStyle() const;

    // ---- ConnectButtonOwner: the connect button's machine acts through these ----
    ConnectionFacts connectionFacts() const override;
    void showConnectButton(const ConnectButtonState& state) override;
    void enableConnectButton(bool enabled) override;
    bool confirmDisconnect() override;
    void performConnectRequest(ConnectRequest request) override;
    // After a start was asked of the network controller: on success the
    // shown profile becomes `profile`, on failure the user is told.
    void answerStart(bool started, const QString& profile);
    void cancelAttempt();
    void setLook(ConnectLook look);
    void setStatusLine(const QString& text, const QColor& colour);
    QColor statusColour(StatusColour colour) const;
    void showProgressBar(bool show);
    void startLogoAnimation(platform::Duration interval);
    void clearTimer();
    void clearTimerProgress();
    void startProgressTimer(platform::Duration interval);
    void timerExpiredProgress();
    void after(platform::Duration delay, std::function<void()> task);
    void cancelDelayed();
    void modemGone();
    void deviceChangedForKeyPath();
    void setExpensesTitle(const QString& title, bool emphasised);
    void updateLevel();
    QString prepayTitle() const;
    void bringUserDetailsFront();
    void updateHiddenLevelIndicator();

    void normaliseOrder(QStringList& order, QStringList& removed) const;
    void rebuildLauncher();
    void updateMoreButtonFFG();

    DockServices services_;
    DockNetworkSource* source_ = nullptr;
    QPointer<KVDockWindow> window_;
    QPointer<QWidget> helpPanel_;
    QPointer<QWidget> cannotConnectPanel_;

    // Outlets.
    KVRollOverButtonDevice* mydeviceButton_ = nullptr;
    QStackedWidget* deviceInfoTabView_ = nullptr;
    QLabel* logoImageView_ = nullptr;
    QLabel* signalImageView_ = nullptr;
    QLabel* signalImageViewUK_ = nullptr;
    ElidedLabel* netLabelUK_ = nullptr;
    KOVAProgressIndicatorWithImages* progressIndicatorUK_ = nullptr;
    QProgressBar* conectionProgress_ = nullptr;
    WKRollOverButton* deviceButton_ = nullptr;
    QLabel* statusImage_ = nullptr;
    KVImage statusPicture_;  // what statusImage_ shows, at statusPictureScale_
    qreal statusPictureScale_ = 0;
    QLabel* roamingText_ = nullptr;
    QLabel* homezoneImage_ = nullptr;
    QLabel* smartConnectionImage_ = nullptr;
    ElidedLabel* operatorName_ = nullptr;
    ElidedLabel* techLabel_ = nullptr;
    ElidedLabel* statusLabel_ = nullptr;
    ElidedLabel* connection_ = nullptr;
    ElidedLabel* candidateLabel_ = nullptr;
    KOVAProgressIndicator* newprogressIndicator_ = nullptr;
    KVRollOverButtonWithImages* connectButton_ = nullptr;
    std::optional<ConnectLook> shownLook_;  // the connect button's picture
    KVRollOverButtonWithText* avilableNetworksButton_ = nullptr;
    KVLevelButtonImages* expensesButton_ = nullptr;
    KVCollectionView* launcherCollection_ = nullptr;
    KVDockButton* moreButton_ = nullptr;
    KVRollOverButtonWithImages* settingsButton_ = nullptr;
    KVRollOverButtonWithImages* helpButton_ = nullptr;
    QLabel* companyNameLabel_ = nullptr;
    QLabel* helpTextLabel_ = nullptr;
    QLabel* thehelpTextLabel_ = nullptr;
    QLabel* legalNote_ = nullptr;
    QLabel* aboutLabel_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* canntConnectAdviceText_ = nullptr;
    QWidget* gotoSettingsButton_ = nullptr;

    // Display state.
    QString statusTooltipText_, buttonconnectTooltipText_, deviceTooltipText_, expensesTooltipText_;
    QString candidateConnectionText_, nameGirandoFile_, deviceText_, noDeviceText_;
    QString helpText_, helpText1_, urlhelpText_, thehelpText_, aboutHelp_, versionHelp_;
    QString lanText_;  // the cable link's name in the device line
    QString techProfileUK_;
    QString badge_;
    bool showtheHelpText_ = true;
    bool isconected_ = false;
    bool mustshowInfo_ = false;
    bool mustEnableButton_ = false;
    bool roamingImage_ = false;
    bool isroaminggb_ = false;
    bool trafficBarEnabled_ = true;
    bool hiddenLevelIndicator_ = true;
    bool showHelpButtonInCaption_ = true;
    bool showSettingsButtonInCaption_ = true;
    double levelIndicator_ = 0;
    double progressDoubleIndicator_ = 0;
    DockConnection lastModemConnection_ = DockConnection::Idle;  // for the candidate line
    int lastIndex_ = 0;

    ConnectButtonMachine connectMachine_;
    platform::TimerId timer_ = 0;
    platform::TimerId speedtimer_ = 0;
    platform::TimerId timerProgress_ = 0;
    platform::TimerId statusRefresh_ = 0;
    std::vector<platform::TimerId> delayed_;

    // Launcher.
    std::vector<std::shared_ptr<KVDockable>> dockables_;
    std::vector<std::shared_ptr<KVDockable>> sortedDockables_;
    std::vector<std::shared_ptr<KVService>> guardisServices_;
    QPointer<QWidget> backupButtonsView_;
    // The launcher button whose item runs now: the sender of its action.
    QPointer<QWidget> itemSender_;
    std::shared_ptr<KVService> badgeService_;
    QStringList dockOrder_;
};

}  // namespace pn::dock
