#pragma once
// The tool's command procedure: a new service order for the current set, or
// the dial-up configuration of a modem's port in it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/plist/PropertyList.h"
#include "vantrel/LinkResolver.h"
#include "vantrel/ModemPorts.h"
#include "vantrel/RequestValidator.h"

namespace vantrel {

struct VantrelConfig {
    // The installed tool: raise the effective user id for the command, and
    // take scripts only from a folder root owns and others can't write.
    bool privileged = true;
    std::string scriptsFolder;  // the tool's own read-only modem-scripts folder
    PortLookup isModemPort = VantrelIsModemPort;
    std::string pppDaemon = "/usr/sbin/pppd";  // the program startPPP runs
    ResolverPlaces resolver;  // the machine's resolver, for links left by a killed daemon
    bool linkDefaultRoute = true;  // dial-up links take a default route (LinkSetup.h)
};

// Results: 0 done (a started PPP daemon's pid and interface in `response`,
// vantrel/PppDaemon.h); 1 a service-order request without an order; -50 a request
// that VantrelValidateRequest refuses, or an order naming a service the
// current set lacks or a link the machine has no LAN or Wi-Fi interface for
// (nothing changed); a link of an order that has no service yet gets one
// (LinkServices.h), in the same commit as the order;
// sysconfig::kSavedNotAppliedErr when the request's configuration was saved
// but what the PPP daemon reads could not all be written
// (NetPrefCommitAndApply); otherwise the status of the step that failed, and
// nothing was saved; sysconfig::kSavedNotAppliedErr too for a new service
// order saved while a dial-up link's default route could not be moved to
// where the new priority puts it. A start or stop of a daemon first undoes
// what links whose daemon no longer runs left on the resolver
// (vantrel/LinkSetup.h). Each request is one commit: a helper killed at any
// moment leaves the configuration before the request or after it. Progress
// goes to standard error. No descriptors; a response only for startPPP.
std::int32_t ToolProc(const VantrelConfig& config, const plist::Dictionary& request,
                      plist::Dictionary& response);

// The first service of the current set, in its order, whose Interface entity
// has exactly this device name; none when no service has it or the current
// set can't be read. No request uses it.
std::optional<std::string> serviceIDForBSDName(const std::string& bsdName);

}  // namespace vantrel
