/*
 * Asks the helper tool to start or stop a service's PPP daemon, and finds one already running from
 * its record on disk. Start and stop build the same two-key request and send it through run_,
 * which the second constructor lets a caller replace. The lookup bypasses run_ and reads under the
 * system root.
 */
#include "PultaroApp/connection/helper/HelperPppRunner.h"

#include <cerrno>

#include "PultaroApp/connection/helper/HelperToolRun.h"
#include "logcore/LCLogMacros.h"
#include "platform/netprefs/SystemRoot.h"
#include "sysconfig/PppDaemonRecords.h"
#include "sysconfig/VantrelRequest.h"

namespace pn {

namespace {

using namespace sysconfig::toolrequest;

constexpr std::int32_t kMalformedAnswer = -4960;
constexpr std::int64_t kMaxPid = 4194304;  // the kernel's pid_max limit

plist::Dictionary daemonRequest(const char* command, const std::string& serviceID) {
    return {{kCommandKey, plist::Value(command)}, {kServiceIDKey, plist::Value(serviceID)}};
}

}  // namespace

HelperPppRunner::HelperPppRunner()
    : run_([](const plist::Dictionary& request, plist::Dictionary& response) {
          return runInHelperTool(request, response);
      }) {}

HelperPppRunner::HelperPppRunner(ToolRun run, std::string systemRoot)
    : run_(std::move(run)), systemRoot_(std::move(systemRoot)) {}

platform::PppStartResult HelperPppRunner::startPPP(const std::string& serviceID) {
    plist::Dictionary response;
    platform::PppStartResult result;
    result.status = run_(daemonRequest(kStartPPPCommand, serviceID), response);
    if (result.status != 0) {
        LC_LOG_ERROR("PPP daemon not started: %d", result.status);
        return result;
    }
    auto pid = response.find(kPppPidKey);
    auto interfaceName = response.find(kPppInterfaceKey);
    // A missing pid or one that is not an integer becomes 0, so the range test below refuses it
    // along with negative numbers.
    const std::int64_t number = pid == response.end() ? 0 : pid->second.asInteger().value_or(0);
    const std::string* name = interfaceName == response.end() ? nullptr : interfaceName->second.asString();
    // Tested while the number still has 64 bits: cast to pid_t first, a value too large could wrap
    // into a valid-looking pid.
    if (number <= 0 || number > kMaxPid || name == nullptr) {
        LC_LOG_ERROR("PPP daemon started without its pid and interface");
        result.status = kMalformedAnswer;
        return result;
    }
    result.pid = static_cast<pid_t>(number);
    result.interfaceName = *name;
    return result;
}

std::int32_t HelperPppRunner::stopPPP(const std::string& serviceID) {
    plist::Dictionary response;
    const std::int32_t status = run_(daemonRequest(kStopPPPCommand, serviceID), response);
    if (status != 0) LC_LOG_ERROR("PPP daemon not stopped: %d", status);
    return status;
}

platform::PppStartResult HelperPppRunner::runningPPP(const std::string& serviceID) {
    // An empty root is resolved at each call, not at construction, so the lookup follows the root
    // in force at that moment.
    const std::optional<sysconfig::PppDaemonRecord> running =
        sysconfig::PppRunningDaemon(systemRoot_.empty() ? netprefs::systemRoot() : systemRoot_, serviceID);
    // ESRCH stands for "no such daemon"; the pid of -1 goes with it, since 0 is the success
    // status.
    if (!running) return {ESRCH, -1, {}};
    LC_LOG_INFO("PPP daemon %d of service %s found running on %s", static_cast<int>(running->pid),
                serviceID.c_str(), running->interfaceName.c_str());
    return {0, running->pid, running->interfaceName};
}

}  // namespace pn
