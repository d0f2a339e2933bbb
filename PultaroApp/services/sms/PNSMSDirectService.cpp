/*
 * Connects the dock's SMS entry to messaging: the unread count flows in and becomes the badge,
 * while the installed state flows out to the pipeline and the windows. The constructor brings both
 * into step before any change arrives. Each collaborator is optional and tested before use.
 */
#include "PultaroApp/services/sms/PNSMSDirectService.h"

#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "logcore/LCLogMacros.h"

QString PNSMSDirectService::installedKey() {
    return persistentKeyForKey(KVSMSServiceID, QStringLiteral("installed"));
}

// The base class is built first and copies from `services` before it is moved; after that, only
// services_ may be read.
PNSMSDirectService::PNSMSDirectService(Services services, const SmsServiceSettings& settings)
    : KVServiceBase(ServiceContext{services.defaults, services.localize}, KVSMSServiceID,
                    settings.installedByDefault),
      services_(std::move(services)),
      controller_(services_.controller),
      subzone_(settings.subzone) {
    // Without a name of its own in the strings, the regional title (the application's name).
    if (name() == uid() && !settings.title.isEmpty()) setName(settings.title);
    setImage(ImageRef{QStringLiteral("sms-normal")});
    if (controller_) controller_->setServiceInstalled(installed());

    if (services_.unread) {
        updateBadge(services_.unread->count());
        // This connection has no context object, so Qt would not cut it when the service goes; the
        // destructor does, since the lambda holds `this`.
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
    // 3 gives "3"; 0 gives a null string, which stands for no badge.
    setBadge(unread != 0 ? QString::number(unread) : QString());
}

void PNSMSDirectService::run() {
    LC_LOG_VERBOSE("Sender  %s", qUtf8Printable(uid()));
    if (services_.showWindow) services_.showWindow();
}

QObject* PNSMSDirectService::preferencesController() {
    // The QPointer turns null when a window deletes the view it took, and the next call then makes
    // a new one.
    if (!preferences_ && services_.makePreferencesController) preferences_ = services_.makePreferencesController();
    return preferences_.data();
}

void PNSMSDirectService::setInstalled(bool installed) {
    // The base class takes the new state first, so it is already in place when the pipeline and
    // the callback hear of it.
    KVServiceBase::setInstalled(installed);
    if (controller_) controller_->setServiceInstalled(installed);
    if (services_.serviceInstalledChanged) services_.serviceInstalledChanged(installed);
}
