// Any bytes as the pending report "zorvstats.xml": its records, the report
// rewritten with them carried over, and the records sent taken out again. A
// record read before a rewrite must still be found after it, or a report
// sent while another record was written would be sent twice.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/expenses/UsageReport.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The statistics read the file as UTF-8.
    const QString report = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList records = usageReportRecords(report);
    require(usageReportWithout(report, records).isEmpty());

    const QString rewritten = buildUsageReport({}, report, std::nullopt, QString(), {});
    require(usageReportRecords(rewritten).size() <= records.size());
    require(usageReportWithout(rewritten, records).isEmpty());
    return 0;
}
