#pragma once
// One serial endpoint of a USB modem: the device file opened for exclusive raw
// use, AT command lines written to it, answers read from it, and the port's
// commands run one at a time on its own worker thread. The queue is suspended
// while the port is closed; what was queued then is cancelled by the next
// open. Thread-safe: any thread may open, close and queue.

#include <termios.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "PultaroApp/connection/devices/KVDevicePort.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"

class KVATCommand;

namespace platform {
class Defaults;
class Scheduler;
}  // namespace platform

class KVModemPort final : public KVDevicePort {
  public:
    static inline const QString kLogATCommandsKey = QStringLiteral("debug.log.at.commands");

    // Closed, awake (hibernation true); reads "debug.log.at.commands" once.
    // Completions and retry pauses of the port's commands go through `scheduler`;
    // how long a write waits for a terminal that takes nothing is on its clock.
    KVModemPort(QString deviceFile, QString interfaceName, QString role, QString technology,
                platform::Scheduler& scheduler, const platform::Defaults& defaults);
    // Closes the port and ends its worker.
    ~KVModemPort() override;
    KVModemPort(const KVModemPort&) = delete;
    KVModemPort& operator=(const KVModemPort&) = delete;

    QString role() const override { return role_; }
    QString technology() const override { return technology_; }
    QString deviceFile() const override { return deviceFile_; }
    QString interfaceName() const override { return interfaceName_; }
    // "<role> (<device file>)".
    QString name() const override;

    // True while the device is awake and executeATCommand(command) may run
    // commands; the device clears it before closing the port for sleep.
    bool hibernation() const { return hibernation_; }
    void setHibernation(bool awake) { hibernation_ = awake; }

    bool isOpen() const { return fd_ != -1; }
    // Opens the device file; on success resumes the queue and cancels what
    // was queued while the port was closed.
    bool open();
    // Cancels the queued commands and the running one's further tries, waits
    // for the running one, suspends the queue and closes the descriptor.
    // Always true.
    bool close();

    // The descriptor of the opened device file, or -1 (reasons are logged).
    int openDevicefile(const QString& path);
    void closeDeviceDescriptor(int fd);

    // Queues the command on this port. Waiting, it blocks until the command
    // has finished and answers its success; a closed port answers false at
    // once rather than blocking until some later open. Not waiting, it
    // answers true and the command runs when the queue gets to it.
    bool executeATCommand(const std::shared_ptr<KVATCommand>& command, bool waitUntilFinish);
    // As above with waiting, unless the port hibernates: then false, nothing queued.
    bool executeATCommand(const std::shared_ptr<KVATCommand>& command);
    // Queues any other operation (such as the device's update cycle) without waiting.
    void queueOperation(const std::shared_ptr<KVOperation>& operation);
    // Runs any other operation on this port's worker and waits for it, as
    // executeATCommand(command) does: false, nothing queued, while the port
    // hibernates or is closed; false also when it was cancelled.
    bool executeOperation(const std::shared_ptr<KVOperation>& operation);

    // Trims blanks and line ends, appends one carriage return, writes UTF-8.
    bool writeString(const QString& text, const QStringList& secrets = {});
    bool writeCString(const QByteArray& bytes, const QStringList& secrets = {});
    // Everything read until the pattern (if any) matches, the time-out passes,
    // 127,999 bytes are collected or the line hangs up; bytes are read as
    // Latin-1. A time-out of zero still reads once.
    QString readStringWithTimeout(std::chrono::milliseconds timeout, const QString& terminatingRegex,
                                  const QStringList& secrets = {});

    platform::Scheduler& scheduler() const { return scheduler_; }
    bool logsATCommands() const { return logATCommands_; }

  private:
    const QString role_;
    const QString technology_;
    const QString deviceFile_;
    const QString interfaceName_;
    platform::Scheduler& scheduler_;
    const bool logATCommands_;
    std::atomic<bool> hibernation_{true};
    std::atomic<int> fd_{-1};
    termios originalTTYAttrs_{};
    std::mutex lifecycle_;  // open and close, one at a time
    KVOperationQueue commandQueue_;
};
