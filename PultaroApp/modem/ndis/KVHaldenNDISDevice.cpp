#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/helper/DialupToolRequest.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/foundation/operations/KVOperation.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "logcore/LCLogMacros.h"
#include "platform/bundle/ResourcesFolder.h"

// The library's entry points, bound by name once it is loaded.
struct KVHaldenNDISDevice::Entries {
    NdisRegisterConnStatusCallbackExFn registerCallback = nullptr;
    NdisUnRegisterCallbackExFn unregisterCallback = nullptr;
    NdisOpenFn open = nullptr;
    NdisConnectFn connect = nullptr;
    NdisGetConnStateFn getConnState = nullptr;
    NdisDisconnectFn disconnect = nullptr;
    NdisCloseFn close = nullptr;
};

namespace {

constexpr int kConnected = 1;

// The device follows the link through its data port; the library's reports are not needed.
void HaldenNdisConnectionStatusCallback(int32_t) {}

std::mutex& libraryPathMutex() {
    static std::mutex mutex;
    return mutex;
}

QString& libraryPathOverride() {
    static QString path;
    return path;
}

// Puts the ASCII text into a 128-byte field; false when it doesn't fit.
bool putText(char (&field)[NDIS_TEXT_FIELD], const QString& text) {
    if (text.size() >= NDIS_TEXT_FIELD) return false;
    for (QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0x7F) return false;
    const QByteArray bytes = text.toLatin1();
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

class FunctionOperation final : public KVOperation {
  public:
    explicit FunctionOperation(std::function<void()> work) : work_(std::move(work)) {}
    void main() override { work_(); }

  private:
    std::function<void()> work_;
};

}  // namespace

KVHaldenNDISDevice::KVHaldenNDISDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                                       KVWWANDeviceServices services)
    : KVHaldenWWANDevice(object, std::move(configuration), services),
      connectQueue_(std::make_unique<KVOperationQueue>("ndis-connect", false)) {
    configurator_ = [this](const QVariantMap& request, const std::optional<QString>& typedPassword) {
        const pn::DialupToolRequest tool = pn::makeDialupToolRequest(request, interfaceName(), typedPassword);
        return tool && KVWWANDevice::configureServiceWithParameters(tool.request);
    };
}

KVHaldenNDISDevice::~KVHaldenNDISDevice() {
    stopFollowingInterfaceLink();
    connectQueue_.reset();  // waits for a library call under way
    LC_LOG_INFO("---------- Closing ndis ------------------------");
    if (entries_ && !entries_->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
}

QString KVHaldenNDISDevice::libraryPath() {
    std::lock_guard lock(libraryPathMutex());
    if (!libraryPathOverride().isEmpty()) return libraryPathOverride();
    const std::string resources = platform::resourcesFolder();
    const QString inResources = QString::fromStdString(resources) + QLatin1Char('/') + QLatin1String(kLibraryName);
#ifdef PN_BUILD_NDIS_LIBRARY
    // Run from the build tree the resources are the source tree's, which
    // holds no built library: the build's own stands in. Never for the
    // installed resources.
    if (resources != platform::installedResourcesFolder() && !QFileInfo::exists(inResources) &&
        QFileInfo::exists(QStringLiteral(PN_BUILD_NDIS_LIBRARY)))
        return QStringLiteral(PN_BUILD_NDIS_LIBRARY);
#endif
    return inResources;
}

void KVHaldenNDISDevice::setLibraryPath(const QString& path) {
    std::lock_guard lock(libraryPathMutex());
    libraryPathOverride() = path;
}

// ---- Loading the library ----

bool KVHaldenNDISDevice::configureNDIS() {
    if (entries_) return true;
    const QString path = libraryPath();
    LC_LOG_INFO("Cargando dll from %s", qPrintable(path));
    dylibHandler_ = ::dlopen(path.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    // Without a handle dlsym would search the whole process: a missing library fails at the first name.
    auto bind = [this](const char* name) { return dylibHandler_ ? ::dlsym(dylibHandler_, name) : nullptr; };
    auto entries = std::make_shared<Entries>();
    entries->registerCallback = reinterpret_cast<NdisRegisterConnStatusCallbackExFn>(bind("NdisRegisterConnStatusCallbackEx"));
    if (!entries->registerCallback) {
        LC_LOG_ERROR("Func ndisRegisterConnStatusCallbackEx is null");
        return false;
    }
    entries->unregisterCallback = reinterpret_cast<NdisUnRegisterCallbackExFn>(bind("NdisUnRegisterCallbackEx"));
    if (!entries->unregisterCallback) {
        LC_LOG_VERBOSE("Func ndisUnRegisterConnStatusCallbackEx is null\n");
        return false;
    }
    entries->registerCallback(HaldenNdisConnectionStatusCallback);
    struct Binding {
        void** slot;
        const char* name;
        const char* error;
    };
    const Binding bindings[] = {
        {reinterpret_cast<void**>(&entries->open), "NdisOpen", "dlsym error: ndisopen"},
        {reinterpret_cast<void**>(&entries->connect), "NdisConnect", "dlsym error:NdisConnect"},
        {reinterpret_cast<void**>(&entries->getConnState), "NdisGetConnState", "dlsym error:NdisGetConnState"},
        {reinterpret_cast<void**>(&entries->disconnect), "NdisDisconnect", "dlsym error:NdisDisconnect"},
        {reinterpret_cast<void**>(&entries->close), "NdisClose", "dlsym error:NdisClose"},
    };
    for (const Binding& binding : bindings) {
        *binding.slot = bind(binding.name);
        if (*binding.slot == nullptr) {
            LC_LOG_ERROR("%s", binding.error);
            return false;
        }
    }
    // The library stays loaded for the life of the process.
    entries_ = std::move(entries);
    return true;
}

void KVHaldenNDISDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    if (role != KVDataPortRole) {
        KVWWANDevice::addPort(std::move(port), role);
        return;
    }
    if (!configureNDIS()) {
        LC_LOG_ERROR("Failed to configure NDIS API......!!!!!");
        return;
    }
    LC_LOG_INFO("Halden NDIS API successfuly loaded");
    KVWWANDevice::addPort(std::move(port), role);
    startFollowingInterfaceLink();
}

void KVHaldenNDISDevice::removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) {
    stopFollowingInterfaceLink();
    if (attempt_) {
        LC_LOG_WARN("The modem went away while connecting");
        finishAttempt(false, "the modem went away");
    }
    KVWWANDevice::removePort(port, role);
    // Without its data port the modem has no link any more.
    updateLinkStatus();
}

// ---- Link ----

void KVHaldenNDISDevice::updateLinkStatus() { updateLinkFromInterface(); }

// ---- Connecting ----

std::optional<tagNDISDIALPARAMS> KVHaldenNDISDevice::ndisParamsFromProfile(
    const QVariantMap& request, const std::optional<QString>& typedPassword) {
    tagNDISDIALPARAMS params{};
    std::memset(&params, 0, sizeof params);
    params.mode = 2;
    auto field = [&request](const char* key) { return request.value(QLatin1String(key)).toString(); };
    QString password;
    if (typedPassword) {
        password = *typedPassword;
    } else if (request.contains(QStringLiteral("password"))) {
        std::optional<std::string> decoded =
            pn::ObfuscatedPassword::defaultDecode(field("password").toStdString());
        if (!decoded) return std::nullopt;
        password = QString::fromStdString(*decoded);
    }
    const bool automaticDNS = request.value(QStringLiteral("automaticDNS")).toBool();
    const bool fits = (automaticDNS || (putText(params.primaryDNS, field("primaryDNS")) &&
                                        putText(params.secondaryDNS, field("secondaryDNS")))) &&
                      putText(params.apn, field("longAPN")) && putText(params.user, field("login")) &&
                      putText(params.password, password);
    if (!fits) return std::nullopt;
    return params;
}

bool KVHaldenNDISDevice::configureService(const QVariantMap& request, const std::optional<QString>& typedPassword) {
    // Shared with the PPP connection: the helper tool writes the service for
    // the data port before anything is dialled.
    return configurator_ && configurator_(request, typedPassword);
}

std::int32_t KVHaldenNDISDevice::connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                                  bool iterate) {
    setExpectedDisconnection(true);
    const int registration = networkRegistrationStatus();
    if (registration != kRegistrationHome && registration != kRegistrationRoaming) {
        LC_LOG_ERROR("Device Not Registered");
        return -1;
    }
    if (attempt_ || !entries_) {
        LC_LOG_ERROR("A connection is already being started, or the NDIS library is missing");
        return -1;
    }
    std::optional<PreparedConnection> prepared = prepareConnection(std::move(request), delegate);
    if (!prepared) return -1;
    const std::optional<QString>& typedPassword = prepared->typedPassword;
    std::optional<tagNDISDIALPARAMS> params = ndisParamsFromProfile(prepared->request, typedPassword);
    if (!params) {
        LC_LOG_ERROR("The profile's texts don't fit the NDIS dial parameters");
        return -1;
    }
    if (!configureService(prepared->request, typedPassword)) {
        LC_LOG_ERROR("Failed to configure the service");
        return -1;
    }
    const int id = nextAttemptId_++;
    attempt_ = Attempt{id, std::move(prepared->request), delegate, iterate, *params};
    std::weak_ptr<int> alive = alive_;
    stepTimer_ = services().scheduler.after(kServiceSettlePause, [this, alive, id] {
        if (alive.expired()) return;
        stepTimer_ = 0;
        startConnenction(id);
    });
    return 1;
}

void KVHaldenNDISDevice::runOnWorker(int attemptId, std::function<void()> work, std::function<void()> done) {
    std::weak_ptr<int> alive = alive_;
    platform::Scheduler* scheduler = &services().scheduler;
    ++pendingCalls_;
    connectQueue_->addOperation(std::make_shared<FunctionOperation>(
        [alive, scheduler, work = std::move(work), done = std::move(done), attemptId, this]() mutable {
            work();
            scheduler->soon([alive, done = std::move(done), attemptId, this] {
                if (!alive.expired() && attempt_ && attempt_->id == attemptId) done();
            });
            --pendingCalls_;  // after the result is on its way
        }));
}

void KVHaldenNDISDevice::startConnenction(int attemptId) {
    if (!attempt_ || attempt_->id != attemptId) return;
    LC_LOG_INFO("Starting connection ");
    auto entries = entries_;
    auto params = std::make_shared<tagNDISDIALPARAMS>(attempt_->params);
    auto opened = std::make_shared<bool>(false);
    auto connected = std::make_shared<bool>(false);
    attempt_->libraryOpened = true;
    runOnWorker(
        attemptId,
        [entries, params, opened, connected] {
            *opened = entries->open();
            if (*opened) *connected = entries->connect(params.get());
        },
        [this, opened, connected, attemptId] {
            if (!*opened) {
                finishAttempt(false, "NDISOPEN Failed");
            } else if (!*connected) {
                finishAttempt(false, "Fail in ndisConnect(&params) with params");
            } else {
                pollConnState(attemptId, 1);
            }
        });
}

void KVHaldenNDISDevice::pollConnState(int attemptId, int poll) {
    auto entries = entries_;
    auto state = std::make_shared<int32_t>(0);
    runOnWorker(
        attemptId, [entries, state] { *state = entries->getConnState(); },
        [this, state, attemptId, poll] {
            LC_LOG_INFO("ndisStatus es: %i", *state);
            if (*state == kConnected) {
                finishAttempt(true, nullptr);
                return;
            }
            LC_LOG_INFO("Retry and sleep 2: ndisStatus = ndisGetConnState()");
            std::weak_ptr<int> alive = alive_;
            stepTimer_ = services().scheduler.after(kConnStatePollPause, [this, alive, attemptId, poll] {
                if (alive.expired()) return;
                stepTimer_ = 0;
                if (!attempt_ || attempt_->id != attemptId) return;
                if (poll >= kConnStatePolls)
                    finishAttempt(false, "the library never read connected");
                else
                    pollConnState(attemptId, poll + 1);
            });
        });
}

void KVHaldenNDISDevice::finishAttempt(bool succeeded, const char* reason, const std::optional<Error>& error) {
    if (!attempt_) return;
    if (!succeeded) LC_LOG_ERROR("Connection failed: %s", reason);
    Attempt attempt = std::move(*attempt_);
    attempt_.reset();
    if (stepTimer_ != 0) services().scheduler.cancel(stepTimer_);
    stepTimer_ = 0;
    updateLinkStatus();
    reportConnectionOutcome(attempt.delegate, attempt.request, attempt.iterate, succeeded, error);
}

// ---- Disconnecting ----

void KVHaldenNDISDevice::hangUp(bool logIt) {
    setExpectedDisconnection(true);
    if (logIt) LC_LOG_INFO("Disconnecting ...");
}

bool KVHaldenNDISDevice::disconnect() {
    hangUp(true);
    if (!entries_ || entries_->getConnState() != kConnected) return false;
    entries_->disconnect();
    if (!entries_->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
    updateLinkStatus();
    return true;
}

void KVHaldenNDISDevice::disconnectStop() {
    hangUp(false);
    if (!attempt_) {
        if (entries_ && entries_->getConnState() == kConnected) {
            entries_->disconnect();
            if (!entries_->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
            updateLinkStatus();
        }
        return;
    }
    // The library may be dialling on the worker or the state polls running:
    // whatever it opened is hung up after it, so no link comes up late.
    if (attempt_->libraryOpened) hangUpOnWorker();
    finishAttempt(false, "cancelled");
}

void KVHaldenNDISDevice::hangUpOnWorker() {
    auto entries = entries_;
    std::weak_ptr<int> alive = alive_;
    platform::Scheduler* scheduler = &services().scheduler;
    ++pendingCalls_;
    connectQueue_->addOperation(std::make_shared<FunctionOperation>([entries, alive, scheduler, this] {
        entries->disconnect();
        if (!entries->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
        scheduler->soon([alive, this] {
            if (!alive.expired()) updateLinkStatus();
        });
        --pendingCalls_;
    }));
}

bool KVHaldenNDISDevice::supportsNetworkTechnologySelectionMode(int mode) const {
    if (mode >= 0 && mode <= 4) return true;
    return (mode == 5 || mode == 6) && productID() == kProductWithExtendedModes;
}
