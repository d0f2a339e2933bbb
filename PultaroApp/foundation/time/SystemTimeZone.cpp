/*
 * Caches the system's zone and reads it again only when a fingerprint of TZ and /etc/localtime
 * changes. A conversion asks zone(), which under the mutex consults the clock, then the
 * fingerprint, then the zone source. An invalid zone is cached like any other and sends
 * conversions to toLocalTime().
 */
#include "PultaroApp/foundation/time/SystemTimeZone.h"

#include <sys/stat.h>

#include <cstdlib>

namespace pn {

namespace {

constexpr char kZoneFile[] = "/etc/localtime";

// Size and times join device and inode, so a file rewritten in place shows as well as one
// replaced.
void appendIdentity(QByteArray& identity, const struct stat& info) {
    identity += QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino)) +
                ':' + QByteArray::number(qlonglong(info.st_size)) + ':' +
                QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' +
                QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
                QByteArray::number(qlonglong(info.st_ctim.tv_nsec)) + ';';
}

}  // namespace

SystemTimeZone::SystemTimeZone(Sources sources) : sources_(std::move(sources)) {}

QTimeZone SystemTimeZone::zone() {
    const std::lock_guard lock(mutex_);
    const auto now = sources_.clock();
    // A change can go unnoticed for up to a second: after a check at 0 ms, a call at 999 ms gets
    // the cached zone and one at 1000 ms checks again.
    if (checkedAt_ && now - *checkedAt_ < kRecheck) return zone_;
    const bool first = !checkedAt_;
    checkedAt_ = now;
    // Taken before the zone is read, so a change falling between the two still shows as a
    // difference at the next check.
    QByteArray identity = sources_.identity();
    // The first call must read the zone even if the identity is empty and so equals the initial
    // identity_.
    if (first || identity != identity_) {
        identity_ = std::move(identity);
        zone_ = sources_.zone();
    }
    return zone_;
}

QDateTime SystemTimeZone::toSystemZone(const QDateTime& moment) {
    const QTimeZone system = zone();
    return system.isValid() ? moment.toTimeZone(system) : moment.toLocalTime();
}

SystemTimeZone& SystemTimeZone::shared() {
    // Never destroyed: a worker may convert while the process exits.
    static SystemTimeZone* const zone =
        new SystemTimeZone({&systemIdentity, &readSystemZone, [] { return std::chrono::steady_clock::now(); }});
    return *zone;
}

QByteArray SystemTimeZone::systemIdentity() {
    QByteArray identity;
    if (const char* tz = std::getenv("TZ")) identity = QByteArray("TZ=") + tz;
    identity += '\n';
    struct stat info {};
    // lstat describes the link itself and stat its target, so both repointing the link and
    // changing the target are seen.
    if (::lstat(kZoneFile, &info) == 0) appendIdentity(identity, info);
    identity += '\n';
    if (::stat(kZoneFile, &info) == 0) appendIdentity(identity, info);
    return identity;
}

QTimeZone SystemTimeZone::readSystemZone() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid()) return {};
    // Where Qt names another zone than the C library uses (an empty TZ, a
    // path in TZ, a zone file copied rather than linked), the C library's
    // conversion stands: both halves of a year are compared.
    constexpr qint64 kHalfYear = 182 * 24 * 3600;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // One instant is not enough: a fixed +1 zone agrees in January with one that moves to +2 in
    // summer, and differs half a year on.
    for (const qint64 seconds : {now, now + kHalfYear}) {
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
        if (moment.toLocalTime().offsetFromUtc() != zone.offsetFromUtc(moment)) return {};
    }
    return zone;
}

}  // namespace pn
