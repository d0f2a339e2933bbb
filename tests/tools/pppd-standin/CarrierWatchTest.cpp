// The stand-in's watch of the data line for the modem's loss of the carrier.

#include <gtest/gtest.h>

#include <vector>

#include "CarrierWatch.h"

namespace {

TEST(CarrierWatch, FindsTheModemsNoCarrierHoweverTheReadsCutIt) {
    struct Case {
        const char* name;
        std::vector<std::string_view> reads;
        bool lost;  // after the last read
    };
    const Case cases[] = {
        {"in one read", {"\r\nNO CARRIER\r\n"}, true},
        {"cut in two", {"\r\nNO CA", "RRIER\r\n"}, true},
        {"a byte at a time", {"N", "O", " ", "C", "A", "R", "R", "I", "E", "R"}, true},
        {"after other bytes", {"~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~", "NO CARRIER\r\n"}, true},
        {"other lines", {"\r\nCONNECT 460800\r\n", "NO DIALTONE\r\n", "CARRIER"}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        pppd_standin::CarrierWatch watch;
        bool lost = false;
        for (std::string_view read : c.reads) lost = watch.lost(read);
        EXPECT_EQ(lost, c.lost) << c.name;
    }
}

}  // namespace
