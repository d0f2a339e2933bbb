#pragma once
// Sleep and wake from systemd-logind: its manager's "PrepareForSleep"
// signal on the system bus (true before sleeping, false after waking).
// Without logind nothing is ever told.

#include <QObject>
#include <memory>

#include "platform/power/PowerEvents.h"

class QDBusConnection;

namespace platform {

class LogindPowerEvents final : public QObject, public PowerEvents {
    Q_OBJECT
  public:
    // On the system bus.
    explicit LogindPowerEvents(QObject* parent = nullptr);
    // On a bus given by its address (tests use a private bus).
    explicit LogindPowerEvents(const QString& busAddress, QObject* parent = nullptr);
    ~LogindPowerEvents() override;

    void setHandlers(std::function<void()> willSleep, std::function<void()> didWake) override;
    // Whether the signal could be subscribed to.
    bool isListening() const { return listening_; }

  private slots:
    void prepareForSleep(bool sleeping);

  private:
    void subscribe(const QDBusConnection& bus);

    std::function<void()> willSleep_;
    std::function<void()> didWake_;
    bool listening_ = false;
};

}  // namespace platform
