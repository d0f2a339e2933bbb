#include "PultaroApp/sms/service/PNSMSDirectService.h"

#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/service/UnreadCount.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

QString PNSMSDirectService::installedKey() {
    return QStringLiteral("com.kova.services.%1.installed").arg(KVSMSServiceID);
}

PNSMSDirectService::PNSMSDirectService(Services services, const SmsServiceSettings& settings)
    : services_(std::move(services)), controller_(services_.controller), subzone_(settings.subzone) {
    // The title (the application's name) is the messages' window's; the dock shows the service's own name.
    const QString nameKey = QStringLiteral("service.%1.name").arg(KVSMSServiceID);
    const QString localized = services_.localize ? services_.localize(nameKey) : QString();
    name_ = !localized.isEmpty() && localized != nameKey ? localized : settings.title;
    if (name_.isEmpty()) name_ = KVSMSServiceID;

    // The regional default counts only until the user has chosen.
    const std::string key = installedKey().toStdString();
    if (!services_.defaults.hasStoredValue(key))
        services_.defaults.set(key, plist::Value(settings.installedByDefault));
    installed_ = services_.defaults.boolean(key).value_or(settings.installedByDefault);
    if (controller_) controller_->setServiceInstalled(installed_);

    if (services_.unread) {
        badge_ = services_.unread->count() > 0 ? QString::number(services_.unread->count()) : QString();
        unreadConnection_ = QObject::connect(services_.unread, &pn::sms::UnreadCount::changed,
                                             [this](int unread) { updateBadge(unread); });
    }
}

PNSMSDirectService::~PNSMSDirectService() {
    QObject::disconnect(unreadConnection_);
    // A view that a window took belongs to that window.
    if (preferences_ && !preferences_->parent()) delete preferences_.data();
}

void PNSMSDirectService::updateBadge(int unread) {
    const QString badge = unread != 0 ? QString::number(unread) : QString();
    if (badge == badge_) return;
    badge_ = badge;
    if (changed_) changed_();
}

void PNSMSDirectService::run() {
    LC_LOG_VERBOSE("Sender  %s", qUtf8Printable(uid()));
    if (services_.showWindow) services_.showWindow();
}

QObject* PNSMSDirectService::preferencesController() {
    if (!preferences_ && services_.makePreferencesController) preferences_ = services_.makePreferencesController();
    return preferences_.data();
}

void PNSMSDirectService::setInstalled(bool installed) {
    services_.defaults.set(installedKey().toStdString(), plist::Value(installed));
    const bool changed = installed != installed_;
    installed_ = installed;
    if (controller_) controller_->setServiceInstalled(installed);
    if (services_.serviceInstalledChanged) services_.serviceInstalledChanged(installed);
    if (changed && changed_) changed_();
}
