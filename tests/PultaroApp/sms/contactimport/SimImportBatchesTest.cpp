// The batches a phonebook's index range is read in.
#include <gtest/gtest.h>

#include "PultaroApp/sms/contactimport/SimImportBatches.h"

namespace pn::sms {
namespace {

TEST(SimImportBatches, ReadsTheRangeIn51IndexesWithTheProgressBeforeEach) {
    struct Case {
        int first;
        int last;
        std::vector<SimImportBatch> batches;
    };
    const Case cases[] = {
        {1, 250, {{1, 51, 0}, {52, 102, 20}, {103, 153, 41}, {154, 204, 61}, {205, 250, 82}}},
        {1, 52, {{1, 51, 1}, {52, 52, 100}}},
        {1, 51, {{1, 51, 1}}},
        {1, 1, {{1, 1, 100}}},
        {0, 60, {{1, 51, 1}, {52, 60, 86}}},  // indexes start at 1
        {100, 120, {{100, 120, 83}}},
        // No index to read: an empty phonebook, never a division by zero.
        {1, 0, {}},
        {0, 0, {}},
        {5, 4, {}},
        {1, -3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(simImportBatches(c.first, c.last), c.batches) << c.first << "-" << c.last;
}

TEST(SimImportBatches, ALargestPhonebookStaysWhole) {
    const auto batches = simImportBatches(1, 65535);
    ASSERT_EQ(batches.size(), 1285u);
    EXPECT_EQ(batches.back().last, 65535);
    for (std::size_t i = 1; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i].first, batches[i - 1].last + 1);
        EXPECT_GE(batches[i].progressPercent, batches[i - 1].progressPercent);
    }
    EXPECT_LE(batches.back().progressPercent, 100);
}

}  // namespace
}  // namespace pn::sms
