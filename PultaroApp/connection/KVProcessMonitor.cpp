/*
 * Polls the process list on a repeating timer and reports the identifier of one exactly named
 * process. Each tick rebuilds a map from name to identifier, looks the watched name up in it and,
 * on a match, hands the identifier to the owner's callback. The steps share that map, so a lookup
 * by itself answers for the last read, not for the present moment.
 */
#include "PultaroApp/connection/KVProcessMonitor.h"

#include <unistd.h>

#include "PultaroApp/connection/ProcessTable.h"
#include "platform/defaults/Defaults.h"

namespace {

constexpr platform::Duration kTick{5000};

}  // namespace

QString KVProcessMonitor::captiveNetworkProcessName(const platform::Defaults& defaults) {
    return QString::fromStdString(defaults.string(kCaptiveNetworkProcessNameKey).value_or(std::string()));
}

KVProcessMonitor::KVProcessMonitor(QString processName, platform::Scheduler& scheduler, std::string procRoot)
    : processName_(std::move(processName)), scheduler_(scheduler), procRoot_(std::move(procRoot)) {
    if (!processName_.isEmpty()) timer_ = scheduler_.every(kTick, [this] { expiredTime(); });
}

KVProcessMonitor::~KVProcessMonitor() {
    // Zero means that no timer was started, as with an empty name. The tick captures this, so it
    // must not outlive the object.
    if (timer_ != 0) scheduler_.cancel(timer_);
}

void KVProcessMonitor::expiredTime() {
    // The read comes first, so the list is refreshed even without a callback, and a true answer
    // means at() below finds the name.
    if (!isProcessRunning() || !onDetection_) return;
    onDetection_(processName_, processesByName_->at(processName_));
}

bool KVProcessMonitor::isProcessRunning() {
    obtainFreshProcessList();
    return isRunningProcessNamed(processName_);
}

bool KVProcessMonitor::isRunningProcessNamed(const QString& name) const {
    return !name.isEmpty() && processesByName_ && processesByName_->contains(name);
}

bool KVProcessMonitor::obtainFreshProcessList() {
    const std::optional<std::vector<ProcessRecord>> table = readProcessTable(procRoot_);
    if (!table) {
        processesByName_.reset();
        return false;
    }
    const uid_t user = ::getuid();
    std::map<QString, qint64> byName;
    for (const ProcessRecord& record : *table) {
        // A set-user-ID program of another owner, started by the user, has a different effective
        // owner and is skipped.
        if (record.realUid != user || record.effectiveUid != user) continue;
        byName.insert_or_assign(QString::fromStdString(record.name), static_cast<qint64>(record.pid));
    }
    processesByName_ = std::move(byName);
    // Counts the table before the owner filter, so it can exceed the map's size.
    numberOfProcesses_ = static_cast<int>(table->size());
    return true;
}
