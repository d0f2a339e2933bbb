#include "PultaroApp/preferences/KVServicesPreferencesPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "PultaroApp/services/ServiceRegistry.h"
#include "PultaroApp/services/signon/SignOnSettings.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "platform/defaults/Defaults.h"

namespace {

// Wide enough for the SMS settings' texts; a service's view may ask for more.
constexpr int kServicesPaneMinimumWidth = 560;
const QString kServicesTab = QStringLiteral("services");
const QString kUserDetailsTab = QStringLiteral("user_details");
// Longer than any phone number; digits pasted beyond it are cut.
constexpr int kPhoneNumberDigits = 20;

// The sign-on settings' frame, telling when it comes into view (not when
// the window merely comes back from elsewhere).
class SignOnGroup final : public QGroupBox {
  public:
    SignOnGroup(const QString& title, std::function<void()> shown) : QGroupBox(title), shown_(std::move(shown)) {}

  protected:
    void showEvent(QShowEvent* event) override {
        QGroupBox::showEvent(event);
        if (!event->spontaneous()) shown_();
    }

  private:
    std::function<void()> shown_;
};

}  // namespace

KVServicesPreferencesPane::KVServicesPreferencesPane(const ServiceRegistry& services, QString title, QIcon image,
                                                     std::function<QString(const KVDockable&)> displayName,
                                                     platform::Defaults* defaults,
                                                     std::function<QString(const QString&)> localize)
    : KVPreferencesViewController(QStringLiteral("ServicesPreferencesPanel"), std::move(title),
                                  kServicesPreferencesPanelId, std::move(image)),
      services_(services),
      displayName_(std::move(displayName)),
      defaults_(defaults),
      localize_(std::move(localize)) {}

void KVServicesPreferencesPane::setShowUserDetail(bool show) {
    showUserDetail_ = show;
    applyUserDetailTab();
}

QString KVServicesPreferencesPane::digitsOnly(const QString& typed) {
    QString digits;
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9') digits.append(c);
    digits.truncate(kPhoneNumberDigits);
    return digits;
}

QWidget* KVServicesPreferencesPane::makeView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("servicesPreferencesView"));
    // The services' tabs are filled before any layout holds them: a hidden
    // tab widget does not tell its parent's layout that it grew.
    serviceDetailsTabs_ = new QTabWidget;
    serviceDetailsTabs_->setObjectName(QStringLiteral("serviceDetailsTabs"));
    for (const auto& service : services_.services()) {
        if (!service) continue;
        auto* settings = qobject_cast<QWidget*>(service->preferencesController());
        if (!settings) continue;
        const QString name = displayName_ ? displayName_(*service) : service->name();
        const int index = serviceDetailsTabs_->addTab(settings, name);
        serviceDetailsTabs_->tabBar()->setTabData(index, service->uid());
    }
    // One service needs no tab bar above it.
    serviceDetailsTabs_->tabBar()->setVisible(serviceDetailsTabs_->count() > 1);
    servicesTab_ = new QWidget;
    servicesTab_->setObjectName(kServicesTab);
    auto* servicesLayout = new QVBoxLayout(servicesTab_);
    servicesLayout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* list = makeInstalledServicesList(servicesTab_)) servicesLayout->addWidget(list);
    servicesLayout->addWidget(serviceDetailsTabs_);

    mainTab_ = new QTabWidget;
    mainTab_->setObjectName(QStringLiteral("mainTab"));
    mainTab_->addTab(servicesTab_, text(QStringLiteral("preferences.services.tab.services")));
    applyUserDetailTab();
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(mainTab_);
    view->resize(std::max(kServicesPaneMinimumWidth, view->sizeHint().width()), view->sizeHint().height());
    if (!pendingService_.isEmpty()) selectService(std::exchange(pendingService_, QString()));
    return view;
}

// The services the user may switch on and off, each with its check: the dock
// follows the service, which it observes.
QWidget* KVServicesPreferencesPane::makeInstalledServicesList(QWidget* tab) {
    auto* group = new QGroupBox(text(QStringLiteral("preferences.services.list.title")), tab);
    group->setObjectName(QStringLiteral("servicesList"));
    auto* layout = new QVBoxLayout(group);
    for (const auto& service : services_.services()) {
        if (!service || !service->userInstallable()) continue;
        auto* check = new QCheckBox(displayName_ ? displayName_(*service) : service->name(), group);
        check->setObjectName(QStringLiteral("installedCheckbox_") + service->uid());
        check->setChecked(service->installed());
        const std::weak_ptr<KVService> weak = service;
        QObject::connect(check, &QCheckBox::toggled, group, [weak](bool on) {
            if (const auto held = weak.lock()) held->setInstalled(on);
        });
        layout->addWidget(check);
    }
    if (layout->isEmpty()) {
        delete group;
        return nullptr;
    }
    return group;
}

QWidget* KVServicesPreferencesPane::makeUserDetailsTab() {
    auto* tab = new QWidget;
    tab->setObjectName(kUserDetailsTab);
    auto* layout = new QVBoxLayout(tab);
    auto* intro = pn::plainLabel(text(QStringLiteral("preferences.services.userdetails.text")), tab);
    intro->setObjectName(QStringLiteral("userDetailsText"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    phoneNumberTextField_ = new QLineEdit(tab);
    phoneNumberTextField_->setObjectName(QStringLiteral("phoneNumberTextField"));
    std::optional<QString> stored = simPhoneNumber_.read ? simPhoneNumber_.read() : std::nullopt;
    if (!stored && defaults_) stored = QString::fromStdString(defaults_->string(kPhoneNumberKey).value_or(std::string()));
    phoneNumberTextField_->setText(digitsOnly(stored.value_or(QString())));
    QObject::connect(phoneNumberTextField_, &QLineEdit::textEdited, phoneNumberTextField_,
                     [this](const QString& typed) { phoneNumberEdited(typed); });
    form->addRow(text(QStringLiteral("preferences.services.userdetails.phone")), phoneNumberTextField_);
    layout->addLayout(form);
    layout->addStretch();
    return tab;
}

QWidget* KVServicesPreferencesPane::makeSignOnSettings() {
    auto* group = new SignOnGroup(text(QStringLiteral("signon.settings.title")), [this] { reloadSignOnSettings(); });
    group->setObjectName(QStringLiteral("signOnSettings"));
    auto* form = new QFormLayout(group);
    auto* enabled = new QCheckBox(text(QStringLiteral("signon.settings.enabled")), group);
    enabled->setObjectName(QStringLiteral("signOnEnabledCheckbox"));
    QObject::connect(enabled, &QCheckBox::toggled, group, [this](bool on) { signOn_->setEnabled(on); });
    form->addRow(enabled);
    auto* login = new QLineEdit(group);
    login->setObjectName(QStringLiteral("signOnLoginField"));
    QObject::connect(login, &QLineEdit::textEdited, group, [this](const QString& typed) { signOn_->setLogin(typed); });
    form->addRow(text(QStringLiteral("signon.settings.login")), login);
    auto* password = new QLineEdit(group);
    password->setObjectName(QStringLiteral("signOnPasswordField"));
    password->setEchoMode(QLineEdit::Password);
    // Kept once typed, not at every key: each keeping is a call to the
    // secret store. A field the user did not type in keeps nothing, so a
    // Return there cannot put back a password changed elsewhere.
    QObject::connect(password, &QLineEdit::editingFinished, group, [this, password] {
        if (!password->isModified()) return;
        password->setModified(false);
        signOn_->setPassword(password->text());
    });
    form->addRow(text(QStringLiteral("signon.settings.password")), password);
    auto* ask = new QCheckBox(text(QStringLiteral("signon.settings.ask")), group);
    ask->setObjectName(QStringLiteral("signOnAskPasswordCheckbox"));
    QObject::connect(ask, &QCheckBox::toggled, group, [this](bool on) { signOn_->setAskPassword(on); });
    form->addRow(ask);
    return group;
}

// The ask-password panel changes the same settings: the controls show the
// manager's at each showing. The password is read only then, as reading it
// may make the secret store ask the user to unlock it.
void KVServicesPreferencesPane::reloadSignOnSettings() {
    if (!signOnGroup_ || !signOn_) return;
    auto* enabled = signOnGroup_->findChild<QCheckBox*>(QStringLiteral("signOnEnabledCheckbox"));
    auto* ask = signOnGroup_->findChild<QCheckBox*>(QStringLiteral("signOnAskPasswordCheckbox"));
    const QSignalBlocker quietEnabled(enabled);
    const QSignalBlocker quietAsk(ask);
    enabled->setChecked(signOn_->enabled());
    ask->setChecked(signOn_->askPassword());
    signOnGroup_->findChild<QLineEdit*>(QStringLiteral("signOnLoginField"))->setText(signOn_->login());
    // setText leaves the field unmodified.
    signOnGroup_->findChild<QLineEdit*>(QStringLiteral("signOnPasswordField"))->setText(signOn_->password());
}

// Without the user-details tab the services stand alone: no tab bar, only
// the frame. The sign-on settings go on the user-details tab where it is
// shown, else below the services. The tab is made only where it is shown.
void KVServicesPreferencesPane::applyUserDetailTab() {
    if (!mainTab_) return;
    if (showUserDetail_ && !userDetailsTab_) {
        userDetailsTab_ = makeUserDetailsTab();
        mainTab_->addTab(userDetailsTab_, text(QStringLiteral("preferences.services.tab.userdetails")));
    }
    if (signOn_) {
        if (!signOnGroup_) signOnGroup_ = makeSignOnSettings();
        QWidget* home = showUserDetail_ ? userDetailsTab_ : servicesTab_;
        if (signOnGroup_->parentWidget() != home) {
            if (QWidget* before = signOnGroup_->parentWidget()) before->layout()->removeWidget(signOnGroup_);
            auto* layout = static_cast<QVBoxLayout*>(home->layout());
            // Above the user-details tab's closing stretch; last on the services tab.
            layout->insertWidget(showUserDetail_ ? layout->count() - 1 : layout->count(), signOnGroup_);
        }
    }
    if (!showUserDetail_ && userDetailsTab_) {
        // After the sign-on settings have left it.
        mainTab_->removeTab(mainTab_->indexOf(userDetailsTab_));
        delete std::exchange(userDetailsTab_, nullptr);
        phoneNumberTextField_ = nullptr;
    }
    mainTab_->tabBar()->setVisible(showUserDetail_);
}

void KVServicesPreferencesPane::phoneNumberEdited(const QString& typed) {
    const QString digits = digitsOnly(typed);
    if (digits != typed) {
        // The caret stays after the digits typed before it.
        const int caret = static_cast<int>(digitsOnly(typed.left(phoneNumberTextField_->cursorPosition())).size());
        phoneNumberTextField_->setText(digits);
        phoneNumberTextField_->setCursorPosition(caret);
    }
    if (defaults_) defaults_->set(kPhoneNumberKey, plist::Value(digits.toStdString()));
    if (simPhoneNumber_.write) simPhoneNumber_.write(digits);
}

QStringList KVServicesPreferencesPane::mainTabIdentifiers() const {
    QStringList ids;
    if (!mainTab_) return ids;
    for (int i = 0; i < mainTab_->count(); ++i) ids << mainTab_->widget(i)->objectName();
    return ids;
}

void KVServicesPreferencesPane::selectService(const QString& uid) {
    if (!serviceDetailsTabs_) {
        pendingService_ = uid;
        return;
    }
    mainTab_->setCurrentIndex(0);
    // A uid without a tab leaves the selection as it is.
    const int index = static_cast<int>(serviceTabIdentifiers().indexOf(uid));
    if (index >= 0) serviceDetailsTabs_->setCurrentIndex(index);
}

QStringList KVServicesPreferencesPane::serviceTabIdentifiers() const {
    QStringList ids;
    if (!serviceDetailsTabs_) return ids;
    for (int i = 0; i < serviceDetailsTabs_->count(); ++i)
        ids << serviceDetailsTabs_->tabBar()->tabData(i).toString();
    return ids;
}

QString KVServicesPreferencesPane::selectedServiceIdentifier() const {
    if (!serviceDetailsTabs_ || serviceDetailsTabs_->currentIndex() < 0) return {};
    return serviceDetailsTabs_->tabBar()->tabData(serviceDetailsTabs_->currentIndex()).toString();
}
