/*
 * Builds the dock window, the help panel and the cannot-connect panel, and fits their texts,
 * tooltips, colours and positions to the zone. The constructor creates the widgets first and only
 * then registers the notification observers, because the handlers use the widget pointers without
 * null checks. Zone texts arrive in two passes: provisional ones while building, then those of
 * regionalInfoAvailable, which may run more than once. Facts about the modem and the links come
 * from a DockNetworkSource attached later, so code here has to cope with source_ being null. The
 * destructor undoes the wiring before it deletes the three top-level widgets, which have no Qt
 * parent to do it.
 */
#include "PultaroApp/shell/dock/KVDockWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/manager/KVNetworkManagerNotifications.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/preferences/contracts/KVPreferencesNotifications.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockButton.h"
#include "PultaroApp/shell/dock/KVDockWindow.h"
#include "PultaroApp/shell/wwan/KVWWANControllerNotifications.h"
#include "PultaroApp/widgets/buttons/KVLevelButton.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonDevice.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithImages.h"
#include "PultaroApp/widgets/buttons/KVRollOverButtonWithText.h"
#include "PultaroApp/widgets/drawing/DrawingAdditions.h"
#include "PultaroApp/widgets/image/HexColor.h"
#include "PultaroApp/widgets/image/ImageAdditions.h"
#include "PultaroApp/widgets/links/Hyperlink.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicator.h"
#include "PultaroApp/widgets/progress/KOVAProgressIndicatorWithImages.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "PultaroApp/widgets/views/KVCollectionView.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::dock {

// Null both without a modem and when the modem has no device, so a caller cannot tell the two
// cases apart from the answer.
KVNetworkDevice* DockNetworkSource::wwanDevice() const {
    const DockModem* modem = wwanModem();
    return modem ? modem->device() : nullptr;
}

namespace {

// First width of the window in all zones. In zone latam showWindow also makes it the minimum;
// elsewhere the window may shrink to 774.
constexpr int kLatamWidth = 902;
// Height below the title bar. The window's height is fixed at the title bar plus this value, so
// the vertical positions in buildWindow can be plain offsets from the title bar.
constexpr int kContentHeight = 136;
const QColor kDockTextColour(0x00, 0x51, 0x7a);

// The geometry is in the parent's coordinates, and the parent owns the label.
QLabel* pictureLabel(QWidget* parent, const QString& name, QRect geometry) {
    auto* label = pn::plainLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Font, colour and left alignment are defaults that a caller may replace afterwards, as
// buildWindow does for techLabel_ and statusLabel_. Text that does not fit is elided at its right
// end unless another mode is given.
ElidedLabel* textLabel(QWidget* parent, const QString& name, QRect geometry, qreal size, bool bold,
                       Qt::TextElideMode mode = Qt::ElideRight) {
    auto* label = new ElidedLabel(parent, mode);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(systemFontOfSize(size, bold));
    label->setTextColor(kDockTextColour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

// The services are moved into services_ first, and connectMachine_ then takes the scheduler from
// the member, not from the emptied parameter. That relies on services_ being declared before
// connectMachine_ in the class. noDeviceText_ has to be loaded before buildWindow, which puts it
// on the device button.
KVDockWindowController::KVDockWindowController(DockServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), connectMachine_(*this, services_.scheduler) {
    noDeviceText_ = tr_(QStringLiteral("dock.window.nodevice.text"));
    aboutHelp_ = tr_(QStringLiteral("dock.window.about.text"));
    buildWindow();
    buildHelpPanel();
    buildCannotConnectPanel();
    awake();
}

// Timers, notification observers and the source's observer hold callbacks into this object, so
// they are cut off before any member goes. The source is not owned: it is only told to drop its
// callback, which means it must still exist here or have been replaced through
// setNetworkControllerToDock.
KVDockWindowController::~KVDockWindowController() {
    for (platform::TimerId id : {timer_, speedtimer_, timerProgress_, statusRefresh_})
        services_.scheduler.cancel(id);
    cancelDelayed();
    services_.center.removeObserver(this);
    if (source_) source_->setObserver({});
    // The pointers are cleared before the widgets go, so that nothing reached
    // while they are being destroyed takes them for whole objects.
    std::unique_ptr<QWidget> help(helpPanel_.data());
    // The unique_ptrs delete at the end of the scope in reverse order: the window first, then the
    // cannot-connect panel, then the help panel. Their child widgets go with them.
    std::unique_ptr<QWidget> panel(cannotConnectPanel_.data());
    std::unique_ptr<QWidget> window(window_.data());
    helpPanel_ = nullptr;
    cannotConnectPanel_ = nullptr;
    window_ = nullptr;
    // Deleting the window still sends events; without this they would pass through eventFilter of
    // a controller that is being destroyed.
    if (window) window->removeEventFilter(this);
}

// Looks through the window, the help panel and the cannot-connect panel in that order, at any
// depth, and the first match wins. Object names therefore have to be unique across all three.
// Roots already cleared are skipped, and an unknown name gives null.
QWidget* KVDockWindowController::outlet(const QString& name) const {
    for (QWidget* root : {static_cast<QWidget*>(window_), helpPanel_.data(), cannotConnectPanel_.data()}) {
        if (!root) continue;
        if (root->objectName() == name) return root;
        if (auto* found = root->findChild<QWidget*>(name)) return found;
    }
    return nullptr;
}

// Outlets of the left box get fixed coordinates here. Those that depend on the window's width are
// only created here and are placed by layoutWindow.
void KVDockWindowController::buildWindow() {
    auto* window = new KVDockWindow;
    window_ = window;
    window->setWindowTitle(services_.regional.appName());
    window->setZone(services_.regional.zone());
    window->resize(kLatamWidth, KVDockWindow::kTitleBarHeight + kContentHeight);
    window->setFixedHeight(KVDockWindow::kTitleBarHeight + kContentHeight);
    window->setMinimumWidth(774);
    // The preference is read anew whenever the window asks, so a change of VisibleDockOption needs
    // no call to the window.
    window->setAutoHide(
        [this] { return services_.defaults.string("VisibleDockOption").value_or("") == "autohide"; });
    window->setCloseHandler([this] { services_.appModel.terminate(); });
    // Installed after the initial sizing above on purpose: layoutWindow uses buttons that are
    // created further down, and a resize reaching it earlier would meet null pointers.
    window->setResizeHandler([this] {
        layoutWindow();
        updateMoreButton();
    });
    // Brings the window's key presses to eventFilter, which picks out the command keys.
    window->installEventFilter(this);
    window->closeButton()->setToolTip(pn::plainHtml(tr_(QStringLiteral("dock.window.close.tooltip"))));
    window->minimizeButton()->setToolTip(pn::plainHtml(tr_(QStringLiteral("dock.window.minimize.tooltip"))));

    const int top = KVDockWindow::kTitleBarHeight;
    // Title bar: the application's name and the settings and help buttons.
    companyNameLabel_ = pn::plainLabel(window->frameView());
    companyNameLabel_->setObjectName(QStringLiteral("companyNameLabel"));
    companyNameLabel_->setFont(systemFontOfSize(12, true));
    companyNameLabel_->setStyleSheet(QStringLiteral("color: white"));
    companyNameLabel_->setText(services_.regional.appName());
    settingsButton_ = new KVRollOverButtonWithImages(window->frameView());
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    helpButton_ = new KVRollOverButtonWithImages(window->frameView());
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    // Both buttons have a fixed size, and layoutWindow counts on it: their left edges are 28
    // apart, which leaves a gap of 6 between two buttons 22 wide.
    for (auto* button : {settingsButton_, helpButton_}) button->setFixedSize(22, 22);
    // The picture "minisettings" opens the settings and "minihelp" the help.
    // Drawn white: the zone's pictures are in the dock's blue, the title bar's own colour.
    const QColor onTitleBar(255, 255, 255, 230);
    settingsButton_->setOriginalImage(
        tintedImageWithColor(themedImageNamed(QStringLiteral("minisettings")), onTitleBar));
    helpButton_->setOriginalImage(
        tintedImageWithColor(themedImageNamed(QStringLiteral("minihelp")), onTitleBar));
    // The callback is optional; calling an empty std::function would throw.
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] {
        if (services_.showPreferences) services_.showPreferences();
    });
    connect(helpButton_, &QAbstractButton::clicked, this, [this] { showHelp(); });

    // Left box: device, network, status and the connect button.
    logoImageView_ = pictureLabel(window, QStringLiteral("logoImageView"), QRect(22, top + 12, 32, 32));
    logoImageView_->setPixmap(themedIconNamed(QStringLiteral("logo-32")).pixmap(window->devicePixelRatioF()));
    mydeviceButton_ = new KVRollOverButtonDevice(window);
    mydeviceButton_->setObjectName(QStringLiteral("mydeviceButton"));
    mydeviceButton_->setGeometry(62, top + 16, 200, 24);
    mydeviceButton_->initB(themedImageNamed(QStringLiteral("device_button")));
    mydeviceButton_->setTitle(noDeviceText_);
    connect(mydeviceButton_, &QAbstractButton::clicked, this, [this] {
        // The menu is fetched at the click, so it comes from the source attached at that moment.
        // Without a source or a menu the click does nothing.
        QMenu* menu = source_ ? source_->wwanDeviceMenu() : nullptr;
        if (menu) popUpMenu(menu, mydeviceButton_, false);
    });
    roamingText_ = pn::plainLabel(tr_(QStringLiteral("dock.window.roaming.text")), window);
    roamingText_->setObjectName(QStringLiteral("roamingText"));
    roamingText_->setGeometry(276, top + 18, 92, 20);
    roamingText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    roamingText_->setFont(systemFontOfSize(11, true));
    roamingText_->setStyleSheet(QStringLiteral("color: #c0392b"));
    roamingText_->hide();
    signalImageView_ = pictureLabel(window, QStringLiteral("signalImageView"), QRect(376, top + 20, 30, 18));

    deviceInfoTabView_ = new QStackedWidget(window);
    deviceInfoTabView_->setObjectName(QStringLiteral("deviceInfoTabView"));
    deviceInfoTabView_->setGeometry(62, top + 44, 346, 20);
    // The three pages start without a parent; the addWidget loop below hands them to the stack,
    // which then owns them. A page left out of that loop would leak.
    auto* wwanPage = new QWidget;
    wwanPage->setObjectName(KVWWANTechnology);
    operatorName_ = textLabel(wwanPage, QStringLiteral("operatorName"), QRect(2, 0, 236, 20), 12, true);
    techLabel_ = textLabel(wwanPage, QStringLiteral("techLabel"), QRect(244, 0, 100, 20), 12, false);
    techLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* wifiPage = new QWidget;
    wifiPage->setObjectName(KVWIFITechnology);
    textLabel(wifiPage, QStringLiteral("wifiLabel"), QRect(2, 0, 300, 20), 12, true)
        ->setText(tr_(QStringLiteral("dock.window.wifi.text")));
    auto* lanPage = new QWidget;
    lanPage->setObjectName(KVLANTechnology);
    // The cable text is kept in lanText_, but its label has no member of its own:
    // regionalInfoAvailable finds it again by the object name "lanLabel", so the two names must
    // stay equal.
    if (lanText_.isEmpty()) lanText_ = tr_(lanTextKey(services_.regional.isKyraUK()));
    textLabel(lanPage, QStringLiteral("lanLabel"), QRect(2, 0, 300, 20), 12, true)->setText(lanText_);
    for (QWidget* page : {wwanPage, wifiPage, lanPage}) deviceInfoTabView_->addWidget(page);

    statusImage_ = pictureLabel(window, QStringLiteral("statusImage"), QRect(24, top + 76, 14, 20));
    statusLabel_ = textLabel(window, QStringLiteral("statusLabel"), QRect(44, top + 74, 214, 24), 13, true);
    statusLabel_->setFont(createSecureFont(QStringLiteral("Arial"), 13, true));
    // The bar covers the status line: it spans x 24 to 258, while the status picture begins at 24
    // and the status text ends at 44 + 214 = 258. That is why it starts hidden.
    newprogressIndicator_ = new KOVAProgressIndicator(window);
    newprogressIndicator_->setObjectName(QStringLiteral("newprogressIndicator"));
    newprogressIndicator_->setGeometry(24, top + 76, 234, 20);
    // Repaints the window's own background beneath the bar. Shifting the painter by minus the
    // bar's position makes window coordinates valid, so the window point (24, top + 76) falls on
    // the bar's (0, 0). The clip is set after the shift because bar->geometry() is in window
    // coordinates too; set before, it would cut out the wrong area.
    newprogressIndicator_->setBackdrop([window, bar = newprogressIndicator_](QPainter& painter) {
        painter.translate(-bar->pos());
        painter.setClipRect(bar->geometry());
        window->paintBackground(painter);
    });
    newprogressIndicator_->hide();
    smartConnectionImage_ =
        pictureLabel(window, QStringLiteral("smartConnectionImage"), QRect(22, top + 104, 20, 20));
    smartConnectionImage_->setPixmap(themedImageNamed(QStringLiteral("smart"))
                                         .resized(QSizeF(16, 16))
                                         .pixmap(window->devicePixelRatioF()));
    // Elided in the middle, so that a long profile name keeps both its beginning and its end.
    connection_ = textLabel(window, QStringLiteral("connection"), QRect(44, top + 104, 214, 20), 11, false,
                            Qt::ElideMiddle);

    connectButton_ = new KVRollOverButtonWithImages(window);
    connectButton_->setObjectName(QStringLiteral("connectButton"));
    connectButton_->setGeometry(268, top + 70, 140, 32);
    connectButton_->setTitleColor(Qt::white);
    connectButton_->setTitleStyle(systemFontOfSize(13, true), Qt::AlignHCenter, false);
    // The click only reports the press; connectOrDisconnect decides what it means in the present
    // state.
    connect(connectButton_, &QAbstractButton::clicked, this, [this] { connectOrDisconnect(); });
    avilableNetworksButton_ = new KVRollOverButtonWithText(window);
    avilableNetworksButton_->setObjectName(QStringLiteral("avilableNetworksButton"));
    // Text and tooltip set here are provisional. awake replaces the tooltip by zone, and
    // regionalInfoAvailable replaces the text once the zone's details are known.
    avilableNetworksButton_->setGeometry(268, top + 106, 140, 20);
    avilableNetworksButton_->setText(
        tr_(QStringLiteral("buttonDock.label.available.networks.norvane.brand")));
    availableNetworksLook();
    avilableNetworksButton_->setToolTip(pn::plainHtml(tr_(QStringLiteral("dock.window.available.tooltip"))));
    connect(avilableNetworksButton_, &QAbstractButton::clicked, this, [this] {
        if (source_) source_->showAvailableNetworks();
    });

    // Right box: the launcher and the expenses button.
    launcherCollection_ = new KVCollectionView(window);
    launcherCollection_->setObjectName(QStringLiteral("launcherCollection"));
    moreButton_ = new KVDockButton(window);
    moreButton_->setObjectName(QStringLiteral("moreButton"));
    moreButton_->setText(tr_(QStringLiteral("service.more.name")));
    moreButton_->setOriginalImage(
        themedImageNamed(QStringLiteral("icon-more")).resized(KVDockButton::kPictureSize));
    moreButton_->setTitleColor(KVThemeManager::shared().launcherButtonLabelColor());
    moreButton_->hide();
    connect(moreButton_, &QAbstractButton::clicked, this, [this] { showServiceMenu(moreButton_); });
    expensesButton_ = new KVLevelButtonImages(window);
    expensesButton_->setObjectName(QStringLiteral("expensesButton"));
    // Only the size matters at this point. layoutWindow reads the width back to centre or
    // right-align the button, so it keeps working when the button changes its width.
    expensesButton_->resize(300, 20);
    expensesButton_->setOriginalImage(themedImageNamed(QStringLiteral("trafficButton")));
    // The zone's expenses picture is dark: the title stays white on it
    // (the dax/latam "Spanish" colours would put dark text on the dark bar).
    connect(expensesButton_, &KVLevelButton::clicked, this, [this] { services_.expenses.showWindow(); });
    homezoneImage_ = pictureLabel(window, QStringLiteral("homezoneImage"), QRect(0, 0, 0, 0));
    homezoneImage_->hide();
    buildZoneParts();
    // First placement of the width-dependent outlets. Without it they would keep their default
    // positions until the next resize.
    layoutWindow();
}

// Called again by regionalInfoAvailable for zones other than DE, kyrauk and kyracz, to bring back
// this look if an earlier announcement had set another title colour.
void KVDockWindowController::availableNetworksLook() {
    // A link in the dock's text colour: the button lies on the light left box.
    avilableNetworksButton_->setTextColorAvailableNetworks();
    avilableNetworksButton_->setTitleStyle(systemFontOfSize(11), Qt::AlignHCenter, true);
    avilableNetworksButton_->setTitleColor(kDockTextColour);
    avilableNetworksButton_->setCursor(Qt::PointingHandCursor);
}

// Places what moves with the width. At 902 the launcher is 902 - 440 - 14 = 448 wide, and an
// expenses button of 300 starts at 440 + (448 - 300) / 2 = 514 when centred, or at 902 - 14 - 300
// = 588 when right-aligned. At the minimum of 774 the launcher keeps 320, so that button still
// fits.
void KVDockWindowController::layoutWindow() {
    // The destructor clears window_ before the widgets are deleted, so a late resize ends here.
    if (!window_) return;
    const int top = KVDockWindow::kTitleBarHeight;
    const int width = window_->width();
    const int frameWidth = window_->frameView()->width();
    helpButton_->move(frameWidth - 34, 3);
    settingsButton_->move(frameWidth - 62, 3);
    // The name ends 8 before the settings button, which starts at frameWidth - 62. The lower bound
    // of 0 keeps a very narrow frame from producing a negative width.
    companyNameLabel_->setGeometry(0, 0, std::max(0, frameWidth - 70), KVDockWindow::kTitleBarHeight);
    launcherCollection_->setGeometry(440, top + 8, std::max(0, width - 440 - 14), 64);
    // Without alerts the button sits centred under the launcher; with them it is aligned to the
    // launcher's right edge.
    if (!expensesButton_->alertsAvailable()) {
        expensesButton_->move(440 + (width - 440 - 14 - expensesButton_->width()) / 2, top + 98);
    } else {
        expensesButton_->move(width - 14 - expensesButton_->width(), top + 98);
    }
}

// Runs once, as the last step of the constructor. A second call would register the observers again
// and each announcement would be handled twice.
void KVDockWindowController::awake() {
    // Observers are registered once, for the life of the controller.
    auto& center = services_.center;
    // Wraps a handler that needs nothing from the notification itself. The handlers capture this,
    // which holds because the destructor removes all observers registered under this object.
    const auto observe = [this, &center](const QString& name, std::function<void()> handler) {
        center.addObserver(this, name, {},
                           [handler = std::move(handler)](const platform::Notification&) { handler(); });
    };
    observe(KVConnectionCanceledByUserNotification, [this] {
        updateCandidateConnectionText();
        updateConnectionAwareWidgets();
    });
    observe(KVShowNoDevicePanel, [this] { fillGotoSettings(); });
    observe(OptimizationTrafficAlertChanged, [this] { optimizationTrafficAlertChanged(); });
    observe(kNotificationTrafficAlertChanged,
            [this] { handleNotificationTrafficAlertChanged(); });
    observe(KVHistoryDidResetNotification,
            [this] { handleNotificationTrafficAlertChanged(); });
    observe(kPNDeviceRegistered, [this] { deviceRegistered(); });
    observe(kTurningOnDevice, [this] { girarLogo(); });
    observe(kTurningOffDevice, [this] { turnoffdevice(); });
    observe(KVRegionalConfigurationAvailableNotification,
            [this] { regionalInfoAvailable(); });
    observe(KVchangeExpensesButtonPrepayPostpay,
            [this] { changeExpensesButtonPrepayPostpay(); });
    // Registered without the helper because it reads the profile's name from the notification. The
    // old attempt's progress timer is dropped before the bar is worked out for the new profile.
    center.addObserver(
        this, KVNextTryConnectionProcess, {},
        [this](const platform::Notification& notification) {
            changeTheCurrentProfile(notification.userInfo.value(QStringLiteral("name")).toString());
            clearTimerProgress();
            updateConectionProgressBar();
        });

    const DockRegional& regional = services_.regional;
    // The kyrauk title box takes the theme's title-bar colour.
    if (regional.isKyraUK()) {
        const QColor colour = KVThemeManager::shared().titleBarColor();
        window_->setTitleBoxColors(colour, colour);
    }
    expensesButton_->setTitle(QString());
    // Status as an image in subzone "es" and zone latam, else as text.
    statusImage_->setVisible(regional.subZone() == QLatin1String("es") || regional.isLATAM());
    statusLabel_->show();
    // Defaults first, then at most one zone replaces them, tested in the order GB, DE, subzone cz.
    // GB ends up with no tooltip on the networks button, and cz changes only the help and settings
    // texts while keeping the default one for networks.
    QString available = tr_(QStringLiteral("dock.window.available.tooltip"));
    QString help = tr_(QStringLiteral("dock.window.help.tooltip2"));
    QString settings = tr_(QStringLiteral("dock.window.settings.tooltip2"));
    if (regional.isGB()) {
        available.clear();
        help = tr_(QStringLiteral("dock.window.help.tooltip"));
        settings = tr_(QStringLiteral("dock.window.settings.tooltip"));
    } else if (regional.isDE()) {
        available = tr_(QStringLiteral("dock.window.available.tooltip.de"));
        help = tr_(QStringLiteral("dock.window.help.tooltip3"));
        settings = tr_(QStringLiteral("dock.window.settings.tooltip3"));
    } else if (regional.subZone() == QLatin1String("cz")) {
        help = tr_(QStringLiteral("dock.window.help.tooltip4"));
        settings = tr_(QStringLiteral("dock.window.settings.tooltip4"));
    }
    avilableNetworksButton_->setToolTip(pn::plainHtml(available));
    helpButton_->setToolTip(pn::plainHtml(help));
    settingsButton_->setToolTip(pn::plainHtml(settings));
    // No source is attached during construction, so the tooltips begin from Idle.
    // setNetworkControllerToDock refreshes the connection display when a source arrives.
    calculateConnectButtonTooltip(DockConnection::Idle);
    calculateStatusTooltip(DockConnection::Idle);
    // GB shows no profile on this line; regionalInfoAvailable leaves it alone for the same zone.
    if (regional.isGB()) connection_->clear();
    expensesTooltipText_ = services_.expenses.calculatetooltip();
    expensesButton_->setToolTip(pn::plainHtml(expensesTooltipText_));
    // trafficBarEnabled_ starts as true and takes the zone's answer only if a ultimaIMSIRegistrado
    // value is stored and its prepaid flag is false or absent. It has to be settled before
    // updateHiddenLevelIndicator, which passes it on to the button.
    if (services_.defaults.string("ultimaIMSIRegistrado") &&
        !services_.defaults.boolean("ultimaIMSIRegistradoisPrePay").value_or(false))
        trafficBarEnabled_ = regional.isTrafficBarAvailable();
    updateHiddenLevelIndicator();
    networkStatusChanged();
}

// The level is shown only if a modem is present, it is not prepaid and the zone has alerts; one
// missing condition hides it. While no source is attached modem() is null, so the level is hidden.
// Whether the button is enabled is a separate matter and follows trafficBarEnabled_ alone.
void KVDockWindowController::updateHiddenLevelIndicator() {
    const DockModem* m = modem();
    hiddenLevelIndicator_ = !(m && !m->isPrepaid() && services_.regional.isAlertsAvailable());
    expensesButton_->setHiddenLevelIndicator(hiddenLevelIndicator_);
    expensesButton_->setButtonEnabled(trafficBarEnabled_);
}

// The previous source is detached first, otherwise it would go on calling into the dock beside the
// new one. Null is accepted and just detaches. The pointer is not owned and is used again in the
// destructor, so a source that dies earlier must first be replaced here.
void KVDockWindowController::setNetworkControllerToDock(DockNetworkSource* source) {
    if (source_) source_->setObserver({});
    source_ = source;
    if (source_) source_->setObserver([this](const QString& keyPath) { keyPathChanged(keyPath); });
    // The new source announces changes only, so its present state is drawn at once.
    updateConnectionAwareWidgets();
    updateDeviceTab();
    deviceChangedForKeyPath();
}

// Reached through the shell and through the notification, possibly several times, so texts are
// rebuilt from their keys instead of being added to. It writes into labels of the help panel and
// therefore needs both the window and that panel built. The last block runs even when the zone is
// not settled.
void KVDockWindowController::regionalInfoAvailable() {
    const DockRegional& regional = services_.regional;
    // Zone texts and pictures wait until a subzone is known; zone latam is the exception and needs
    // none.
    if (!regional.subZone().isEmpty() || regional.isLATAM()) {
        helpText1_ = regional.isKyraUK() ? QString() : tr_(QStringLiteral("dock.window.help.text1"));
        if (regional.isKyraUK()) {
            // Without its picture the title lies on the grey box: the dock's
            // blue (the "Spanish" colours) keeps it readable.
            expensesButton_->setBordered(false);
            expensesButton_->changeModetoSpain();
        }
        lanText_ = tr_(lanTextKey(regional.isKyraUK()));
        if (auto* lan = window_->findChild<QLabel*>(QStringLiteral("lanLabel"))) lan->setText(lanText_);
        if (regional.isDaxFamily()) {
            // The stored value and the bar are reset together so that they agree.
            progressDoubleIndicator_ = 0;
            newprogressIndicator_->setDoubleValue(0);
        } else if (regional.isKyraUK()) {
            progressIndicatorUK_->setImages(QStringLiteral("progressbar"), 32);
        }
        expensesButton_->setOriginalImage(themedImageNamed(QStringLiteral("trafficButton")));
        const QString zone = regional.zone();
        // These zones' white title belongs on a dark button picture; on the
        // grey box of this layout it takes the title bar's colour to be read.
        const QColor onGreyBox = KVThemeManager::shared().titleBarColor();
        // Three looks: DE and kyrauk take the capitalised plain text, kyracz the same text as it
        // stands, and the remaining zones the norvane brand text with the link look. The colour is
        // set in each branch, so nothing is left over from an earlier zone.
        if (regional.isDE() || regional.isKyraUK()) {
            avilableNetworksButton_->setText(
                capitalized(tr_(QStringLiteral("buttonDock.label.available.networks"))));
            avilableNetworksButton_->setTitleColor(onGreyBox);
        } else if (zone == QLatin1String("kyracz")) {
            avilableNetworksButton_->setText(tr_(QStringLiteral("buttonDock.label.available.networks")));
            avilableNetworksButton_->setTitleColor(onGreyBox);
        } else {
            avilableNetworksButton_->setText(
                tr_(QStringLiteral("buttonDock.label.available.networks.norvane.brand")));
            availableNetworksLook();
        }
        // Help link and texts.
        const QString url = regional.helpurl();
        urlhelpText_ = regional.isDAX() ? tr_(QStringLiteral("window.text.help.online")) : helpLinkText(url);
        legalNote_->setText(url.isEmpty() ? QString()
                                          : QStringLiteral("<a href=\"%1\">%2</a>")
                                                .arg(url.toHtmlEscaped(), urlhelpText_.toHtmlEscaped()));
        const QString phone = regional.helpphone();
        // The help sentence depends on which of phone and link text exist: neither hides it, a
        // link alone gives text2, a phone alone gives the short form with the number, and both
        // give the long form with the number, a space and text2.
        if (phone.isEmpty() && urlhelpText_.isEmpty()) {
            showtheHelpText_ = false;
        } else if (phone.isEmpty()) {
            helpText_ = tr_(QStringLiteral("dock.window.help.text2"));
        } else if (urlhelpText_.isEmpty()) {
            helpText_ = fillLocalizedFormat(tr_(QStringLiteral("dock.window.help.text.short")), {phone});
        } else {
            helpText_ = fillLocalizedFormat(tr_(QStringLiteral("dock.window.help.text")), {phone}) +
                        QLatin1Char(' ') + tr_(QStringLiteral("dock.window.help.text2"));
        }
        thehelpText_ = calculateHelpDeviceText();
        // The about line is made from its own text each time, so that a
        // repeated announcement does not add the name again.
        aboutHelp_ = tr_(QStringLiteral("dock.window.about.text")) + regional.appName();
        versionHelp_ = regional.appName() + QLatin1Char(' ') + services_.appModel.stringVersion();
        // Written only while the preference is missing or shorter than two characters. Both values
        // written here are longer, so a later announcement does not override the user's choice. A
        // dockappearance of "0" gives "autohide", anything else "visible".
        if (services_.defaults.string("VisibleDockOption").value_or("").size() < 2)
            services_.defaults.set("VisibleDockOption",
                                   regional.dockappearance() == QLatin1String("0") ? "autohide" : "visible");
        // Unlike VisibleDockOption above, these defaults are overwritten at each announcement, so
        // the title follows the current zone and its texts.
        if (regional.isGB()) {
            services_.defaults.set("KVPNHistoryTitle", tr_(QStringLiteral("history.graph.title.uk")).toStdString());
            services_.defaults.set("KVPNHistoryNeedsBillingText", true);
            mydeviceButton_->hide();
            isconected_ = true;
            deviceText_.clear();
        } else {
            services_.defaults.set("KVPNHistoryTitle", tr_(QStringLiteral("graph.history.title")).toStdString());
            services_.defaults.set("KVPNHistoryNeedsBillingText", false);
            isconected_ = false;
        }
        // The strings were prepared above and reach the labels only here; a new help text has to
        // be set before this point to be seen.
        helpTextLabel_->setText(showtheHelpText_ ? helpText_ : QString());
        helpTextLabel_->setVisible(showtheHelpText_);
        thehelpTextLabel_->setText(thehelpText_);
        aboutLabel_->setText(aboutHelp_);
        versionLabel_->setText(versionHelp_);
        companyNameLabel_->setText(regional.appName());
        window_->setWindowTitle(regional.appName());
    }
    // The profile line, also without a subzone.
    const DockApplicationModel& app = services_.appModel;
    if (!regional.isGB())
        connection_->setText(app.hasCurrentProfile() ? app.currentProfileName() : app.defaultProfileName());
    services_.appModel.changeCurrentProfile(app.defaultProfileName());
    updateNetLabelUK();
    updateDeviceMenuButton();
    if (!regional.isTrafficBarAvailable()) expensesButton_->hide();
    expensesButton_->setTitle(services_.expenses.calculateNewText());
}

// For a zone without alerts whose expenses button is still laid out for them: the button is
// reduced and the window gives up 50 of its width, but never goes below 774. A width of 902
// becomes 852, and 800 becomes 774.
void KVDockWindowController::composeTitleBar() {
    if (!services_.regional.isAlertsAvailable() && expensesButton_->alertsAvailable()) {
        expensesButton_->reduceBounds();
        window_->resize(std::max(774, window_->width() - 50), window_->height());
    }
    // Called directly because a window already at 774 does not change size and so sends no resize,
    // while the button's width may have changed.
    layoutWindow();
}

// In zone latam a narrower window is widened to 902 before that width becomes the minimum. Other
// zones keep their width and the minimum of 774.
void KVDockWindowController::showWindow() {
    if (services_.regional.isLATAM() && window_->width() < kLatamWidth)
        window_->resize(kLatamWidth, window_->height());
    if (services_.regional.isLATAM()) window_->setMinimumWidth(kLatamWidth);
    // The tray's "show the window" brings a minimised dock back too.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    updateMoreButton();
    updateDockTile();
    LC_LOG_INFO("Dock window shown");
}

// The panel has no parent and is kept for the controller's life: closing hides it, and the
// destructor deletes it. Most labels are empty here and are filled by regionalInfoAvailable and
// showHelp.
void KVDockWindowController::buildHelpPanel() {
    auto* panel = new QWidget(nullptr, Qt::Tool);
    panel->setObjectName(QStringLiteral("showHelpPanel"));
    panel->setWindowTitle(services_.regional.appName() + QStringLiteral(" - ") +
                          tr_(QStringLiteral("service.help.title")));
    panel->setMinimumWidth(380);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(8);
    // Adds each label to the layout as it is made, so the order of the calls below is the order
    // from top to bottom.
    const auto label = [panel, layout](const QString& name, bool bold) {
        auto* text = pn::plainLabel(panel);
        text->setObjectName(name);
        text->setWordWrap(true);
        text->setFont(systemFontOfSize(12, bold));
        text->setStyleSheet(QStringLiteral("color: #00517a"));
        layout->addWidget(text);
        return text;
    };
    helpTextLabel_ = label(QStringLiteral("helpText"), false);
    thehelpTextLabel_ = label(QStringLiteral("thehelpText"), false);
    // Needed for the tags that calculateHelpDeviceText puts in; that method escapes the device
    // data it inserts.
    thehelpTextLabel_->setTextFormat(Qt::RichText);
    legalNote_ = label(QStringLiteral("legalNote"), false);
    legalNote_->setAlignment(Qt::AlignCenter);
    legalNote_->setFont(systemFontOfSize(11));
    legalNote_->setTextFormat(Qt::RichText);
    // Qt opens this link itself. The manual's link below leaves the option off, because with it on
    // linkActivated would not be sent.
    legalNote_->setOpenExternalLinks(true);
    auto* manual = label(QStringLiteral("helpManualLink"), false);
    manual->setAlignment(Qt::AlignCenter);
    manual->setFont(systemFontOfSize(11));
    manual->setTextFormat(Qt::RichText);
    // The href is not an address, only something to make the text clickable; showHelpManual takes
    // no argument and chooses the page itself.
    manual->setText(QStringLiteral("<a href=\"manual\">%1</a>")
                        .arg(tr_(QStringLiteral("dock.window.help.manual")).toHtmlEscaped()));
    connect(manual, &QLabel::linkActivated, this, [this] { showHelpManual(); });
    aboutLabel_ = label(QStringLiteral("aboutHelp"), true);
    versionLabel_ = label(QStringLiteral("versionHelp"), false);
    auto* close = new QPushButton(tr_(QStringLiteral("OK")), panel);
    close->setObjectName(QStringLiteral("closeHelpButton"));
    close->setDefault(true);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QAbstractButton::clicked, this, [this] { closeHelp(); });
    helpPanel_ = panel;
}

// The device text is worked out again at each opening, since a modem may have come or gone. The
// size is adjusted after the text is set, so that the panel fits the new content.
void KVDockWindowController::showHelp() {
    thehelpText_ = calculateHelpDeviceText();
    thehelpTextLabel_->setText(thehelpText_);
    helpPanel_->adjustSize();
    pn::showInFront(helpPanel_);
}

void KVDockWindowController::closeHelp() { helpPanel_->hide(); }

// Produces rich text, so whatever comes from a device or a translation is escaped before it is
// added. The header is chosen by successive overrides: GPRS/3G, then WWAN for the dax family, then
// 2G/3G/4G for DE, which wins if both apply.
QString KVDockWindowController::calculateHelpDeviceText() const {
    const DockRegional& regional = services_.regional;
    QString header = QStringLiteral("GPRS/3G");
    if (regional.isDaxFamily()) header = QStringLiteral("WWAN");
    if (regional.isDE()) header = QStringLiteral("2G/3G/4G");
    QString text = QStringLiteral("<b>%1</b><br>").arg(header);
    if (const DockModem* m = modem()) {
        // Escaping comes before the line breaks are turned into tags. In the other order the new
        // tags would be escaped too and appear as text.
        text += m->info().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    } else {
        text += tr_(QStringLiteral("dock.window.devicenotinserted.text")).toHtmlEscaped();
    }
    // The sentence is filled with the device's name first and escaped as a whole, which covers the
    // name as well as the translation.
    if (source_ && source_->wifiDevice())
        text += QStringLiteral("<br><b>Wi-Fi</b><br>") +
                fillLocalizedFormat(tr_(QStringLiteral("window.dock.help.wifi.info.text")),
                                    {source_->wifiDevice()->name()})
                    .toHtmlEscaped();
    return text;
}

// Only the cancel button gets its text here. Title, advice and the settings button stay blank
// until fillGotoSettings, which has to run before the panel is shown.
void KVDockWindowController::buildCannotConnectPanel() {
    auto* panel = new QWidget(nullptr, Qt::Tool);
    panel->setObjectName(QStringLiteral("canntConnectPanel"));
    panel->setMinimumWidth(360);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 14);
    auto* title = pn::plainLabel(panel);
    // fillGotoSettings finds the title by this exact spelling; if the name changed in one place
    // only, the title would silently stay empty.
    title->setObjectName(QStringLiteral("canntConnectTitle"));
    title->setFont(systemFontOfSize(13, true));
    title->setStyleSheet(QStringLiteral("color: #00517a"));
    layout->addWidget(title);
    canntConnectAdviceText_ = pn::plainLabel(panel);
    canntConnectAdviceText_->setObjectName(QStringLiteral("canntConnectAdviceText"));
    canntConnectAdviceText_->setWordWrap(true);
    canntConnectAdviceText_->setFont(systemFontOfSize(12));
    layout->addWidget(canntConnectAdviceText_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new QPushButton(tr_(QStringLiteral("button.label.cancel.min")), panel);
    close->setObjectName(QStringLiteral("closecanntConnectButton"));
    auto* settings = new QPushButton(panel);
    settings->setObjectName(QStringLiteral("gotoSettingsButton"));
    settings->setDefault(true);
    row->addWidget(close);
    row->addWidget(settings);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, [this] { closecanntConnect(); });
    connect(settings, &QPushButton::clicked, this, [this] { gotoSettings(); });
    // Kept as a plain QWidget pointer in the class; fillGotoSettings casts it back to QPushButton,
    // which holds as long as it is assigned from a push button here.
    gotoSettingsButton_ = settings;
    cannotConnectPanel_ = panel;
}

// Called for the KVShowNoDevicePanel notification and through the DockConnectionRoad interface.
// The texts are fetched at each call, before the panel comes to the front.
void KVDockWindowController::fillGotoSettings() {
    canntConnectAdviceText_->setText(tr_(QStringLiteral("window.dock.nodevice.text.advice")));
    static_cast<QPushButton*>(gotoSettingsButton_)
        ->setText(tr_(QStringLiteral("window.dock.nodevice.gotosettings.advice")));
    cannotConnectPanel_->setWindowTitle(tr_(QStringLiteral("window.dock.nodevice.text.advice.title")));
    if (auto* title = cannotConnectPanel_->findChild<QLabel*>(QStringLiteral("canntConnectTitle")))
        title->setText(cannotConnectPanel_->windowTitle());
    pn::showInFront(cannotConnectPanel_);
}

// The panel is hidden first, so that it does not stay above the settings that open next.
void KVDockWindowController::gotoSettings() {
    cannotConnectPanel_->hide();
    services_.expenses.gotoSettingsDevice();
}

void KVDockWindowController::closecanntConnect() { cannotConnectPanel_->hide(); }

// badge_ is text and counts only if it parses as a whole number. "3" gives the picture for 3 and
// the badge "3"; "0" gives the picture for 0 and no badge; an empty or non-numeric text is treated
// as 0 with no badge. A missing KOVAIsConnected counts as not connected.
void KVDockWindowController::updateDockTile() {
    bool ok = false;
    const int unread = badge_.toInt(&ok);
    const bool connected = services_.defaults.boolean("KOVAIsConnected").value_or(false);
    services_.tile.showTile(tileImageName(ok ? unread : 0, services_.regional.subZone(),
                                          services_.regional.isDE(), connected, QStringLiteral("pn")),
                            ok && unread > 0 ? badge_ : QString());
}

// Outside zone latam nothing is taken and the key goes on to normal handling. In latam true is
// returned for keys without an action here as well, so eventFilter stops them all. C and D go
// through the connect machine, which knows the state of the button.
bool KVDockWindowController::handleCommandKey(int key) {
    if (!services_.regional.isLATAM()) return false;
    if (key == Qt::Key_C) connectMachine_.commandKey(ConnectKey::Connect);
    if (key == Qt::Key_D) connectMachine_.commandKey(ConnectKey::Disconnect);
    if (key == Qt::Key_Q) services_.appModel.terminate();
    return true;
}

bool KVDockWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tests for the Control flag alone, so Control with Shift and C is handled like Control
        // with C. Qt reports the Command key as this modifier on macOS. Returning true ends the
        // event's delivery to the window.
        if (key->modifiers() & Qt::ControlModifier) return handleCommandKey(key->key());
    }
    return QObject::eventFilter(watched, event);
}

void KVDockWindowController::bringUserDetailsFront() {
    if (services_.showPreferences) services_.showPreferences();
}

}  // namespace pn::dock
