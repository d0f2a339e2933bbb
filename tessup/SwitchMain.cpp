// tessup-switch: switches a USB modem that attached in its other mode into its
// modem mode, as the driver does when the system attaches it. udev starts it
// for the devices of 40-pultaro-tessup.rules; see kSwitchUsage for its
// command line. Exit status: 0 the request was sent, whatever the device made
// of it (the result is logged), or printed with --dry-run; 1 no such device,
// a device found by its place that the switcher does not list, or the driver
// did not take it; 2 a command line it cannot use.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "logcore/LCASLLogger.h"
#include "logcore/LCLog.h"
#include "logcore/LCTTYLogger.h"
#include "tessup/DryRunProvider.h"
#include "tessup/LibusbProvider.h"
#include "tessup/SwitchCommandLine.h"
#include "tessup/Tessup.h"

namespace {

// One attachment, as the system runs the driver: probe, then start.
bool attachDriver(tessup::UsbProvider& provider) {
    Tessup driver;
    std::int32_t score = 0;
    return driver.probe(provider, score) && driver.start(provider);
}

int switchDevices(const tessup::DeviceSelection& selection) {
    tessup::LibusbSession session;
    if (!session.error().empty()) {
        std::fprintf(stderr, "tessup-switch: %s\n", session.error().c_str());
        return 1;
    }
    const auto devices = session.devicesSelectedBy(selection);
    if (devices.empty()) {
        const std::string reason = session.error().empty()
                                       ? "no USB device " + tessup::describeSelection(selection)
                                       : session.error();
        std::fprintf(stderr, "tessup-switch: %s\n", reason.c_str());
        return 1;
    }
    int status = 0;
    for (const auto& device : devices) {
        if (!tessup::maySwitch(selection, device->vendorId(), device->productId())) {
            std::fprintf(stderr,
                         "tessup-switch: %s is no modem the switcher lists; give its --vid and --pid to switch it\n",
                         device->name().c_str());
            status = 1;
        } else if (!attachDriver(*device)) {
            std::fprintf(stderr, "tessup-switch: %s was not switched\n", device->name().c_str());
            status = 1;
        }
    }
    return status;
}

int dryRun(const tessup::DeviceSelection& selection) {
    tessup::DryRunProvider provider;
    const bool attached = attachDriver(provider);
    std::printf("dry run for %s; nothing is sent\n%s", tessup::describeSelection(selection).c_str(),
                provider.output().c_str());
    return attached ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const tessup::SwitchArguments parsed = tessup::parseSwitchArguments(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "tessup-switch: %s\n%s", parsed.error.c_str(), tessup::kSwitchUsage);
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(tessup::kSwitchUsage, stdout);
        return 0;
    }
    // udev gives its programs no terminal: what the driver logs goes to the system log too.
    LCLog::addLogger(LCTTYLogger::sharedInstance());
    LCLog::addLogger(LCASLLogger::sharedInstance());
    const int status =
        parsed.options->dryRun ? dryRun(parsed.options->device) : switchDevices(parsed.options->device);
    LCLog::flushLog();
    return status;
}
