#pragma once
// The system's time zone, read once and again only when it changes. Qt's
// conversion to local time asks the C library, which looks at the zone file
// (a stat of /etc/localtime) on every call: thousands of times when a SIM's
// worth of delivery reports is read. Here the zone's identity (TZ and the
// zone file) is looked at once a second at most, and the zone read again when
// it changed.

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace pn {

class SystemTimeZone {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    struct Sources {
        // What changes when the zone does.
        std::function<QByteArray()> identity;
        // The zone itself; an invalid one leaves the conversions to the C library.
        std::function<QTimeZone()> zone;
        Clock clock;
    };
    static constexpr std::chrono::milliseconds kRecheck{1000};

    explicit SystemTimeZone(Sources sources);

    // The moment in the system's zone (as QDateTime::toLocalTime() gives it).
    QDateTime toSystemZone(const QDateTime& moment);
    QTimeZone zone();

    // The process's own, on TZ and /etc/localtime; safe from any thread.
    static SystemTimeZone& shared();
    // TZ, and the zone file's link and file (device, inode, size, times).
    static QByteArray systemIdentity();
    // Qt's system zone where it converts as the C library does; else invalid.
    static QTimeZone readSystemZone();

  private:
    Sources sources_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> checkedAt_;
    QByteArray identity_;
    QTimeZone zone_;
};

}  // namespace pn
