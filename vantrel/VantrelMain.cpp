// Vantrel: the setuid-root helper that applies one request to the system's
// network configuration and exits. Its system root and scripts folder are
// compiled in; nothing is taken from the environment of whoever started it.

#include <chrono>
#include <cstdio>
#include <string>

#include "sysconfig/HardwarePorts.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/PolkitAuthority.h"
#include "sysconfig/PrivExecHygiene.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/PrivExecTool.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"
#include "vantrel/BuiltLinkSetup.h"
#include "vantrel/DeviceFolderPorts.h"
#include "vantrel/ToolProc.h"

#ifndef PN_VANTREL_SYSTEM_ROOT
#error "PN_VANTREL_SYSTEM_ROOT must name the system root compiled into the tool"
#endif
#ifndef PN_VANTREL_SCRIPTS_DIR
#error "PN_VANTREL_SCRIPTS_DIR must name the tool's modem-scripts folder"
#endif
#ifndef PN_VANTREL_PRIVILEGED
// A build that sets this to 0 gets a tool that skips raising its effective user id in ToolProc;
// with any other value, or none, it is raised.
#define PN_VANTREL_PRIVILEGED 1
#endif
#ifndef PN_VANTREL_AUTHORITY_CHECK
#error "PN_VANTREL_AUTHORITY_CHECK must name the authority's checking program"
#endif
#ifndef PN_VANTREL_PPPD
#error "PN_VANTREL_PPPD must name the PPP daemon the tool starts"
#endif
#if !defined(PN_VANTREL_LINK_UP_HOOK) || !defined(PN_VANTREL_LINK_DOWN_HOOK)
#error "PN_VANTREL_LINK_UP_HOOK and PN_VANTREL_LINK_DOWN_HOOK must name the PPP daemon's link hooks"
#endif
#ifndef PN_VANTREL_DEVICE_DIR
// The value is compared as text in main, so even "/dev/" would count as a separate device folder.
#define PN_VANTREL_DEVICE_DIR "/dev"
#endif
#ifndef PN_VANTREL_LOCK_PATIENCE_MS
#error "PN_VANTREL_LOCK_PATIENCE_MS must give the wait for the store's and the PPP daemons' locks in milliseconds"
#endif

// Process-wide settings come first, then the config, and only then is a request served, because
// ToolProc reads the system root and lock patience back from those settings.
int main(int argc, char** argv) {
    if (sysconfig::PrivExecDestroyInheritedEnvironment() != 0) {
        std::fputs("Could not reset the inherited environment\n", stderr);
        return sysconfig::PrivExecErrorToVantrelResult(sysconfig::kToolExitStatus1Err);
    }
    // By default, writing to a pipe whose reader has gone kills the process. With the signal
    // ignored the write fails with EPIPE instead, and a request under way can still reach its
    // commit or discard.
    if (std::int32_t status = sysconfig::UnixIOIgnoreSIGPIPE(); status != 0) {
        return sysconfig::PrivExecErrorToVantrelResult(status);
    }
    sysconfig::NetPrefSetSystemRoot(PN_VANTREL_SYSTEM_ROOT);
    sysconfig::NetPrefSetClient("Vantrel");
    // The same patience bounds the store's lock and is handed on to the daemon and link steps; a
    // value of 5000 means five seconds.
    sysconfig::NetPrefSetLockPatience(std::chrono::milliseconds(PN_VANTREL_LOCK_PATIENCE_MS));
    // Scripts come from the system root and the tool's own folder only.
    sysconfig::NetPrefSetReadOnlyModemScriptsFolder(PN_VANTREL_SCRIPTS_DIR);
    sysconfig::NetPrefSetModemScriptFolders(
        {sysconfig::NetPrefModemScriptsInstallFolder(), PN_VANTREL_SCRIPTS_DIR});

    vantrel::VantrelConfig config;
    config.privileged = PN_VANTREL_PRIVILEGED != 0;
    config.scriptsFolder = PN_VANTREL_SCRIPTS_DIR;
    config.pppDaemon = PN_VANTREL_PPPD;
    const auto built = vantrel::builtLinkSetup();
    config.resolver = built.resolver;
    config.linkDefaultRoute = built.defaultRoute;
    sysconfig::PppSetLinkHooks(PN_VANTREL_LINK_UP_HOOK, PN_VANTREL_LINK_DOWN_HOOK);
    // A test copy's modems are terminals in its own device folder (links to
    // a simulator's pseudo-terminals), which no /sys class lists.
    if (std::string(PN_VANTREL_DEVICE_DIR) != "/dev") {
        sysconfig::PppSetDeviceFolder(PN_VANTREL_DEVICE_DIR);
        // The argument is evaluated before the setter runs, so the new port list is built around
        // the one in force until now.
        sysconfig::NetPrefSetHardwarePorts(
            vantrel::makeDeviceFolderPorts(sysconfig::NetPrefGetHardwarePorts(), PN_VANTREL_DEVICE_DIR));
        // Request validation uses this lookup, so it must cover the same folder as the port list
        // above.
        config.isModemPort = vantrel::makeDeviceFolderPortLookup(PN_VANTREL_DEVICE_DIR);
    }
    sysconfig::PolkitAuthority authority(PN_VANTREL_AUTHORITY_CHECK);
    // The lambda holds config by reference, which works because config lives until main returns.
    const std::int32_t status = sysconfig::PrivExecVantrelMain(
        0, 1,
        [&](const plist::Dictionary& request, plist::Dictionary& response) {
            return vantrel::ToolProc(config, request, response);
        },
        argc, argv, config.privileged, authority);
    // An exit status keeps only eight bits, so a raw -50 would reach the parent as 206; each
    // return from main goes through this conversion.
    return sysconfig::PrivExecErrorToVantrelResult(status);
}
