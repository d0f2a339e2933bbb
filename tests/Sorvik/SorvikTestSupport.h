#pragma once
// What the dial library's tests share: the virtual clock installed for a
// test, a PPP controller whose status a test scripts, a network
// configuration with one dial-up service on a modem port, and a port
// monitor fed by hand.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Sorvik/Clock.h"
#include "Sorvik/ConnectObject.h"
#include "Sorvik/ConnectTimer.h"
#include "Sorvik/PortSource.h"
#include "Sorvik/PppController.h"
#include "platform/netprefs/Store.h"

namespace sorvik {
void setPppControllerFactoryForTesting(std::function<std::unique_ptr<PppController>()> factory);
}

namespace sorvik_testing {

using namespace std::chrono_literals;

// Waits in real time, bounded, for another thread (or the simulated modem's
// process) to get there. The bound is generous: a sanitizer build on a loaded
// machine can take seconds for what takes milliseconds otherwise.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// What a scripted controller was asked and what it answers.
struct ControllerScript {
    std::mutex mutex;
    int openResult = 0;
    int connectResult = 0;
    int statusResult = 0;
    sorvik::PppStatusWords words{};
    std::vector<std::pair<std::uint32_t, std::string>> options;
    std::vector<std::string> calls;

    void answer(std::uint32_t status, std::uint32_t received = 0, std::uint32_t sent = 0) {
        std::lock_guard lock(mutex);
        words.fill(0);
        words[0] = status;
        words[3] = received;
        words[6] = sent;
    }
};

class ScriptedPppController final : public sorvik::PppController {
  public:
    explicit ScriptedPppController(std::shared_ptr<ControllerScript> script) : script_(std::move(script)) {}
    int open() override { return record("open", script_->openResult); }
    void close() override { record("close", 0); }
    int setOption(const std::string&, std::uint32_t option, const void* value, std::uint32_t length) override {
        std::lock_guard lock(script_->mutex);
        script_->options.emplace_back(option, std::string(static_cast<const char*>(value), length));
        return 0;
    }
    int connect(const std::string& serviceID) override { return record("connect " + serviceID, script_->connectResult); }
    int disconnect(const std::string& serviceID) override { return record("disconnect " + serviceID, 0); }
    int status(const std::string&, sorvik::PppStatusWords& words) override {
        std::lock_guard lock(script_->mutex);
        words = script_->words;
        return script_->statusResult;
    }

  private:
    int record(const std::string& call, int result) {
        std::lock_guard lock(script_->mutex);
        script_->calls.push_back(call);
        return result;
    }
    std::shared_ptr<ControllerScript> script_;
};

// A system root with one dial-up service ("9") on the port `portName`.
class ServiceRoot {
  public:
    explicit ServiceRoot(const std::string& portName) {
        char pattern[] = "/tmp/sorvik-root-XXXXXX";
        root_ = ::mkdtemp(pattern);
        netprefs::Store store(root_);
        if (store.lock(true) == 0) {
            plist::Dictionary interface{{"DeviceName", plist::Value(portName)},
                                        {"Type", plist::Value("PPP")},
                                        {"SubType", plist::Value("PPPSerial")},
                                        {"Hardware", plist::Value("Modem")}};
            plist::Dictionary service{{"UserDefinedName", plist::Value("Datacard")},
                                      {"Interface", plist::Value(std::move(interface))}};
            store.edit().set("NetworkServices", plist::Dictionary{{"9", plist::Value(std::move(service))}});
            store.commit();
        }
        // The root is a developer setting, read only beside a simulated modem.
        ::setenv("PULTARO_SIMULATED_MODEM", (root_ + "/modem").c_str(), 1);
        ::setenv("PULTARO_SYSTEM_ROOT", root_.c_str(), 1);
    }
    ~ServiceRoot() {
        ::unsetenv("PULTARO_SYSTEM_ROOT");
        ::unsetenv("PULTARO_SIMULATED_MODEM");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

  private:
    std::string root_;
};

// A private log folder for the test's process.
class LogFolder {
  public:
    LogFolder() {
        char pattern[] = "/tmp/sorvik-logs-XXXXXX";
        path_ = std::string(::mkdtemp(pattern)) + "/logs";
        ::setenv("SORVIK_LOG_DIR", path_.c_str(), 1);
    }
    ~LogFolder() {
        ::unsetenv("SORVIK_LOG_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The library in virtual time with a port monitor fed by hand; undone at
// the end of the test.
class LibraryFixture : public testing::Test {
  protected:
    void SetUp() override {
        sorvik::setLibraryClock(&clock);
        sorvik::setHardwareRegistryForTesting(ports);
        sorvik::setPppControllerFactoryForTesting(
            [script = controller] { return std::make_unique<ScriptedPppController>(script); });
    }
    void TearDown() override {
        Con_Uninit(CON_RAS_OBJECT | CON_NDIS_OBJECT);
        PortMonit_ClosePortMonitor();
        sorvik::setPppControllerFactoryForTesting(nullptr);
        sorvik::setHardwareRegistryForTesting(nullptr);
        sorvik::setLibraryClock(nullptr);
    }

    // Moves virtual time on in ticks of 0.2 s and lets the timer's loop run
    // what fell due.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.advance(200ms);
            syncTimer();
        }
    }
    void syncTimer() {
        if (sorvik::EventLoop* loop = sorvik::runningTimerLoop()) loop->sync();
        // A timer that stopped itself on this tick has finished it.
        sorvik::reapStoppedTimers();
    }
    void addModemPort(const std::string& path) {
        sorvik::addNamedPort(*ports, "modem", path);
        PortMonit_OpenPortMonitor();
        ASSERT_TRUE(eventually([] {
            char name[256];
            return PortMonit_GetModemName(nullptr, name, sizeof name) == 1;
        }));
    }

    LogFolder logs;
    sorvik::VirtualClock clock;
    std::shared_ptr<platform::FakeHardwareRegistry> ports = std::make_shared<platform::FakeHardwareRegistry>();
    std::shared_ptr<ControllerScript> controller = std::make_shared<ControllerScript>();
};

}  // namespace sorvik_testing
