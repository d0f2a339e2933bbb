#pragma once
// The SMS entry of the dock: the service "sms". Its badge is the number of
// unread messages (none at 0), followed as it changes; a press opens the
// messages' window; it hands out the SMS settings view, made once; whether
// it is installed is the user's choice, else the regional default, and goes
// on to the pipeline (a pipeline of an uninstalled service stays still).
//
// Without messaging (the store could not be opened) the service still shows:
// no badge, and the press goes to whatever `showWindow` says then.
//
// The settings view is a widget made by the interface; this side sees it as
// an object only. Main thread only.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/services/KVServiceBase.h"
#include "PultaroApp/regional/ServiceSettings.h"

namespace platform {
class Defaults;
}

namespace pn::sms {
class PNShortMessageController;
class UnreadCount;
}  // namespace pn::sms

inline const QString KVSMSServiceID = QStringLiteral("sms");

class PNSMSDirectService final : public KVServiceBase {
  public:
    struct Services {
        platform::Defaults& defaults;
        // Both null when there is no messaging.
        pn::sms::PNShortMessageController* controller = nullptr;
        pn::sms::UnreadCount* unread = nullptr;
        std::function<QString(const QString& key)> localize = {};
        // Opens the messages' window (or says why there is none).
        std::function<void()> showWindow = {};
        // Makes the settings view, with no parent.
        std::function<QObject*()> makePreferencesController = {};
        // The installed state changed (the windows close when it goes off).
        std::function<void(bool installed)> serviceInstalledChanged = {};
    };

    // The defaults key of the stored installed state.
    static QString installedKey();

    PNSMSDirectService(Services services, const SmsServiceSettings& settings);
    ~PNSMSDirectService() override;

    void run() override;

    // KVService
    QObject* preferencesController() override;
    // Also reaches the pipeline and the windows.
    void setInstalled(bool installed) override;

    QString subzone() const { return subzone_; }

  private:
    void updateBadge(int unread);

    Services services_;
    QPointer<pn::sms::PNShortMessageController> controller_;
    QString subzone_;
    QMetaObject::Connection unreadConnection_;
    QPointer<QObject> preferences_;
};
