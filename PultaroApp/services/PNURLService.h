#pragma once
// A launch request: one address with its connection wishes, from a service
// to the application delegate. The delegate connects first when
// requiresConnection() says so (with the default profile, or the one at
// selectedConnectionIndex), then calls run(), which opens the address in the
// desktop's browser, or through the web sign-on manager when the request
// asks for it.
//
// Later changes of the request's settings are mirrored into the user
// defaults under "<serviceId>.<key>" ("url", "openBrowser",
// "selectedConnectionIndex", "useDefaultConnection", "installed",
// "useSecurityManager"); the values the maker sets at creation are not.
// A deleted connection profile (kPNConnectionSettingsRemovedNotification)
// moves the index down or back to the default connection.
//
// Main thread only.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "PultaroApp/services/ServiceNotifications.h"
#include "PultaroApp/shell/contracts/ShellService.h"
#include "platform/plist/PropertyList.h"

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

class SecureUrlLauncher;

// What every launch request needs of the application; made once and shared.
struct LaunchRequestContext {
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    platform::Workspace& workspace;
    // The web sign-on manager; none: sign-on requests open the address directly.
    SecureUrlLauncher* signOn = nullptr;
    // Zone-localised strings, for the messages of refused addresses.
    std::function<QString(const QString& key)> localize;
    // Tells the user why an address could not be opened.
    std::function<void(const QString& message)> reportFailure;
};

class PNURLService : public ShellService {
  public:
    PNURLService(LaunchRequestContext& context, QString name, QString serviceId, QString url, ImageRef image,
                 bool useSecurityManager = false);
    ~PNURLService() override;
    PNURLService(const PNURLService&) = delete;
    PNURLService& operator=(const PNURLService&) = delete;

    // ShellService
    QString name() const override { return name_; }
    QString serviceIdentifier() const override { return serviceId_; }
    bool requiresConnection() const override { return true; }
    bool useDefaultConnection() const override { return useDefaultConnection_; }
    int selectedConnectionIndex() const override { return selectedConnectionIndex_; }
    void setSelectedConnectionIndex(int index) override;
    // Opens the address (nothing when openBrowser is off); a refused address
    // or a browser that does not start is logged and reported to the user.
    void run() override;

    QString url() const { return url_; }
    void setUrl(const QString& url);
    ImageRef image() const { return image_; }
    bool openBrowser() const { return openBrowser_; }
    void setOpenBrowser(bool open);
    void setUseDefaultConnection(bool useDefault);
    bool installed() const { return installed_; }
    void setInstalled(bool installed);
    bool useSecurityManager() const { return useSecurityManager_; }
    void setUseSecurityManager(bool use);
    // A separate sign-on address; none here.
    virtual std::optional<QUrl> alternateURL() const { return std::nullopt; }

    // The defaults key a setting is mirrored under.
    QString generateDefaultsKeyFor(const QString& key) const { return serviceId_ + '.' + key; }

  private:
    void connectionSettingsRemoved(int index);
    void mirror(const QString& key, const plist::Value& value);
    void refuse(const QString& message);
    QString text(const QString& key) const;

    LaunchRequestContext& context_;
    QString name_;
    QString serviceId_;
    QString url_;
    ImageRef image_;
    bool openBrowser_ = true;
    bool useDefaultConnection_ = true;
    bool installed_ = true;
    bool useSecurityManager_ = false;
    int selectedConnectionIndex_ = 0;
    std::uint64_t removedObserver_ = 0;
};

// Posts the request in kPNServiceClickedNotification (user info "service")
// with `poster` as the sender; the delegate handles it before this returns.
void postServiceRequest(platform::NotificationCenter& notifications, const QVariant& poster,
                        std::shared_ptr<PNURLService> request);
