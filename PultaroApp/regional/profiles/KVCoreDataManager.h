#pragma once
// The application's object stores. Managers that keep objects register their
// configuration when the manager announces that it is about to build the main
// stack ("KVCoreDataManangerWillConfigureNotification"); the hotspot database
// registers directly on its own, separate stack. Every configuration is one
// store file in the application-support folder.
//
// A store that cannot be opened is left out: the others work, its clients see
// no store and behave as with an empty one, and the user is told which store
// is unavailable through the failure handler. A damaged store is set aside and
// a new, empty one used instead; the handler tells the user, once, where the
// damaged one was kept. Main thread only.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/regional/profiles/KVCoreDataManagerNotifications.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/objectstore/StoreStack.h"

// The error shown for an unavailable store: its code in "PNPultaroErrorDomain",
// and the user-info keys naming the store.
inline constexpr int KVStoreUnavailableErrorCode = 72;
inline const QString KVStoreConfigurationKey = QStringLiteral("configuration");
inline const QString KVStorePathKey = QStringLiteral("path");
// The error shown for a damaged store that was set aside and started again,
// with the path of the damaged file as the user-info's "setAsidePath".
inline constexpr int KVStoreSetAsideErrorCode = 73;
inline const QString KVStoreSetAsidePathKey = QStringLiteral("setAsidePath");

class KVCoreDataManager final : public QObject {
    Q_OBJECT
  public:
    // Receives one error per store that could not be opened or was set
    // aside, to show it.
    using FailureHandler = std::function<void(const Error&)>;

    KVCoreDataManager(platform::NotificationCenter& notifications, QString folder, FailureHandler onFailure,
                      QObject* parent = nullptr);
    ~KVCoreDataManager() override;

    // Only effective before the stack is built; a configuration of a name
    // already registered is kept once.
    void addConfiguration(const QString& name, objectstore::StoreModel model, objectstore::StoreType type);
    void addConfigurationHotSpots(const QString& name, objectstore::StoreModel model,
                                  objectstore::StoreType type);

    // The main stack, built on the first call: the will-configure
    // notification lets every manager register, then the stores open and
    // the did-configure notification follows.
    objectstore::StoreStack& managedObjectContext();
    // Announces "KVCoreDataManangerWillConfigureNotificationExpenses" on every
    // call, then answers the main stack (built without the other two
    // notifications when it does not exist yet).
    objectstore::StoreStack& managedObjectContextExpenses();
    objectstore::StoreStack& managedObjectContextHotSpots();
    // Whether the main stack has been built (its stores opened or failed).
    bool isBuilt() const { return main_.isBuilt(); }

    // At launch (on "NSApplicationWillFinishLaunchingNotification"): the main
    // stack, then the expenses announcement.
    void applicationWillFinishLaunching();

    const QString& applicationSupportFolder() const { return folder_; }

  private:
    void build(objectstore::StoreStack& stack);

    platform::NotificationCenter& notifications_;
    QString folder_;
    FailureHandler onFailure_;
    objectstore::StoreStack main_;
    objectstore::StoreStack hotSpots_;
};
