#pragma once
// The network manager's view of the system: the primary IPv4 interface from
// the dynamic store, and the service order and the services' interfaces of
// the current location set from the network-preferences store. The dynamic
// store knows interfaces, not services, so the primary service is the
// service whose interface has the primary interface's device name (the
// first in the service order, then in key order). A dial-up service's
// interface is the modem's port, while the store names the PPP daemon's
// interface ("ppp0"): the link lookup maps such a link to its service (the
// running dial-up connections know theirs); other links the preferences have
// no service for have none.
//
// The preferences file is read again whenever it has been replaced (every
// commit renames a new one into place); watching follows the dynamic
// store's primary IPv4 key and the preferences' folder.

#include <QFileSystemWatcher>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "PultaroApp/connection/manager/KVNetworkStateSource.h"
#include "platform/dynamicstore/DynamicStore.h"
#include "platform/netprefs/StoreFile.h"

class KVSystemNetworkState final : public QObject, public KVNetworkStateSource {
    Q_OBJECT
  public:
    // The preferences store under `netPrefsRoot` (see netprefs::systemRoot()).
    KVSystemNetworkState(std::shared_ptr<platform::DynamicStore> store, std::string netPrefsRoot,
                         QObject* parent = nullptr);
    ~KVSystemNetworkState() override;

    // The service whose dial-up link has this interface; empty for none.
    using LinkServiceLookup = std::function<QString(const QString& interfaceName)>;
    void setLinkServiceLookup(LinkServiceLookup lookup) { linkService_ = std::move(lookup); }

    std::optional<QVariantMap> globalIPv4State() const override;
    QStringList serviceOrder() const override;
    std::optional<qsizetype> mobileBroadbandPlace() const override;
    std::optional<QVariantMap> serviceInterface(const QString& serviceID) const override;
    std::optional<QVariantMap> servicePPP(const QString& serviceID) const override;

    bool startWatching(ChangeHandler changed) override;
    void stopWatching() override;

  private:
    // The current set's order and interfaces, as last read.
    struct Setup {
        QStringList order;
        std::optional<qsizetype> mobileBroadbandPlace;  // in `order`
        QMap<QString, QVariantMap> interfaces;  // by service id
        QMap<QString, QVariantMap> ppp;         // by service id: name and remote address only
        bool operator==(const Setup&) const = default;
    };

    const Setup& setup() const;
    static Setup setupOf(const plist::Value& prefs);
    QString serviceWithDevice(const QString& deviceName) const;
    void preferencesFolderChanged();

    const std::shared_ptr<platform::DynamicStore> store_;
    const std::string prefsPath_;
    mutable netprefs::FileSignature readSignature_;
    mutable Setup setup_;
    mutable bool read_ = false;

    LinkServiceLookup linkService_;
    ChangeHandler changed_;
    platform::DynamicStore::WatchId watch_ = 0;
    std::unique_ptr<QFileSystemWatcher> folderWatcher_;
};
