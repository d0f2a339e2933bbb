/*
 * Turns logind's sleep signal into calls to two handlers. Each constructor picks a bus and passes
 * it to subscribe(), which connects the signal to prepareForSleep(); that slot then calls
 * whichever handler setHandlers() last stored. Handlers may be set after construction, and a
 * signal that arrives before then is dropped.
 */
#include "platform/power/LogindPowerEvents.h"

#include <QDBusConnection>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindPowerEvents::LogindPowerEvents(QObject* parent) : QObject(parent) { subscribe(QDBusConnection::systemBus()); }

LogindPowerEvents::LogindPowerEvents(const QString& busAddress, QObject* parent) : QObject(parent) {
    subscribe(QDBusConnection::connectToBus(busAddress, QStringLiteral("pultaro-power")));
}

LogindPowerEvents::~LogindPowerEvents() = default;

void LogindPowerEvents::subscribe(const QDBusConnection& bus) {
    // Without a bus, listening_ keeps its initial false and no handler is ever called.
    if (!bus.isConnected()) return;
    // connect() is not const; the copy refers to the same underlying connection.
    QDBusConnection connection(bus);
    // Any sender: the signal is matched by path and interface, as logind's
    // well-known name may not be owned yet when the application starts.
    listening_ = connection.connect(QString(), kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(prepareForSleep(bool)));
}

void LogindPowerEvents::setHandlers(std::function<void()> willSleep, std::function<void()> didWake) {
    willSleep_ = std::move(willSleep);
    didWake_ = std::move(didWake);
}

void LogindPowerEvents::prepareForSleep(bool sleeping) {
    const auto& handler = sleeping ? willSleep_ : didWake_;
    if (handler) handler();
}

}  // namespace platform
