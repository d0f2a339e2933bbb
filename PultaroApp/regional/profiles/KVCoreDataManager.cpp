/*
 * Keeps two store stacks over the same folder, the main one and the hotspots' one, and builds each
 * when it is first asked for. Configurations have to be added before that, as a built stack takes
 * no more. The launch notification has the main stack built; the hotspot stack waits for its own
 * accessor. Stores that fail to open or are set aside are logged and handed to the failure handler
 * as errors.
 */
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "logcore/LCLogMacros.h"

namespace {

// An error naming the store, with the description `descriptionKey` filled
// with the configuration's name.
Error storeError(int code, const std::string& configurationName, const std::string& path,
                 const QString& descriptionKey) {
    const QString configuration = QString::fromStdString(configurationName);
    // Carries the description, configuration and path; `build` adds the recovery suggestion, which
    // differs between its two cases.
    Error error{Error::kPultaroErrorDomain, code, {}};
    error.userInfo.insert(Error::kLocalizedDescriptionKey,
                          pn::fillLocalizedFormat(pn::regional::localizedString(descriptionKey), {configuration}));
    error.userInfo.insert(KVStoreConfigurationKey, configuration);
    error.userInfo.insert(KVStorePathKey, QString::fromStdString(path));
    return error;
}

}  // namespace

// Both stacks are made from `folder_`, because the parameter has been moved from by then.
// `folder_` must therefore stay declared ahead of them in the class.
KVCoreDataManager::KVCoreDataManager(platform::NotificationCenter& notifications, QString folder,
                                     FailureHandler onFailure, QObject* parent)
    : QObject(parent),
      notifications_(notifications),
      folder_(std::move(folder)),
      onFailure_(std::move(onFailure)),
      main_(folder_.toStdString()),
      hotSpots_(folder_.toStdString()) {
    notifications_.addObserver(this, KVApplicationWillFinishLaunchingNotification, {},
                               [this](const platform::Notification&) { applicationWillFinishLaunching(); });
}

// The observer's lambda holds `this`, so it must go before the object does; the notification
// center has to outlive the manager.
KVCoreDataManager::~KVCoreDataManager() { notifications_.removeObserver(this); }

void KVCoreDataManager::addConfiguration(const QString& name, objectstore::StoreModel model,
                                         objectstore::StoreType type) {
    // A refusal is only logged; the caller gets no sign of it.
    if (!main_.addConfiguration({name.toStdString(), std::move(model), type})) {
        LC_LOG_WARN("Store configuration %s not added: already registered or stores built",
                    qUtf8Printable(name));
    }
}

void KVCoreDataManager::addConfigurationHotSpots(const QString& name, objectstore::StoreModel model,
                                                 objectstore::StoreType type) {
    if (!hotSpots_.addConfiguration({name.toStdString(), std::move(model), type})) {
        LC_LOG_WARN("Hotspot store configuration %s not added", qUtf8Printable(name));
    }
}

// Callers check `isBuilt` first. Failed and set-aside stores are reported one by one, after the
// whole stack has been built, so one bad store does not keep the others from being reported.
// Without a handler the log is the only report.
void KVCoreDataManager::build(objectstore::StoreStack& stack) {
    stack.build();
    // What SQLite said stays in the log: the user reads the table's texts.
    for (const auto& failure : stack.failures()) {
        LC_LOG_ERROR("Store %s unavailable: %s", failure.configuration.c_str(), failure.error.c_str());
        Error error = storeError(KVStoreUnavailableErrorCode, failure.configuration, failure.path,
                                 QStringLiteral("error.store.not.opened"));
        error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey,
                              pn::regional::localizedString(QStringLiteral("error.store.not.opened.msg")));
        if (onFailure_) onFailure_(error);
    }
    for (const auto& aside : stack.setAside()) {
        LC_LOG_ERROR("Store %s damaged (%s): set aside as %s, a new one started", aside.configuration.c_str(),
                     aside.damage.c_str(), aside.asidePath.c_str());
        const QString asidePath = QString::fromStdString(aside.asidePath);
        Error error = storeError(KVStoreSetAsideErrorCode, aside.configuration, aside.path,
                                 QStringLiteral("error.store.set.aside"));
        error.userInfo.insert(
            Error::kLocalizedRecoverySuggestionKey,
            pn::fillLocalizedFormat(pn::regional::localizedString(QStringLiteral("error.store.set.aside.msg")),
                                    {asidePath}));
        // The path is also given by itself, so a handler need not pick it out of the localised
        // text.
        error.userInfo.insert(KVStoreSetAsidePathKey, asidePath);
        if (onFailure_) onFailure_(error);
    }
}

objectstore::StoreStack& KVCoreDataManager::managedObjectContext() {
    if (!main_.isBuilt()) {
        // Posted while the stack is still unbuilt, when configurations can still be added. Once it
        // is built, later calls post neither notification.
        notifications_.post(KVCoreDataManangerWillConfigureNotification, platform::senderOf(this));
        build(main_);
        notifications_.post(KVCoreDataManangerDidConfigureNotification, platform::senderOf(this));
    }
    return main_;
}

// Answers the same main stack as `managedObjectContext`, not one of its own. Its notification goes
// out on every call, before the check whether a build is needed.
objectstore::StoreStack& KVCoreDataManager::managedObjectContextExpenses() {
    notifications_.post(KVCoreDataManangerWillConfigureNotificationExpenses, platform::senderOf(this));
    if (!main_.isBuilt()) build(main_);
    return main_;
}

// Built without any notification, and independent of whether the main stack exists.
objectstore::StoreStack& KVCoreDataManager::managedObjectContextHotSpots() {
    if (!hotSpots_.isBuilt()) build(hotSpots_);
    return hotSpots_;
}

void KVCoreDataManager::applicationWillFinishLaunching() {
    // Goes first so that the main stack is built between its two notifications. In the other order
    // the expenses accessor would build it, and this call would find it built and post neither.
    managedObjectContext();
    managedObjectContextExpenses();
}
