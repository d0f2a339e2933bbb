#pragma once
// The pending statistics report "zorvstats.xml" (root "zorv-stats"): the
// context of the installation, then the connection records, then the SMS
// records. Each rewrite carries every record of the report before it over,
// so nothing waiting to be sent is lost; a report that was sent loses exactly
// the records that went out.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "PultaroApp/expenses/PNUsageEntry.h"
#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

// The report is read back through the bounded reader: a few levels of short
// texts, however many records wait to be sent. One refused is taken as none.
inline constexpr pn::xml::XmlLimits kUsageReportLimits{16 * 1024 * 1024, 16, 1 << 21, 64 * 1024};

struct UsageReportContext {
    QString userID;
    int userType = 0;
    QString country;  // the regional subzone, upper case
    int osID = 0;
};

struct UsageSmsRecord {
    QString serviceID;  // "100" sent, "90" received
    QString timeStamp;  // milliseconds since 1970
};

// The report text: context; the connection records of `previous`; `record`
// as a new connection record (with `device` as its device); the SMS records
// of `previous`; then `sms`, each with `smsDevice`.
QString buildUsageReport(const UsageReportContext& context, const QString& previous,
                         const std::optional<PNUsageEntry>& record, const QString& smsDevice,
                         const std::vector<UsageSmsRecord>& sms);

// The "record" elements of a report, each in one canonical text form.
QStringList usageReportRecords(const QString& report);

// The report less the given records (each taken out once, by its canonical
// form); the empty text when no record is left.
QString usageReportWithout(const QString& report, const QStringList& sent);
