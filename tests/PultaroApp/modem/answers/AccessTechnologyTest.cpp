// Decoding the AcT field of "+COPS" and "+CREG" into the application's
// technologies. The table holds the numbers themselves: they are stored and
// compared as numbers elsewhere, so they must not move.
#include <gtest/gtest.h>

#include "PultaroApp/modem/answers/AccessTechnology.h"

namespace {

struct TechnologyCase {
    int accessTechnology;
    int technology;
};

void PrintTo(const TechnologyCase& c, std::ostream* os) { *os << "AcT " << c.accessTechnology; }

class AccessTechnologyDecoding : public ::testing::TestWithParam<TechnologyCase> {};

TEST_P(AccessTechnologyDecoding, GivesTheApplicationsTechnology) {
    EXPECT_EQ(pn::decodeAccessTechnology(GetParam().accessTechnology), GetParam().technology);
}

INSTANTIATE_TEST_SUITE_P(Values, AccessTechnologyDecoding,
                         ::testing::Values(TechnologyCase{0, 0},   // GSM: GPRS
                                           TechnologyCase{1, 0},   // GSM compact: GPRS
                                           TechnologyCase{2, 10},  // UTRAN: UMTS
                                           TechnologyCase{3, 50},  // EGPRS: EDGE
                                           TechnologyCase{4, 20},  // HSDPA
                                           TechnologyCase{5, 30},  // HSUPA
                                           TechnologyCase{6, 40},  // HSDPA and HSUPA: HSPA
                                           TechnologyCase{7, 80},  // E-UTRAN: LTE
                                           // Values beyond the ones known here, and garbage.
                                           TechnologyCase{8, -1}, TechnologyCase{9, -1},
                                           TechnologyCase{-1, -1}, TechnologyCase{100, -1}));

}  // namespace
