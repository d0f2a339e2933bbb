/*
 * Shows the device's IMSI and Wi-Fi MAC address and logs in to the hotspot with them. The button,
 * a detected hotspot and a change of device all end in login(), which hands the pair to the
 * NimbusManager. Its state comes back through nimbusStateChanged(), which sets the status line and
 * the button and announces a success as a toast. The IMSI of each login is stored, so that later
 * ones can fall back on it.
 */
#include "PultaroApp/services/hotspots/ui/KVNimbusController.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "PultaroApp/shell/contracts/ToastRequests.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"

namespace pn::hotspots {

KVNimbusController::KVNimbusController(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window),
      services_(std::move(services)),
      client_(std::make_unique<NimbusManager>(services_.client)) {
    const auto& text = services_.localize;
    setWindowTitle(text(QStringLiteral("harbourzone.window.title")));
    imsiField_ = new QLineEdit(this);
    macField_ = new QLineEdit(this);
    for (QLineEdit* field : {imsiField_, macField_}) {
        field->setReadOnly(true);
        field->setMinimumWidth(220);
    }
    statusLabel_ = pn::plainLabel(this);
    statusLabel_->setWordWrap(true);
    statusLabel_->hide();
    loginButton_ = new QPushButton(text(QStringLiteral("harbourzone.login.button")), this);
    connect(loginButton_, &QPushButton::clicked, this, [this] { login(); });

    auto* form = new QFormLayout;
    form->addRow(text(QStringLiteral("harbourzone.imsi.label")), imsiField_);
    form->addRow(text(QStringLiteral("harbourzone.mac.label")), macField_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(statusLabel_);
    layout->addWidget(loginButton_, 0, Qt::AlignRight);

    const QString notAvailable = text(QStringLiteral("not.available.label"));
    imsiField_->setText(deviceImsi().value_or(notAvailable));
    // The MAC source may be unset, and calling an empty function would throw, so it is tested
    // first here and in login().
    macField_->setText(services_.wifiMacAddress ? services_.wifiMacAddress().value_or(notAvailable)
                                                : notAvailable);

    connect(client_.get(), &NimbusManager::stateChanged, this,
            [this](int state) { nimbusStateChanged(state); });
    // Started after the connection is made, so that a state reported during the start is not lost.
    client_->startWifiMonitoring();
}

KVNimbusController::~KVNimbusController() {
    // The waiting callbacks hold a plain pointer to this window and must not run once it is gone.
    for (platform::TimerId timer : pendingLogins_) services_.client.scheduler.cancel(timer);
}

std::optional<QString> KVNimbusController::deviceImsi() const {
    // The selected SIM comes first, then the IMSI of the last login. An empty string counts as
    // none in both places.
    if (services_.selectedImsi) {
        if (std::optional<QString> imsi = services_.selectedImsi(); imsi && !imsi->isEmpty()) return imsi;
    }
    const std::optional<std::string> stored =
        services_.client.defaults.string(kHarbourzoneLastDeviceImsiKey.toStdString());
    if (stored && !stored->empty()) return QString::fromStdString(*stored);
    return std::nullopt;
}

void KVNimbusController::selectedDeviceChanged(bool hasDevice) {
    // Losing the device cancels nothing: a login already waiting still runs, and may then use the
    // stored IMSI.
    if (!hasDevice) return;
    // Each change logs in on its own, 5 s after it.
    auto timer = std::make_shared<platform::TimerId>(0);
    *timer = services_.client.scheduler.after(kLoginAfterDeviceChange, [this, timer] {
        // The callback needs its own id, which is known only after it is handed over, hence the
        // shared value that is filled in later.
        pendingLogins_.erase(*timer);
        login();
    });
    pendingLogins_.insert(*timer);
}

void KVNimbusController::login() {
    const QString notAvailable = services_.localize(QStringLiteral("not.available.label"));
    const std::optional<QString> imsi = deviceImsi();
    // Without an IMSI nothing is sent or stored, and the button stays as it was.
    if (!imsi) {
        imsiField_->setText(notAvailable);
        return;
    }
    services_.client.defaults.set(kHarbourzoneLastDeviceImsiKey.toStdString(), imsi->toStdString());
    imsiField_->setText(*imsi);
    const std::optional<QString> mac = services_.wifiMacAddress ? services_.wifiMacAddress() : std::nullopt;
    macField_->setText(mac.value_or(notAvailable));
    // Stays off while the login runs; showStatus() sets it again when the next state arrives.
    loginButton_->setEnabled(false);
    // An unknown MAC does not stop the login: it goes on as an empty string, never as the label
    // shown in the field.
    client_->loginWithImsi(*imsi, mac.value_or(QString()));
}

void KVNimbusController::showStatus(const QString& key, bool loginEnabled) {
    statusLabel_->setText(services_.localize(key));
    statusLabel_->show();
    loginButton_->setEnabled(loginEnabled);
}

void KVNimbusController::nimbusStateChanged(int state) {
    switch (state) {
        case kNimbusNotSeen:
            showStatus(QStringLiteral("the.nimbus.not.detected.status"));
            break;
        case kNimbusDetected:
            showStatus(QStringLiteral("the.nimbus.detected.status"));
            // Comes after showStatus(), which sets the button too, so that login() has the last
            // word on it.
            login();
            break;
        case kNimbusLoggedIn:
            // Logged in: nothing to press until the network changes.
            showStatus(QStringLiteral("the.nimbus.logged.in.status"), false);
            announceLogin();
            break;
        case kNimbusFailed:
            showStatus(QStringLiteral("the.nimbus.failure.status"));
            break;
        case kNimbusPartnersPartner:
            showStatus(QStringLiteral("the.nimbus.partner.detected.status"));
            // The status is set first, so the window already shows it while the alert is open.
            services_.alerts.runModalAlert(
                services_.localize(QStringLiteral("the.nimbus.partner.detected.title")),
                services_.localize(QStringLiteral("the.nimbus.partner.detected.msg")),
                services_.localize(QStringLiteral("button.label.accept")), QString());
            break;
        // States without a case leave the status line and the button untouched.
        default:
            break;
    }
}

void KVNimbusController::announceLogin() {
    const QVariantMap info{
        {kToastIdKey, kToastId},
        {kToastTitleKey, services_.localize(QStringLiteral("harbourzone.sucessful.login.title"))},
        {kToastMessageKey, services_.localize(QStringLiteral("harbourzone.sucessful.login.msg"))},
        {kToastImageKey, QStringLiteral("mobility")},
        {kToastPermanentKey, false},
        {kToastRefreshMessageKey, false},
        {kToastCategoryKey, kToastGenericCategory}};
    // The sender travels as a plain QObject pointer, which does not keep this window alive.
    services_.client.center.postSoon(kPNVislNotification, QVariant::fromValue<QObject*>(this), info);
}

}  // namespace pn::hotspots
