/*
 * Dials, follows and drops one modem's link, and turns the outcome into a single exit status. Both
 * device signals lead to statusChanged(), which compares the device with shownStatus_ and
 * connected_ and so decides whether the link came up, went down as asked or dropped. The flags
 * attempting_, connected_ and disconnecting_ give the same status its meaning: status 0 ends the
 * run with 0 after a request and with 1 without one. A run ends through end(), which calls finish_
 * once.
 */
#include "ConnectionDriver.h"

#include <cstdio>

#include "ConsoleLine.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/foundation/strings/TrafficText.h"
#include "platform/netconnection/PppNetConnection.h"

namespace {

// How long a disconnect may take to read disconnected.
constexpr int kDisconnectLimitMs = 20000;

// statusChanged() acts on 0 and 2; the other values are just printed.
QString statusText(int status) {
    switch (status) {
        case 0:
            return QStringLiteral("disconnected");
        case 1:
            return QStringLiteral("connecting");
        case 2:
            return QStringLiteral("link up");
        case 3:
            return QStringLiteral("disconnecting");
        default:
            return QStringLiteral("invalid");
    }
}

// The interface the link runs on: the PPP daemon's, else the data port's.
QString linkInterface(const KVWWANDevice& device) {
    // The cast gives null for a connection that is not PPP; that case and an empty name both fall
    // through to the device's own interface.
    if (const auto* ppp = dynamic_cast<const platform::PppNetConnection*>(device.getConnectionRef().get());
        ppp != nullptr && !ppp->interfaceName().empty())
        return QString::fromStdString(ppp->interfaceName());
    return device.interfaceName();
}

// The session counts in megabytes, while the figures line shows bytes.
QString bytes(double megabytes) { return QString::number(pn::bytesFromMegabytes(megabytes)); }

}  // namespace

// Hands the message to `failed` before returning the notification. With no error, or one without a
// description, a request named "Home" gives "Home: the connection could not be made".
platform::Notification ConsoleToasts::errorNotificationForError(const std::optional<Error>& error,
                                                                const QVariantMap& request) const {
    const QString description =
        error && !error->localizedDescription().isEmpty() ? error->localizedDescription()
                                                           : QStringLiteral("the connection could not be made");
    const QString message = request.value(QStringLiteral("name")).toString() + QStringLiteral(": ") + description;
    if (failed) failed(message);
    return platform::Notification{kPNVislNotification, QVariant(),
                                  QVariantMap{{pn::kToastIdKey, pn::kConnectionErrorToastId},
                                              {pn::kToastMessageKey, message}}};
}

ConnectionDriver::ConnectionDriver(KVNetworkManager& manager, std::shared_ptr<KVWWANDevice> device,
                                   ConnectOptions options, std::function<void(int)> finish)
    : manager_(manager), device_(std::move(device)), options_(options), finish_(std::move(finish)) {
    connect(device_.get(), &KVWWANDevice::lastConnectionStatusChanged, this, &ConnectionDriver::statusChanged);
    connect(device_.get(), &KVNetworkDevice::hasActiveLinkChanged, this, &ConnectionDriver::statusChanged);
    figures_.setInterval(1000);
    connect(&figures_, &QTimer::timeout, this, &ConnectionDriver::printFigures);
    // Armed by disconnect() alone; end() stops it when the link goes down in time.
    disconnectLimit_.setSingleShot(true);
    connect(&disconnectLimit_, &QTimer::timeout, this, [this] {
        std::fprintf(stderr, "wwanctl: the link did not go down in time\n");
        end(1);
    });
}

// The device is shared and may outlive the driver, so its signals are cut before the members go.
// The class name is needed because this class's own disconnect() hides QObject's.
ConnectionDriver::~ConnectionDriver() { QObject::disconnect(device_.get(), nullptr, this, nullptr); }

void ConnectionDriver::end(int status) {
    // The first status wins. The flag is set before finish_ runs, so a nested or later call does
    // nothing.
    if (ended_) return;
    ended_ = true;
    figures_.stop();
    disconnectLimit_.stop();
    finish_(status);
}

void ConnectionDriver::connectWithDefaultProfile() {
    if (device_->hasActiveLink()) {
        // The link a killed run left up, taken up as the modem arrived.
        printLine(QStringLiteral("Already connected"));
        linkUp();
        return;
    }
    const QVariantList rows = manager_.wwanAvailableNetworksOrdered();
    if (rows.isEmpty()) {
        std::fprintf(stderr, "wwanctl: no connection profile to connect with (is the radio on?)\n");
        end(1);
        return;
    }
    const QVariantMap request = rows.first().toMap();
    printLine(QStringLiteral("Connecting with \"%1\"").arg(request.value(QStringLiteral("name")).toString()));
    // Set before the call, so that a failure reported from inside it passes attemptFailed()'s
    // check. That failure sets ended_, and the message below is then left out.
    attempting_ = true;
    const int answer = manager_.connectToProfile(request);
    if (answer != 1 && !ended_) {
        attempting_ = false;
        std::fprintf(stderr, "wwanctl: the connection was not started (%d)\n", answer);
        end(1);
    }
}

void ConnectionDriver::attemptFailed(const QString& message) {
    // Counts just while an attempt is pending: linkUp() and disconnect() clear attempting_, so a
    // late failure can't end a run that has moved on.
    if (!attempting_ || ended_) return;
    attempting_ = false;
    std::fprintf(stderr, "wwanctl: connect failed: %s\n", qUtf8Printable(message));
    // A cancelled attempt (interrupted while connecting) ends like a disconnect.
    end(disconnecting_ ? 0 : 1);
}

void ConnectionDriver::statusChanged() {
    if (ended_) return;
    const int status = device_->lastConnectionStatus();
    // Either signal may come first. If status 2 arrives before the link is active, it is printed
    // and stored; when the link follows, the status is unchanged but hasActiveLink() differs from
    // connected_, so the code goes on to linkUp().
    if (status == shownStatus_ && device_->hasActiveLink() == connected_) return;
    if (status != shownStatus_) printLine(QStringLiteral("Connection: ") + statusText(status));
    shownStatus_ = status;
    if (status == 2 && device_->hasActiveLink() && !connected_) {
        linkUp();
        return;
    }
    // A cancelled attempt is over once the modem reads idle with no link.
    if (status == 0 && disconnecting_ && !connected_ && !device_->hasActiveLink()) {
        printLine(QStringLiteral("disconnected"));
        end(0);
        return;
    }
    // Going down counts once, as connected_ is cleared here. Only disconnecting_ tells a requested
    // end (0) from a dropped link (1).
    if (status == 0 && connected_) {
        connected_ = false;
        figures_.stop();
        if (disconnecting_) {
            printLine(QStringLiteral("disconnected"));
            end(0);
        } else {
            std::fprintf(stderr, "wwanctl: the link dropped\n");
            end(1);
        }
    }
}

void ConnectionDriver::linkUp() {
    // A link that was already up never passed through statusChanged(); storing its status here
    // keeps the next signal from printing it as a change.
    shownStatus_ = device_->lastConnectionStatus();
    connected_ = true;
    attempting_ = false;
    printLine(QStringLiteral("connected (%1)").arg(linkInterface(*device_)));
    if (options_.watch) figures_.start();
    // Comes last because disconnect() chooses its branch by connected_, which must be true by now.
    if (options_.once) disconnect();
}

void ConnectionDriver::disconnect() {
    if (ended_ || disconnecting_) return;
    disconnecting_ = true;
    printLine(QStringLiteral("Disconnecting"));
    // Started before the device is asked: if the link goes down inside that call, end() has to
    // find the timer running, or it would fire later with its message.
    disconnectLimit_.start(kDisconnectLimitMs);
    if (connected_) {
        // Success only means that the stop is under way; the run ends in statusChanged() once the
        // status reads 0.
        if (!device_->disconnect()) {
            std::fprintf(stderr, "wwanctl: the link could not be stopped\n");
            end(1);
        }
    } else if (attempting_) {
        // Cleared before the cancel, so that attemptFailed() ignores a failure reported from
        // inside it.
        attempting_ = false;
        manager_.notifyCancelStartConnection();
        // The cancel ends the attempt at once; a link it had started reads
        // idle a little later, and statusChanged() ends the run then.
        if (device_->lastConnectionStatus() == 0 && !device_->hasActiveLink()) {
            printLine(QStringLiteral("disconnected"));
            end(0);
        }
    } else {
        printLine(QStringLiteral("disconnected"));
        end(0);
    }
}

void ConnectionDriver::printFigures() {
    const KVDataSession* session = device_->dataSession();
    if (session == nullptr || !connected_) return;
    // The speeds are printed with one decimal, so 12.34 reads 12.3.
    printLine(QStringLiteral("sent %1 B, received %2 B (%3), up %4 kbit/s, down %5 kbit/s, %6")
                  .arg(bytes(session->megaBytesSent()), bytes(session->megaBytesReceived()),
                       session->actualSessionTotalTrafficString())
                  .arg(session->instantOutputSpeedInKilobits(), 0, 'f', 1)
                  .arg(session->instantInputSpeedInKilobits(), 0, 'f', 1)
                  .arg(session->sessionDurationAsString()));
}
