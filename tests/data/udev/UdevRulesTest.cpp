#include <gtest/gtest.h>

#include "data/udev/UdevRules.h"

namespace {

plist::Dictionary products(std::initializer_list<const char*> ids) {
    plist::Dictionary d;
    for (const char* id : ids) d.emplace(id, plist::Dictionary{});
    return d;
}

}  // namespace

TEST(UdevRules, EveryListedModemIsTaggedByItsSysfsIdentifiers) {
    const plist::Dictionary table{
        {"4817", products({"0", "5382"})},  // 0x12d1: any product, and one named
        {"4617", products({"31236"})},      // 0x1209:0x7a04
        {"0", products({"0"})},             // any vendor: never a rule
        {"0x12", products({"1"})},          // not a decimal identifier
        {"70000", products({"1"})},         // beyond 16 bits
    };
    const std::string rules = udevrules::rulesForTable(table);
    EXPECT_NE(rules.find("SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"12d1\", GOTO=\"pultaro_modem\"\n"), std::string::npos);
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"12d1\", ATTRS{idProduct}==\"1506\", GOTO"), std::string::npos);
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"7a04\", GOTO"), std::string::npos);
    EXPECT_EQ(rules.find("\"0000\""), std::string::npos);
    EXPECT_EQ(rules.find("0x12"), std::string::npos);
    EXPECT_EQ(rules.find("11170"), std::string::npos);
    EXPECT_NE(rules.find("LABEL=\"pultaro_modem\"\nENV{ID_MM_DEVICE_IGNORE}=\"1\"\nSUBSYSTEM==\"tty\", TAG+=\"uaccess\"\n"),
              std::string::npos);
    // Every GOTO has its label.
    EXPECT_NE(rules.find("LABEL=\"pultaro_modems_end\"\n"), std::string::npos);
}

TEST(UdevRules, TheBuiltRulesFileCoversTheShippedTable) {
    plist::ReadResult table = plist::readXmlFile(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist");
    ASSERT_TRUE(table);
    const std::string rules = udevrules::rulesForTable(*table.value->asDictionary());
    for (const char* product : {"7a00", "7a01", "7a02", "7a03", "7a04", "7a05", "7a06"})
        EXPECT_NE(rules.find(std::string("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"") + product),
                  std::string::npos)
            << product;
}
