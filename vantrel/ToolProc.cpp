#include "vantrel/ToolProc.h"

#include <cstdio>
#include <optional>

#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/NetPrefSets.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PrivExecPrivileges.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"
#include "sysconfig/VantrelRequest.h"
#include "vantrel/DialupSettings.h"
#include "vantrel/LinkServices.h"
#include "vantrel/LinkSetup.h"
#include "vantrel/ModemScriptInstall.h"
#include "vantrel/PppDaemon.h"

namespace vantrel {

using namespace sysconfig::toolrequest;

namespace {

std::int32_t refuse(const RequestCheck& check) {
    std::fprintf(stderr, "ERROR: %s\n", RequestRefusalText(check).c_str());
    return sysconfig::kParamErr;
}

// The order's links become their services, and the order is checked against
// the set and written, in one locked session with one commit, so that no
// other writer can change the set in between and a refused order leaves no
// new service behind. Mobile broadband's place is kept as it stands.
std::int32_t changeServiceOrder(const plist::Array& requested) {
    std::int32_t status = sysconfig::NetPrefOpen(true, true);
    plist::Array order;
    for (const plist::Value& entry : requested) {
        if (status != sysconfig::kNoErr) break;
        const plist::Dictionary* link = entry.asDictionary();
        if (link == nullptr || sysconfig::NetPrefIsMobileBroadbandPlace(entry)) {
            order.push_back(entry);
            continue;
        }
        std::string serviceID;
        RequestCheck check;
        status = VantrelServiceOfLink(*link->at(kLinkDeviceNameKey).asString(), serviceID, check);
        if (!check) status = refuse(check);
        if (status == sysconfig::kNoErr) order.emplace_back(serviceID);
    }
    plist::Dictionary links;
    if (status == sysconfig::kNoErr) status = sysconfig::NetPrefCopyServicesDict("", &links, nullptr);
    if (status == sysconfig::kNoErr) {
        std::vector<std::string> services;
        for (const auto& [id, link] : links) services.push_back(id);
        if (RequestCheck check = VantrelValidateServiceOrder(order, services); !check) status = refuse(check);
    }
    if (status == sysconfig::kNoErr) status = sysconfig::NetPrefSetServicesDict("", nullptr, &order);
    if (status != sysconfig::kNoErr) sysconfig::NetPrefDiscardChanges();
    sysconfig::NetPrefClose(status, true);
    if (status != sysconfig::kNoErr) std::fputs("ERROR: Falied to save servide order\n", stderr);
    return status;
}

// The steps of a dial-up request, each an operation in the session the
// caller holds open and locked.
std::int32_t configureDialupInSession(const DialupSettings& settings) {
    std::fputs("Coprobando existencia de la antigua localizacion\n ", stderr);
    std::optional<std::string> oldSet;
    if (std::int32_t status = sysconfig::NetPrefUtilindSetByUserVisibleNameAndCopyID(kRetiredSetName, oldSet);
        status != sysconfig::kNoErr) {
        return status;
    }
    if (oldSet) {
        std::fprintf(stderr, "INFO: Renombrando el viejo  set %s\n", oldSet->c_str());
        if (std::int32_t status = sysconfig::NetPrefRenameSet(*oldSet, kRetiringSetName);
            status != sysconfig::kNoErr) {
            std::fprintf(stderr, "ERROR: no se ha podido renombrar el set activo: %d\n", status);
            return status;
        }
    }

    std::string setID;
    if (std::int32_t status = sysconfig::PNConfigureDialupService(
            *sysconfig::NetPrefGetSCPreferencesRef(), settings.bsdPort, settings.modem, settings.ppp, settings.dns,
            settings.proxies, settings.forcePrimary, setID);
        status != sysconfig::kNoErr) {
        return status;
    }

    std::fprintf(stderr, "INFO: cambiando al nuevo set %s\n", setID.c_str());
    std::fputs("dialset creado preparando para cambiar2 \n", stderr);
    sysconfig::NetPrefSetCurrentSet(setID);
    if (oldSet) {
        // The current set can't be deleted: it keeps the interim name.
        std::fprintf(stderr, "INFO: borrando el antiguo set %s\n", oldSet->c_str());
        const std::int32_t deleted = sysconfig::NetPrefDeleteSet(*oldSet);
        std::fprintf(stderr, "INFO: borrando el antiguo con err = %d\n", deleted);
    }
    return sysconfig::kNoErr;
}

// A dial-up request is one session with one commit at its end: the old set
// renamed and deleted, the port's service configured with its password and
// the daemon's files rendered from it are saved together or not at all, and
// a failure before the commit leaves everything as it was. The modem script
// is installed first, under the same lock, which makes removing what a
// killed helper left beside it safe; a request that fails later leaves the
// new script installed, but the daemon's chat file stays the one rendered
// by the last commit.
std::int32_t configureDialup(const VantrelConfig& config, const plist::Dictionary& request) {
    const DialupSettings settings = VantrelReadDialupRequest(request, stderr);
    std::int32_t status = sysconfig::NetPrefOpen(true, true);
    if (status == sysconfig::kNoErr) {
        status = VantrelInstallModemScript(config.scriptsFolder, settings.originalModemScript,
                                           settings.modemScript, config.privileged);
        if (status != sysconfig::kNoErr) std::fprintf(stderr, "ERROR: modem script not installed: %d\n", status);
    }
    if (status == sysconfig::kNoErr) status = configureDialupInSession(settings);
    if (status != sysconfig::kNoErr) sysconfig::NetPrefDiscardChanges();
    sysconfig::NetPrefClose(status, true);
    if (status == sysconfig::kSavedNotAppliedErr) {
        std::fputs("ERROR: the dial-up configuration is saved but not applied\n", stderr);
    } else if (status != sysconfig::kNoErr) {
        std::fprintf(stderr, "ERROR: nothing saved: %d\n", status);
    } else {
        std::fputs("fin tooolproc \n", stderr);
    }
    return status;
}

LinkSetupConfig linkSetup(const VantrelConfig& config) {
    return {sysconfig::NetPrefGetSystemRoot(), config.resolver, sysconfig::NetPrefGetLockPatience(),
            config.linkDefaultRoute};
}

// What links whose daemon was killed left on the resolver goes before a
// daemon starts and once one has stopped.
void undoLeftLinks(const VantrelConfig& config) {
    if (const std::int32_t status = VantrelUndoLeftLinks(linkSetup(config)); status != 0)
        std::fprintf(stderr, "ERROR: what an ended link left is not all undone: %d\n", status);
}

// The daemon of a rendered service, started or stopped as root.
std::int32_t runPppDaemonRequest(const VantrelConfig& config, const std::string& command,
                                 const std::string& serviceID, plist::Dictionary& response) {
    const PppDaemonConfig daemon{config.pppDaemon, sysconfig::NetPrefGetSystemRoot(), config.privileged,
                                 sysconfig::NetPrefGetLockPatience()};
    if (command == kStopPPPCommand) {
        const std::int32_t status = VantrelStopPppDaemon(daemon, serviceID);
        if (status != 0) std::fprintf(stderr, "ERROR: PPP daemon of %s not stopped: %d\n", serviceID.c_str(), status);
        undoLeftLinks(config);
        return status;
    }
    undoLeftLinks(config);
    const std::int32_t status = VantrelStartPppDaemon(daemon, serviceID, response);
    if (status != 0) std::fprintf(stderr, "ERROR: PPP daemon of %s not started: %d\n", serviceID.c_str(), status);
    return status;
}

}  // namespace

std::int32_t ToolProc(const VantrelConfig& config, const plist::Dictionary& request,
                      plist::Dictionary& response) {
    // Checked with the caller's user id; root only for the change itself.
    if (RequestCheck check = VantrelValidateRequest(request, config.isModemPort); !check) return refuse(check);
    if (config.privileged) {
        if (std::int32_t status = sysconfig::PrivExecSetPrivilegedEUID(); status != 0) return status;
    }
    if (request.find(kCommandKey) == request.end()) return configureDialup(config, request);
    const std::string& command = *request.find(kCommandKey)->second.asString();
    if (command == kStartPPPCommand || command == kStopPPPCommand) {
        const std::string& serviceID = *request.find(kServiceIDKey)->second.asString();
        // A start needs the files this tool rendered; a stop does not, so
        // that the daemon of a service since removed can still be ended.
        if (command == kStartPPPCommand) {
            if (RequestCheck check = VantrelValidateDialupService(serviceID, sysconfig::NetPrefGetSystemRoot());
                !check) {
                return refuse(check);
            }
        }
        return runPppDaemonRequest(config, command, serviceID, response);
    }

    auto order = request.find(kServiceOrderKey);
    if (order == request.end()) return 1;
    if (const std::int32_t status = changeServiceOrder(*order->second.asArray()); status != sysconfig::kNoErr)
        return status;
    // The new priority moves the default routes of the links that are up.
    if (const std::int32_t status = VantrelPlaceLinkRoutes(linkSetup(config)); status != 0) {
        std::fprintf(stderr, "ERROR: a dial-up link's route is not where the new order puts it: %d\n", status);
        return sysconfig::kSavedNotAppliedErr;
    }
    return sysconfig::kNoErr;
}

std::optional<std::string> serviceIDForBSDName(const std::string& bsdName) {
    std::optional<std::string> found;
    // One session, so that the order and the services are read from one
    // version of the store.
    sysconfig::NetPrefRunOperation(false, [&](netprefs::Store&) -> std::int32_t {
        std::vector<std::string> ids;
        if (std::int32_t status = sysconfig::NetPrefCopyServiceIDs("", &ids, nullptr);
            status != sysconfig::kNoErr) {
            return status;
        }
        for (const auto& id : ids) {
            std::string device;
            if (sysconfig::NetPrefCopyBSDNameOfService("", id, device) == sysconfig::kNoErr &&
                device == bsdName) {
                found = id;
                break;
            }
        }
        return sysconfig::kNoErr;
    });
    return found;
}

}  // namespace vantrel
