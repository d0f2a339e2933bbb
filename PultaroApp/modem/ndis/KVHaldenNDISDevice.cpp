#include "PultaroApp/modem/ndis/KVHaldenNDISDevice.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <utility>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/helper/DialupToolRequest.h"
#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "logcore/LCLogMacros.h"
#include "platform/bundle/InstalledFiles.h"

namespace {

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

}  // namespace

KVHaldenNDISDevice::KVHaldenNDISDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                                       KVWWANDeviceServices services)
    : KVHaldenWWANDevice(object, std::move(configuration), services),
      link_(this->services().scheduler, [this] { updateLinkStatus(); }) {
    configurator_ = [this](const QVariantMap& request, const std::optional<QString>& typedPassword) {
        const pn::DialupToolRequest tool = pn::makeDialupToolRequest(request, interfaceName(), typedPassword);
        return tool && KVWWANDevice::configureServiceWithParameters(tool.request);
    };
}

KVHaldenNDISDevice::~KVHaldenNDISDevice() {
    stopFollowingInterfaceLink();
    link_.endWorker();  // waits for a library call under way
    LC_LOG_INFO("---------- Closing ndis ------------------------");
    if (entries_ && !entries_->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
}

QString KVHaldenNDISDevice::libraryPath() {
    std::lock_guard lock(libraryPathMutex());
    if (!libraryPathOverride().isEmpty()) return libraryPathOverride();
    const std::string beside = platform::installedLibraryBesideProgram(kLibraryName);
    if (!beside.empty()) return QString::fromStdString(beside);
#ifdef PN_BUILD_NDIS_LIBRARY
    // Run from the build tree (no installation beside the program), the
    // build's own library.
    if (QFileInfo::exists(QStringLiteral(PN_BUILD_NDIS_LIBRARY))) return QStringLiteral(PN_BUILD_NDIS_LIBRARY);
#endif
    return QString::fromStdString(platform::installedLibrary(kLibraryName));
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
    auto entries = std::make_shared<NdisEntryPoints>();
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
    linkFromEarlierRun_ = hasActiveLink();
}

void KVHaldenNDISDevice::removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) {
    stopFollowingInterfaceLink();
    if (isConnectionAttemptRunning()) {
        LC_LOG_WARN("The modem went away while connecting");
        // Nothing is asked of the library of a modem that is gone.
        link_.abandon();
        dialupAttempt().fail("the modem went away");
    }
    libraryCallUp_ = false;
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
    } else if (request.contains(pn::request::key(pn::request::kPasswordKey))) {
        std::optional<std::string> decoded =
            pn::ObfuscatedPassword::defaultDecode(field(pn::request::kPasswordKey).toStdString());
        if (!decoded) return std::nullopt;
        password = QString::fromStdString(*decoded);
    }
    using namespace pn::request;
    const bool automaticDNS = request.value(key(kAutomaticDNSKey)).toBool();
    const bool fits = (automaticDNS || (putText(params.primaryDNS, field(kPrimaryDNSKey)) &&
                                        putText(params.secondaryDNS, field(kSecondaryDNSKey)))) &&
                      putText(params.apn, field(kLongAPNKey)) && putText(params.user, field(kLoginKey)) &&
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
    forgetStartRefusal();
    setExpectedDisconnection(true);
    const int registration = networkRegistrationStatus();
    if (registration != kRegistrationHome && registration != kRegistrationRoaming) {
        LC_LOG_ERROR("Device Not Registered");
        return -1;
    }
    if (isConnectionAttemptRunning() || !entries_) {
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
    link_.prepare(entries_, *params);
    // The attempt dials the modem anew: its own hang-up ends whatever call
    // an earlier run, or an earlier attempt of this one, left; it records a
    // call again once it succeeds.
    linkFromEarlierRun_ = false;
    libraryCallUp_ = false;
    dialupAttempt().begin(link_, {.startDelay = kServiceSettlePause}, std::move(prepared->request), delegate,
                          iterate);
    return 1;
}

void KVHaldenNDISDevice::dialupAttemptEnded(bool succeeded) {
    if (succeeded) {
        linkFromEarlierRun_ = false;
        libraryCallUp_ = true;
    }
    updateLinkStatus();
}

// ---- Disconnecting ----

void KVHaldenNDISDevice::hangUp(bool logIt) {
    setExpectedDisconnection(true);
    if (logIt) LC_LOG_INFO("Disconnecting ...");
}

bool KVHaldenNDISDevice::disconnect() {
    hangUp(true);
    if (isConnectionAttemptRunning()) {
        // The link can be up while its attempt still reads the library's
        // state: the attempt ends, and what it dialled is hung up on the
        // connect worker after the call under way there.
        dialupAttempt().cancel();
        return true;
    }
    return endLibraryCall();
}

void KVHaldenNDISDevice::disconnectStop() {
    hangUp(false);
    if (!isConnectionAttemptRunning()) {
        endLibraryCall();
        return;
    }
    dialupAttempt().cancel();
}

bool KVHaldenNDISDevice::endLibraryCall() {
    if (!entries_) return false;
    // The device's own record tells whether there is a call to end. The
    // library's state is not read first: that read waits for the modem's
    // answer on the main thread, and a modem slow to give it would hold the
    // hang-up (and everything else) that long.
    const bool dialledHere = std::exchange(libraryCallUp_, false);
    const bool leftByEarlierRun = std::exchange(linkFromEarlierRun_, false);
    if (!dialledHere && !leftByEarlierRun) return false;
    // A link taken up as the modem arrived (left by an earlier run) has no
    // session of this process's library yet.
    if (!dialledHere && !entries_->open()) return false;
    entries_->disconnect();
    if (!entries_->close()) LC_LOG_ERROR("Closing ndis.... FAILED");
    updateLinkStatus();
    return true;
}

bool KVHaldenNDISDevice::supportsNetworkTechnologySelectionMode(int mode) const {
    if (mode >= 0 && mode <= 4) return true;
    return (mode == 5 || mode == 6) && productID() == kProductWithExtendedModes;
}
