#pragma once
// How a SIM phonebook's index range is read: in batches of 51 indexes, each
// with the progress shown when it is read.

#include <vector>

namespace pn::sms {

inline constexpr int kSimImportBatchSize = 51;

struct SimImportBatch {
    int first = 0;
    int last = 0;
    int progressPercent = 0;  // whole percent of the range before this batch
    friend bool operator==(const SimImportBatch&, const SimImportBatch&) = default;
};

// The batches from `first` to `last`; none when the range holds no index
// (a last index of 0 or below the first: an empty phonebook). Indexes start
// at 1, whatever the modem says.
std::vector<SimImportBatch> simImportBatches(int first, int last);

}  // namespace pn::sms
