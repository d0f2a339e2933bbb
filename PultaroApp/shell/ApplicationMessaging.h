#pragma once
// The application's messaging: the store "sms.db" in the application-support
// folder, the shared codec with the regional delivery-notice methods, the
// address book that names senders (the desktop's, made whatever the document
// offers: the contacts window uses it too), the notices and the message pipeline on the current modem, all
// from the regional document's SMS service. A store that cannot be opened is
// reported once and the messaging stays off; the rest of the application
// runs without it.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/sms/pipeline/SmsModem.h"

class KVNetworkManager;
class KVRegionalQueries;
class PNPDUCodec;
class PNSMSNotices;

namespace platform {
class AddressBook;
class Defaults;
class NotificationCenter;
class Scheduler;
}  // namespace platform

namespace pn::sms {
class PhoneDisplayNames;
class PNShortMessageController;
class ShortMessageStore;
class SmsAlerts;
class UnreadCount;
}  // namespace pn::sms

class ApplicationMessaging {
  public:
    // How long quitting waits for a read of the SIM still blocked on the modem
    // (one listing's time-out and a little more).
    static constexpr std::chrono::milliseconds kWorkerWaitAtQuit{20000};

    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        const KVRegionalQueries& regional;  // its document already loaded
        pn::sms::SmsAlerts& alerts;
        pn::sms::CurrentSmsModem currentModem;
        std::function<QString(const QString& key)> localize;
        QString supportFolder;
        // Shows an error to the user (once per error given).
        std::function<void(const Error&)> presentError;
    };

    // Nothing but the address book and the names of numbers open when the
    // regional document offers no SMS service.
    explicit ApplicationMessaging(Services services);
    ~ApplicationMessaging();

    // The pipeline, when the document offers the service and the store opened.
    pn::sms::PNShortMessageController* controller() const { return controller_.get(); }
    // The unread count, with the pipeline.
    pn::sms::UnreadCount* unreadCount() const { return unread_.get(); }
    // What the windows show and edit, with the pipeline.
    pn::sms::ShortMessageStore* store() const { return store_.get(); }
    // Always there; the regional form of numbers only with the SMS service.
    const pn::sms::PhoneDisplayNames* displayNames() const { return displayNames_.get(); }
    // The address book, one for the whole run; unavailable (and empty) while
    // the desktop's cannot be reached.
    platform::AddressBook* addressBook() const;
    PNSMSNotices* notices() const { return notices_.get(); }
    // The zone's country code, by which numbers are compared however they are written.
    const QString& countryCode() const { return countryCode_; }
    // Why the store could not be opened, when it could not.
    const std::optional<Error>& storeError() const { return storeError_; }

    // Launching has finished: the pipeline's cycle starts.
    void applicationDidFinishLaunching();
    // The application quits: the question about unsent messages, while the store is still open.
    void applicationWillTerminate();

    // The current modem of the network manager, as the pipeline reaches it.
    static pn::sms::CurrentSmsModem currentModemOf(const KVNetworkManager& manager);

  private:
    std::unique_ptr<platform::AddressBook> addressBook_;
    std::unique_ptr<pn::sms::PhoneDisplayNames> displayNames_;
    std::unique_ptr<PNPDUCodec> codec_;
    std::unique_ptr<PNSMSNotices> notices_;
    std::unique_ptr<pn::sms::ShortMessageStore> store_;
    std::optional<Error> storeError_;
    QString countryCode_;
    std::unique_ptr<pn::sms::UnreadCount> unread_;
    // Goes first: it holds the store, the codec and the notices.
    std::unique_ptr<pn::sms::PNShortMessageController> controller_;
};
