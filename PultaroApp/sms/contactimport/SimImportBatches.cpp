#include "PultaroApp/sms/contactimport/SimImportBatches.h"

#include <algorithm>

namespace pn::sms {

std::vector<SimImportBatch> simImportBatches(int first, int last) {
    std::vector<SimImportBatch> batches;
    first = std::max(first, 1);
    // `last` is at least 1 below, so the progress never divides by zero.
    if (last < first) return batches;
    for (int current = first; current <= last;) {
        const int end = std::min(current + kSimImportBatchSize - 1, last);
        const int percent = static_cast<int>(static_cast<long long>(current) * 100 / last);
        batches.push_back({current, end, percent});
        current = end + 1;
    }
    return batches;
}

}  // namespace pn::sms
