// Strings tables are files that translators edit: any bytes must parse
// without fault and within the problem bound.
#include <cstdint>
#include <cstdlib>

#include "PultaroApp/foundation/strings/StringsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pn::StringsTable table =
        pn::StringsTable::parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (table.problems().size() > pn::StringsTable::kMaximumProblems) abort();
    return 0;
}
