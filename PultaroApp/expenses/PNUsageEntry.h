#pragma once
// One connection's usage record for the operator's statistics, and its text
// form: fourteen lines, each ended by "\n" (user id, version, service, APN,
// modem, OS, bytes received, bytes sent, start, end, application, connection
// type, domain, user type). Traffic is carried as 64-bit integers, rounded to
// the nearest byte; times are milliseconds since 1970 from whole seconds.

#include <QString>
#include <cstdint>
#include <optional>

struct PNUsageEntry {
    QString userID;
    int osID = 0;
    int versionID = -1;
    int service = 60;
    QString apn;
    QString actualdevice;
    QString modem;
    double inTraffic = 0;   // bytes received
    double outTraffic = 0;  // bytes sent
    std::int64_t initialTimestamp = 0;
    std::int64_t finalTimestamp = -1;
    int appID = 10;
    int tech = 4;  // 4 WWAN, 5 Wi-Fi, 6 WWAN while roaming
    int domain = 0;
    int userType = 0;  // 1 prepaid, 2 contract, 0 without a WWAN device

    static constexpr int kTechWWAN = 4;
    static constexpr int kTechWiFi = 5;
    static constexpr int kTechWWANRoaming = 6;

    // The traffic as whole bytes (nearest, never negative).
    static std::int64_t wholeBytes(double bytes);

    QString stringValue() const;
    // The record back from its text form; nothing with fewer than fourteen lines.
    static std::optional<PNUsageEntry> fromString(const QString& text);
};

// Service codes of the report by the statistics service's id: no service 60,
// a service without id -1, "internet" 10, intranet 20, mail 30, favourites
// 40, SMS and MMS 50, any other 60.
int zorvIDOfServiceID(bool hasService, const std::optional<QString>& serviceId);
