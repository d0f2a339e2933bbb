// Any bytes as a record of the usage log "stats.dat": a record read once
// writes a text that reads back to the same record.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/expenses/PNUsageEntry.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<PNUsageEntry> entry = PNUsageEntry::fromString(text);
    if (!entry) return 0;
    const QString written = entry->stringValue();
    require(written.count(QLatin1Char('\n')) == 14 && written.endsWith(QLatin1Char('\n')));
    const std::optional<PNUsageEntry> again = PNUsageEntry::fromString(written);
    require(again && again->stringValue() == written);
    return 0;
}
