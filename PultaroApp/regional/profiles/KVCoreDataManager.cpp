#include "PultaroApp/regional/profiles/KVCoreDataManager.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/regional/RegionalTexts.h"
#include "logcore/LCLogMacros.h"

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

KVCoreDataManager::~KVCoreDataManager() { notifications_.removeObserver(this); }

void KVCoreDataManager::addConfiguration(const QString& name, objectstore::StoreModel model,
                                         objectstore::StoreType type) {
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

void KVCoreDataManager::build(objectstore::StoreStack& stack) {
    stack.build();
    for (const auto& failure : stack.failures()) {
        const QString configuration = QString::fromStdString(failure.configuration);
        LC_LOG_ERROR("Store %s unavailable: %s", failure.configuration.c_str(), failure.error.c_str());
        Error error{Error::kPultaroErrorDomain, KVStoreUnavailableErrorCode, {}};
        error.userInfo.insert(
            Error::kLocalizedDescriptionKey,
            pn::fillLocalizedFormat(pn::regional::localizedString(QStringLiteral("error.store.not.opened")),
                                    {configuration}));
        error.userInfo.insert(Error::kLocalizedRecoverySuggestionKey, QString::fromStdString(failure.error));
        error.userInfo.insert(KVStoreConfigurationKey, configuration);
        error.userInfo.insert(KVStorePathKey, QString::fromStdString(failure.path));
        if (onFailure_) onFailure_(error);
    }
}

objectstore::StoreStack& KVCoreDataManager::managedObjectContext() {
    if (!main_.isBuilt()) {
        notifications_.post(KVCoreDataManangerWillConfigureNotification, platform::senderOf(this));
        build(main_);
        notifications_.post(KVCoreDataManangerDidConfigureNotification, platform::senderOf(this));
    }
    return main_;
}

objectstore::StoreStack& KVCoreDataManager::managedObjectContextExpenses() {
    notifications_.post(KVCoreDataManangerWillConfigureNotificationExpenses, platform::senderOf(this));
    if (!main_.isBuilt()) build(main_);
    return main_;
}

objectstore::StoreStack& KVCoreDataManager::managedObjectContextHotSpots() {
    if (!hotSpots_.isBuilt()) build(hotSpots_);
    return hotSpots_;
}

void KVCoreDataManager::applicationWillFinishLaunching() {
    managedObjectContext();
    managedObjectContextExpenses();
}
