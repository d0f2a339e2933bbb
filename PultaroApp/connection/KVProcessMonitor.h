#pragma once
// Watches for one named process of the user's own, every 5 seconds, and tells
// its owner the process's identifier while it runs. The network controller
// runs one for the system's captive-network assistant, whose name on this
// system is a setting (empty by default: nothing is watched).
//
// Matching is exact on the whole name (see ProcessTable), and only processes
// whose real and effective owner is the current user count: whoever acts on
// the identifier (the network controller ends the process) can never reach
// another user's process or one that merely shares a prefix.
//
// Threads: main thread only; the list is read there, at each tick.

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/scheduler/Scheduler.h"

namespace platform {
class Defaults;
}

class KVProcessMonitor {
  public:
    // What a tick tells while the process runs: its name and identifier.
    using Detection = std::function<void(const QString& name, qint64 pid)>;

    // The setting that names the captive-network assistant's process.
    static inline const char* const kCaptiveNetworkProcessNameKey = "PNCaptiveNetworkProcessName";
    // The name the setting gives, empty when none.
    static QString captiveNetworkProcessName(const platform::Defaults& defaults);

    // Starts the 5.0 s ticks, unless the name is empty. `procRoot` is where
    // the process list is read ("/proc").
    KVProcessMonitor(QString processName, platform::Scheduler& scheduler, std::string procRoot = "/proc");
    ~KVProcessMonitor();
    KVProcessMonitor(const KVProcessMonitor&) = delete;
    KVProcessMonitor& operator=(const KVProcessMonitor&) = delete;

    // One tick: reads a fresh list and, while the process runs, tells the owner.
    void expiredTime();
    // Reads a fresh list and answers whether the watched process is in it.
    bool isProcessRunning();
    bool isRunningProcessNamed(const QString& name) const;
    // Reads the list; false (and no list) when it cannot be read.
    bool obtainFreshProcessList();

    const QString& processName() const { return processName_; }
    // The user's own processes by name, the one read last for a name seen
    // twice; none when the last read failed.
    const std::optional<std::map<QString, qint64>>& processesByName() const { return processesByName_; }
    // How many processes the last read saw, the user's or not.
    int numberOfProcesses() const { return numberOfProcesses_; }
    // Set by the owner; nothing is told without one.
    void setOnDetection(Detection onDetection) { onDetection_ = std::move(onDetection); }

  private:
    const QString processName_;
    platform::Scheduler& scheduler_;
    const std::string procRoot_;
    platform::TimerId timer_ = 0;
    std::optional<std::map<QString, qint64>> processesByName_;
    int numberOfProcesses_ = 0;
    Detection onDetection_;
};
