/*
 * Owns the descriptor of a modem's device file and passes the commands for it through one
 * operation queue. The queue is suspended while the port is closed; open() resumes it, and close()
 * drains it before giving up the descriptor, both under lifecycle_. Callers either queue work and
 * go on, or wait for its result, and a running command reaches the line through the write and read
 * methods. Traffic is logged only when the logging default was set as the port was built, with the
 * secrets masked.
 */
#include "PultaroApp/modem/port/KVModemPort.h"

#include "PultaroApp/modem/port/ATLogString.h"
#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/port/SerialIO.h"
#include "PultaroApp/modem/port/SerialLine.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

KVModemPort::KVModemPort(QString deviceFile, QString interfaceName, QString role, QString technology,
                         platform::Scheduler& scheduler, const platform::Defaults& defaults)
    : role_(std::move(role)),
      technology_(std::move(technology)),
      deviceFile_(std::move(deviceFile)),
      interfaceName_(std::move(interfaceName)),
      scheduler_(scheduler),
      logATCommands_(defaults.boolean(kLogATCommandsKey.toStdString()).value_or(false)),
      commandQueue_("pn-modem-port", /*suspended=*/true) {}

KVModemPort::~KVModemPort() { close(); }

QString KVModemPort::name() const { return QStringLiteral("%1 (%2)").arg(role_, deviceFile_); }

bool KVModemPort::open() {
    std::lock_guard lock(lifecycle_);
    if (fd_ != -1) return true;
    const int fd = openDevicefile(deviceFile_);
    if (fd == -1) return false;
    fd_ = fd;
    // Operations queued while the port was closed are dropped here, before the queue resumes, so
    // old commands don't reach the newly opened modem.
    commandQueue_.cancelAllOperations();
    commandQueue_.setSuspended(false);
    return true;
}

bool KVModemPort::close() {
    std::lock_guard lock(lifecycle_);
    if (fd_ == -1) return true;
    // Suspended first, so that nothing new starts while the running command ends.
    commandQueue_.setSuspended(true);
    commandQueue_.cancelAllOperations();
    commandQueue_.waitUntilRunningFinished();
    // A second round, for operations that were queued while the running one was ending.
    commandQueue_.cancelAllOperations();
    LC_LOG_VERBOSE("Closed device %s", deviceFile_.toLocal8Bit().constData());
    // Only now is no operation running, so none can use the descriptor after it is closed.
    closeDeviceDescriptor(fd_);
    fd_ = -1;
    return true;
}

int KVModemPort::openDevicefile(const QString& path) { return pn::openSerialLine(path, originalTTYAttrs_); }

void KVModemPort::closeDeviceDescriptor(int fd) { pn::closeSerialLine(fd, originalTTYAttrs_); }

// Without waiting, true means only that the command was queued; with waiting, it means that the
// command succeeded.
bool KVModemPort::executeATCommand(const std::shared_ptr<KVATCommand>& command, bool waitUntilFinish) {
    if (!command) return false;
    command->setModemPort(this);
    if (!waitUntilFinish) {
        commandQueue_.addOperation(command);
        return true;
    }
    // Waiting for itself would never end: a command of the port's own worker runs in place.
    if (commandQueue_.isWorkerThread()) {
        command->start();
        return command->isSuccessful();
    }
    // A closed port refuses here: its suspended queue would not run the command, and the wait
    // below would not end.
    if (!commandQueue_.addOperationUnlessSuspended(command)) return false;
    command->waitUntilFinished();
    return command->isSuccessful();
}

bool KVModemPort::executeATCommand(const std::shared_ptr<KVATCommand>& command) {
    // The overload with waitUntilFinish doesn't check this flag, so commands passed to it directly
    // run whatever its value.
    if (!hibernation_) return false;
    return executeATCommand(command, true);
}

void KVModemPort::queueOperation(const std::shared_ptr<KVOperation>& operation) {
    if (!operation) return;
    operation->setModemPort(this);
    commandQueue_.addOperation(operation);
}

// The result tells only that the operation wasn't cancelled, not that it achieved anything; the
// rules for waiting are those of executeATCommand().
bool KVModemPort::executeOperation(const std::shared_ptr<KVOperation>& operation) {
    if (!operation || !hibernation_) return false;
    operation->setModemPort(this);
    if (commandQueue_.isWorkerThread()) {
        operation->start();
        return !operation->isCancelled();
    }
    if (!commandQueue_.addOperationUnlessSuspended(operation)) return false;
    operation->waitUntilFinished();
    return !operation->isCancelled();
}

bool KVModemPort::writeString(const QString& text, const QStringList& secrets) {
    // The line ends in exactly one carriage return, whatever the caller added: " AT\r\n" is sent
    // as "AT\r", and an empty text as a lone "\r".
    QString line = text.trimmed();
    line.append(QLatin1Char('\r'));
    return writeCString(line.toUtf8(), secrets);
}

bool KVModemPort::writeCString(const QByteArray& bytes, const QStringList& secrets) {
    if (logATCommands_) {
        LC_LOG_VERBOSE("LOG: Writing at command (scapped) %s", ATLogString(bytes, secrets).c_str());
    }
    // The secrets affect only the log; the modem gets the bytes unmasked.
    return pn::writeSerialBytes(fd_, bytes);
}

QString KVModemPort::readStringWithTimeout(std::chrono::milliseconds timeout, const QString& terminatingRegex,
                                           const QStringList& secrets) {
    pn::SerialAnswer answer;
    if (terminatingRegex.isEmpty()) {
        // With no terminating pattern, no text in the answer can mark its end.
        answer = pn::readSerialAnswer(fd_, timeout, nullptr);
    } else {
        const platform::Pattern terminator = pn::ATCachedPattern(terminatingRegex);
        answer = pn::readSerialAnswer(fd_, timeout, &terminator);
    }
    if (logATCommands_) {
        LC_LOG_VERBOSE("LOG:Response (scapped) %s", ATLogString(answer.bytes, secrets).c_str());
    }
    // Latin-1 turns each byte into one character, so bytes that aren't valid UTF-8 are kept as
    // they came.
    return QString::fromLatin1(answer.bytes);
}
