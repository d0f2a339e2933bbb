/*
 * Builds small modem tables as property lists, turns them into udev rules with rulesForTable and
 * looks for expected or forbidden pieces of the text. A table maps a vendor to its products, and a
 * product may list ports; identifiers are decimal strings there and four hex digits in the rules.
 * Rows with a product number match on vendor and product, while rows with product "0" match on
 * vendor and serial interface. The last test runs the same conversion on the device table in the
 * source tree.
 */
#include <gtest/gtest.h>

#include "data/udev/UdevRules.h"

namespace {

// Each product gets an empty dictionary, so these rows carry identifiers but no ports.
plist::Dictionary products(std::initializer_list<const char*> ids) {
    plist::Dictionary d;
    for (const char* id : ids) d.emplace(id, plist::Dictionary{});
    return d;
}

// A null interface number leaves the key out altogether, as for a port that is not tied to an
// interface. The key "matchs" is spelled as the table spells it.
plist::Value port(const char* ioClass, const char* interfaceNumber) {
    plist::Dictionary matchs{{"IOClass", plist::Value(ioClass)}};
    if (interfaceNumber) matchs.emplace("bInterfaceNumber", plist::Value(interfaceNumber));
    return plist::Value(plist::Dictionary{{"matchs", plist::Value(std::move(matchs))}});
}

}  // namespace

TEST(UdevRules, EveryListedModemIsTaggedByItsSysfsIdentifiers) {
    const plist::Dictionary table{
        {"4817", products({"5382"})},       // 0x12d1:0x1506
        {"4617", products({"31236"})},      // 0x1209:0x7a04
        {"0", products({"0"})},             // any vendor: never a rule
        {"0x12", products({"1"})},          // not a decimal identifier
        {"70000", products({"1"})},         // beyond 16 bits
    };
    const std::string rules = udevrules::rulesForTable(table);
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"12d1\", ATTRS{idProduct}==\"1506\", GOTO"), std::string::npos);
    EXPECT_NE(rules.find("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"7a04\", GOTO"), std::string::npos);
    // Vendor 0 would be written as "0000", so its absence shows that the row was dropped.
    EXPECT_EQ(rules.find("\"0000\""), std::string::npos);
    EXPECT_EQ(rules.find("0x12"), std::string::npos);
    // 70000 is 0x11170, which is what an unchecked conversion would have written for the vendor.
    EXPECT_EQ(rules.find("11170"), std::string::npos);
    EXPECT_NE(rules.find("LABEL=\"pultaro_modem\"\nENV{ID_MM_DEVICE_IGNORE}=\"1\"\nSUBSYSTEM==\"tty\", TAG+=\"uaccess\"\n"),
              std::string::npos);
    // Every GOTO has its label.
    EXPECT_NE(rules.find("LABEL=\"pultaro_modems_end\"\n"), std::string::npos);
}

// A row for every product of a vendor takes only the serial ports on its
// modem's interfaces, not the vendor's phones: never a rule on the vendor alone.
TEST(UdevRules, AVendorWideRowTakesOnlyItsModemsSerialInterfaces) {
    // Only two rules should come of these five ports: interface 0 as "00" and 2 as "02". The
    // repeated 2 adds no second rule, the Ethernet port is not serial, and 300 does not fit in a
    // byte.
    plist::Array ports{port("IOSerialBSDClient", "0"), port("IOSerialBSDClient", "2"),
                       port("IOSerialBSDClient", "2"), port("IOEthernetInterface", nullptr),
                       port("IOSerialBSDClient", "300")};
    const plist::Dictionary table{
        {"4817", plist::Dictionary{{"0", plist::Dictionary{{"ports", plist::Value(std::move(ports))}}}}},
        {"6610", products({"0"})},  // no ports: nothing to take
    };
    const std::string rules = udevrules::rulesForTable(table);
    // One unbroken string, so it also proves that nothing stands between the rule for "02" and the
    // closing GOTO, where a duplicate or the 300 would have shown.
    const std::string wanted =
        "SUBSYSTEM==\"tty\", ENV{ID_VENDOR_ID}==\"12d1\", ENV{ID_USB_INTERFACE_NUM}==\"00\", GOTO=\"pultaro_modem\"\n"
        "SUBSYSTEM==\"tty\", ENV{ID_VENDOR_ID}==\"12d1\", ENV{ID_USB_INTERFACE_NUM}==\"02\", GOTO=\"pultaro_modem\"\n"
        "GOTO=\"pultaro_modems_end\"\n";
    EXPECT_NE(rules.find(wanted), std::string::npos) << rules;
    // 6610 is 0x19d2. With no ports to narrow it, a rule for that row would match on the vendor
    // alone.
    EXPECT_EQ(rules.find("19d2"), std::string::npos) << rules;
    // usb_id gives the ports those keys before the matches read them.
    EXPECT_LT(rules.find("IMPORT{builtin}=\"usb_id\""), rules.find("ID_VENDOR_ID"));
}

TEST(UdevRules, TheBuiltRulesFileCoversTheShippedTable) {
    plist::ReadResult table = plist::readXmlFile(PN_SOURCE_DIR "/operators/latam/WWANDevices.plist");
    // Stops here if the file can't be read, because the next line dereferences the value.
    ASSERT_TRUE(table);
    const std::string rules = udevrules::rulesForTable(*table.value->asDictionary());
    // These are products 31232 to 31238 in the table's decimal form.
    for (const char* product : {"7a00", "7a01", "7a02", "7a03", "7a04", "7a05", "7a06"})
        EXPECT_NE(rules.find(std::string("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"") + product),
                  std::string::npos)
            << product;
    // A match on the vendor followed directly by GOTO would take every device of that vendor; the
    // next check wants the narrower rule by interface instead.
    EXPECT_EQ(rules.find("ATTRS{idVendor}==\"12d1\", GOTO"), std::string::npos) << "the vendor's phones are not taken";
    EXPECT_NE(rules.find("ENV{ID_VENDOR_ID}==\"12d1\", ENV{ID_USB_INTERFACE_NUM}==\"00\""), std::string::npos);
}
