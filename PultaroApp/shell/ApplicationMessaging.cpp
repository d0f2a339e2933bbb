/*
 * Builds the messaging objects in order of need and takes the pipeline down first at the end. The
 * address book and the names of numbers are made before the two early returns, so they exist even
 * when the document offers no SMS service or the store does not open. In both of those cases the
 * store, the codec, the notices, the unread count and the pipeline stay null, the getters hand out
 * null, and the launch and quit calls do nothing.
 */
#include "PultaroApp/shell/ApplicationMessaging.h"

#include <QDir>
#include <QPointer>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/services/contracts/RegionalServiceFactory.h"
#include "PultaroApp/sms/codec/PNPDUCodec.h"
#include "PultaroApp/sms/notices/PNSMSNotices.h"
#include "PultaroApp/sms/pipeline/PNShortMessageController.h"
#include "PultaroApp/sms/pipeline/PipelineSettings.h"
#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"
#include "PultaroApp/services/sms/UnreadCount.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "logcore/LCLogMacros.h"
#include "platform/addressbook/AddressBookOnFirstUse.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/plugins/PluginLibrary.h"
#include "platform/scheduler/Scheduler.h"

namespace {

// The desktop's address book, loaded when first used, or, for screenshots and
// runs on the simulated modem, one in memory (PULTARO_ADDRESS_BOOK=memory).
std::unique_ptr<platform::AddressBook> makeAddressBook(platform::Scheduler& scheduler) {
    // The match is exact: "Memory", an empty value or an unset variable all lead to the desktop's
    // book below.
    if (qEnvironmentVariable("PULTARO_ADDRESS_BOOK") == QLatin1String("memory")) {
        LC_LOG_INFO("Address book: in memory (PULTARO_ADDRESS_BOOK)");
        return std::make_unique<platform::InMemoryAddressBook>();
    }
    return std::make_unique<platform::AddressBookOnFirstUse>(
        scheduler, platform::pluginsFolder(), [](const QString& problem) {
            LC_LOG_WARN("Address book: %s; it stays empty and numbers stay bare", qUtf8Printable(problem));
        });
}

}  // namespace

ApplicationMessaging::ApplicationMessaging(Services services)
    : addressBook_(makeAddressBook(services.scheduler)) {
    // This refers to the caller's object, not to the by-value `services`, so the lambdas below
    // that capture it still work after the constructor has returned. The regional queries must
    // therefore outlive the codec and the notices.
    const KVRegionalQueries& regional = services.regional;
    const std::optional<SmsServiceSettings> service = regional.smsServiceSettings();
    // The contacts' import compares numbers with it, messaging or not; without
    // the service's regional rule numbers are compared as written.
    displayNames_ = std::make_unique<pn::sms::PhoneDisplayNames>(
        addressBook_.get(), service ? service->phoneRegex : std::nullopt,
        service ? service->phoneFormat : std::nullopt, service ? service->countryCode : QString());
    countryCode_ = service ? service->countryCode : QString();
    if (!service) {
        LC_LOG_INFO("The regional document offers no SMS service: messaging stays off");
        return;
    }
    Error error;
    store_ = pn::sms::ShortMessageStore::open(
        QDir(services.supportFolder).filePath(pn::sms::ShortMessageStore::kFileName), &error);
    // A damaged store set aside still gives a new one; either way the user hears of it once.
    if (!error.domain.isEmpty() && services.presentError) services.presentError(error);
    // storeError_ is set only here: a damaged store that was replaced has been shown above but
    // leaves storeError() empty. The SMS service made by ApplicationServiceFactory copies this
    // error to show it again on a press.
    if (!store_) {
        LC_LOG_ERROR("No SMS store: messaging stays off");
        storeError_ = error;
        return;
    }
    store_->setCountryCode(countryCode_);
    unread_ = std::make_unique<pn::sms::UnreadCount>(*store_, services.defaults);
    codec_ = std::make_unique<PNPDUCodec>(
        [&regional](const QString& marker) { return regional.deliveryNotificationMethodForEncoding(marker); });
    notices_ = std::make_unique<PNSMSNotices>(PNSMSNotices::Services{
        services.notifications, services.defaults, services.scheduler.clock(), services.alerts, services.localize,
        regional.subZone(), [&regional] { return regional.prepayUrlUnderPrepayMethod(); }});
    // Made last, because store_, codec_ and notices_ are dereferenced here. `*service` holds a
    // value, as the first early return took the other case, and currentModem is moved away, so
    // nothing after this may call it.
    controller_ = std::make_unique<pn::sms::PNShortMessageController>(
        pn::sms::PNShortMessageController::Services{services.scheduler, services.notifications, services.defaults,
                                                    *store_, *codec_, *notices_, std::move(services.currentModem),
                                                    displayNames_.get()},
        pn::sms::pipelineSettings(*service, regional.zone(), regional.subZone()));
}

// This can hold up quitting for 20000 ms, that is 20 seconds; after that the time-out is logged
// and the teardown goes on. Without a pipeline there is no wait.
ApplicationMessaging::~ApplicationMessaging() {
    // A read blocked on the modem ends (at worst at its time-out) before the
    // objects it works with go.
    if (controller_ && !controller_->waitForWorker(kWorkerWaitAtQuit))
        LC_LOG_ERROR("SMS: a read of the SIM was still running when the application ended");
    controller_.reset();
}

void ApplicationMessaging::applicationDidFinishLaunching() {
    if (controller_) controller_->applicationDidFinishLaunching();
}

void ApplicationMessaging::applicationWillTerminate() {
    if (controller_) controller_->applicationWillTerminate();
}

platform::AddressBook* ApplicationMessaging::addressBook() const { return addressBook_.get(); }

// The returned function asks the manager anew on every call, so a changed modem is picked up
// without wiring anything again. It gives null once the manager is destroyed, which clears the
// QPointer, or when the device is not a KVWWANDevice. Each call makes a new wrapper, so two
// results can differ as pointers and still stand for the same modem.
pn::sms::CurrentSmsModem ApplicationMessaging::currentModemOf(const KVNetworkManager& manager) {
    QPointer<const KVNetworkManager> held(&manager);
    return [held]() -> std::shared_ptr<pn::sms::SmsModem> {
        if (!held) return nullptr;
        auto device = std::dynamic_pointer_cast<KVWWANDevice>(held->wwanDevice());
        if (!device) return nullptr;
        return std::make_shared<pn::sms::WWANDeviceSmsModem>(std::move(device));
    };
}
