#pragma once
// What the process monitor tells its delegate, the interface's network
// controller, while the process it watches runs.

#include <sys/types.h>

#include <QString>

class KVProcessMonitorDelegate {
  public:
    virtual ~KVProcessMonitorDelegate() = default;
    // Called every 5 s while the process runs. The network controller ends
    // the process (signal 15) while its Wi-Fi device is on the network that
    // the hotspot login manager serves; otherwise it does nothing.
    virtual void processMonitorDidDectectProcessWithName(const QString& name, pid_t pid) = 0;
};
