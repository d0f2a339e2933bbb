/*
 * Builds the form for a launcher's settings and keeps it in step with the service. An edit goes
 * from a control to a service setter, whose notification comes back through the observer and runs
 * refresh, which reloads the controls. Signals are blocked during that reload, so that showing a
 * value does not write it again.
 */
#include "PultaroApp/services/launchers/ui/KVCustomizableUrlLauncherPreferencesController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/launchers/KVCustomizableUrlLauncherService.h"
#include "PultaroApp/widgets/text/PlainText.h"

KVCustomizableUrlLauncherPreferencesController::KVCustomizableUrlLauncherPreferencesController(
    KVCustomizableUrlLauncherService& service, std::function<QString(const QString& key)> localize,
    QWidget* parent)
    : QWidget(parent), service_(service), localize_(std::move(localize)) {
    setObjectName(QStringLiteral("IntranetPreferences"));
    buildView();
    refresh();
    // The service may keep this handler after the view is deleted, so it holds a QPointer and does
    // nothing once that is null. The service has one handler slot: a newer view's handler replaces
    // this one.
    service_.observeSettings([view = QPointer(this)] {
        if (view) view->refresh();
    });
}

QString KVCustomizableUrlLauncherPreferencesController::text(const QString& key) const {
    return localize_ ? localize_(key) : key;
}

void KVCustomizableUrlLauncherPreferencesController::buildView() {
    description_ = pn::plainLabel();
    description_->setObjectName(QStringLiteral("description"));
    description_->setWordWrap(true);

    url_ = new QLineEdit;
    url_->setObjectName(QStringLiteral("url"));
    url_->setPlaceholderText(QStringLiteral("https://"));
    // Saved on Return or loss of focus, not at each keystroke, so half-typed addresses are not
    // stored.
    connect(url_, &QLineEdit::editingFinished, this, [this] { service_.setUrl(url_->text().trimmed()); });

    openBrowser_ = new QCheckBox(text(QStringLiteral("service.launcher.settings.openBrowser")));
    openBrowser_->setObjectName(QStringLiteral("openBrowser"));
    connect(openBrowser_, &QCheckBox::toggled, this, [this](bool on) { service_.setOpenBrowser(on); });

    useCustomProfile_ = new QCheckBox(text(QStringLiteral("service.launcher.settings.useCustomProfile")));
    useCustomProfile_->setObjectName(QStringLiteral("useCustomProfile"));
    connect(useCustomProfile_, &QCheckBox::toggled, this,
            [this](bool on) { service_.setUseCustomProfile(on); });

    profile_ = new QComboBox;
    profile_->setObjectName(QStringLiteral("profile"));
    profile_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // `activated` comes from the user's pick only, not from setCurrentIndex, so showing the
    // default profile in refresh does not store it as the service's choice.
    connect(profile_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) service_.setProfile(profile_->itemText(index));
    });

    auto* form = new QFormLayout;
    form->addRow(text(QStringLiteral("service.launcher.settings.address")), url_);
    form->addRow(QString(), openBrowser_);
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(useCustomProfile_);
    profileRow->addWidget(profile_);
    profileRow->addStretch();
    form->addRow(QString(), profileRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description_);
    layout->addLayout(form);
    layout->addStretch();
}

void KVCustomizableUrlLauncherPreferencesController::refresh() {
    description_->setText(service_.description());
    description_->setVisible(!service_.description().isEmpty());
    // Text being typed is left alone: a profile change elsewhere also runs refresh and would
    // overwrite it.
    if (!url_->hasFocus()) url_->setText(service_.url());
    // Without the blocker, setChecked could emit toggled, which calls the setter and so re-enters
    // refresh halfway through. Each blocker lasts until the function returns.
    const QSignalBlocker browserBlock(openBrowser_);
    openBrowser_->setChecked(service_.openBrowser());
    const QSignalBlocker customBlock(useCustomProfile_);
    useCustomProfile_->setChecked(service_.useCustomProfile());

    const QSignalBlocker profileBlock(profile_);
    profile_->clear();
    for (const auto& profile : service_.profileManager().getProfiles()) profile_->addItem(profile->name());
    // findText gives -1 for a name not in the list, which leaves the box without a selection.
    profile_->setCurrentIndex(profile_->findText(service_.profileName()));
    profile_->setEnabled(service_.useCustomProfile() && profile_->count() > 0);
}
