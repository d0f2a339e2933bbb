/*
 * Opens a service's web address, either in the browser or through the sign-on launcher, and keeps
 * its settings. Each setter updates its field and mirrors the value to the user defaults; run()
 * works from the fields. A notification about removed connection settings keeps the selected
 * connection index in step with the shortened list. Failures that run() notices end in refuse(),
 * which logs them and passes them on to the context.
 */
#include "PultaroApp/services/PNURLService.h"

#include "PultaroApp/services/SecureUrlLauncher.h"
#include "PultaroApp/services/ServiceAddress.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/workspace/Workspace.h"

namespace {

const QString kUrlKey = QStringLiteral("url");
const QString kOpenBrowserKey = QStringLiteral("openBrowser");
const QString kSelectedConnectionIndexKey = QStringLiteral("selectedConnectionIndex");
const QString kUseDefaultConnectionKey = QStringLiteral("useDefaultConnection");
const QString kInstalledKey = QStringLiteral("installed");
const QString kUseSecurityManagerKey = QStringLiteral("useSecurityManager");

}  // namespace

// The values passed in are only held in the fields; they are not written to the defaults until a
// setter is called. The context is kept by reference and must outlive the service, since the
// destructor still uses it.
PNURLService::PNURLService(LaunchRequestContext& context, QString name, QString serviceId, QString url,
                           ImageRef image, bool useSecurityManager)
    : context_(context),
      name_(std::move(name)),
      serviceId_(std::move(serviceId)),
      url_(std::move(url)),
      image_(std::move(image)),
      useSecurityManager_(useSecurityManager) {
    // A login or a token in the address stays out of the log.
    LC_LOG_VERBOSE("Initializing service %s with url %s", qUtf8Printable(name_),
                   qUtf8Printable(QUrl(url_).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    // The handler captures this, so the returned token is kept for the destructor to end the
    // observation before the object is gone.
    removedObserver_ = context_.notifications.addObserver(
        nullptr, kPNConnectionSettingsRemovedNotification, {}, [this](const platform::Notification& note) {
            bool ok = false;
            // A note without a usable index would convert to 0 and look like the removal of the
            // first connection; ok rules that out.
            const int index = note.userInfo.value(kPNDeletedConnectionSettingsIndexKey).toInt(&ok);
            if (ok) connectionSettingsRemoved(index);
        });
}

PNURLService::~PNURLService() { context_.notifications.removeObserver(removedObserver_); }

// Writes one way only: changing the stored value does not change the field it came from.
void PNURLService::mirror(const QString& key, const plist::Value& value) {
    context_.defaults.set(generateDefaultsKeyFor(key).toStdString(), value);
}

void PNURLService::setSelectedConnectionIndex(int index) {
    selectedConnectionIndex_ = index;
    mirror(kSelectedConnectionIndexKey, plist::Value(index));
}

void PNURLService::setUrl(const QString& url) {
    url_ = url;
    mirror(kUrlKey, plist::Value(url.toStdString()));
}

void PNURLService::setOpenBrowser(bool open) {
    openBrowser_ = open;
    mirror(kOpenBrowserKey, plist::Value(open));
}

void PNURLService::setUseDefaultConnection(bool useDefault) {
    useDefaultConnection_ = useDefault;
    mirror(kUseDefaultConnectionKey, plist::Value(useDefault));
}

void PNURLService::setInstalled(bool installed) {
    installed_ = installed;
    mirror(kInstalledKey, plist::Value(installed));
}

void PNURLService::setUseSecurityManager(bool use) {
    useSecurityManager_ = use;
    mirror(kUseSecurityManagerKey, plist::Value(use));
}

void PNURLService::connectionSettingsRemoved(int index) {
    // With index 3 selected, removing 3 selects 0 and turns on the default connection, removing 1
    // moves the selection to 2, and removing 5 changes nothing. Without the shift, the index would
    // point at a different connection.
    if (index == selectedConnectionIndex_) {
        setSelectedConnectionIndex(0);
        setUseDefaultConnection(true);
    } else if (index < selectedConnectionIndex_) {
        setSelectedConnectionIndex(selectedConnectionIndex_ - 1);
    }
}

void PNURLService::refuse(const QString& message) {
    LC_LOG_WARN("Service %s: %s", qUtf8Printable(name_), qUtf8Printable(message));
    // The callback is optional; without it the failure appears only in the log.
    if (context_.reportFailure) context_.reportFailure(message);
}

// Without a localizer the key itself becomes the message.
QString PNURLService::text(const QString& key) const { return context_.localize ? context_.localize(key) : key; }

void PNURLService::run() {
    // With the browser switched off the run ends silently, and no failure is reported.
    if (!openBrowser_) return;
    const auto address = pn::services::serviceAddress(url_);
    if (const auto* refusal = std::get_if<pn::services::AddressRefusal>(&address)) {
        refuse(text(refusal->reasonKey));
        return;
    }
    // Reached only once a refusal has been ruled out; std::get would throw if the variant held
    // anything but a QUrl.
    const QUrl target = std::get<QUrl>(address);
    // Both the setting and a sign-on launcher are needed; if either is missing, the address goes
    // straight to the browser. The launcher gets the alternate address as well, and its outcome is
    // not examined here.
    if (useSecurityManager_ && context_.signOn) {
        context_.signOn->launchSecureUrl(target, alternateURL());
        return;
    }
    if (!context_.workspace.openUrl(target)) refuse(text(QStringLiteral("service.url.error.browser")));
}

void postServiceRequest(platform::NotificationCenter& notifications, const QVariant& poster,
                        std::shared_ptr<PNURLService> request) {
    if (!request) return;
    // Converted before it is wrapped, because QVariant records the static type: receivers must
    // extract a ShellServicePtr, and a shared_ptr to PNURLService would not be found under that
    // type. The variant shares ownership, so the request stays alive while a copy of the
    // notification's data exists.
    ShellServicePtr service = std::move(request);
    notifications.post(kPNServiceClickedNotification, poster,
                       {{QStringLiteral("service"), QVariant::fromValue(service)}});
}
