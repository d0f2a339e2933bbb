// The switcher's command line, its device selection and the dry run's text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tessup/DryRunProvider.h"
#include "tessup/SwitchCommandLine.h"
#include "tessup/Tessup.h"

namespace {

using tessup::DeviceSelection;

// Tests the switcher from its arguments to the request it would send: parsing, matching a device,
// the permission to switch, the usage text and the dry run's output. A DeviceSelection holds a
// place (bus and address), ids (vendor and product) or both, and the same type passes through
// parsing, matching and describing. Most tests are tables of cases, with the failing row named in
// the message. The views made by this helper stay usable because they point to string literals.
std::vector<std::string_view> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

// Narrows to eight bits, so arguments must stay within 0 to 255; the largest bus used here is 255.
DeviceSelection byPlace(unsigned bus, unsigned address) {
    DeviceSelection s;
    s.bus = static_cast<std::uint8_t>(bus);
    s.address = static_cast<std::uint8_t>(address);
    return s;
}

// Given an earlier selection, it keeps the bus and address and adds the ids, which is how a
// selection by both is made.
DeviceSelection byIds(std::uint16_t vendor, std::uint16_t product, DeviceSelection s = {}) {
    s.vendorId = vendor;
    s.productId = product;
    return s;
}

TEST(SwitchCommandLine, AcceptsUdevsAndPeoplesSpellings) {
    struct Case {
        std::vector<std::string_view> arguments;
        DeviceSelection device;
        bool dryRun;
    };
    // Ids are hexadecimal with or without a prefix and in either letter case: "1209" is 0x1209.
    // Bus and address are decimal even when padded with zeros, so "012" is 12 and not octal 10.
    // The options may come in any of these orders.
    const Case cases[] = {
        {words({"--dry-run", "--vid", "0x1234", "--pid", "0x5678"}), byIds(0x1234, 0x5678), true},
        {words({"--vid", "1209", "--pid", "7A0f"}), byIds(0x1209, 0x7a0f), false},
        {words({"--vid", "0X1", "--pid", "ffff"}), byIds(0x0001, 0xffff), false},
        {words({"--bus", "001", "--address", "005"}), byPlace(1, 5), false},
        {words({"--address", "127", "--bus", "255"}), byPlace(255, 127), false},
        {words({"--bus", "003", "--address", "012", "--vid", "1209", "--pid", "7a0f", "--dry-run"}),
         byIds(0x1209, 0x7a0f, byPlace(3, 12)), true},
    };
    for (const Case& c : cases) {
        const auto parsed = tessup::parseSwitchArguments(c.arguments);
        // Stops before the options are dereferenced. Each row has at least two arguments, so index
        // 1 is there to name it.
        ASSERT_TRUE(parsed.options) << c.arguments[1] << ": " << parsed.error;
        EXPECT_EQ(parsed.options->device, c.device) << c.arguments[1];
        EXPECT_EQ(parsed.options->dryRun, c.dryRun) << c.arguments[1];
        EXPECT_FALSE(parsed.options->help);
    }
    // Help wins over a bad value before it: "zz" is no hexadecimal number, yet parsing succeeds.
    const auto help = tessup::parseSwitchArguments(words({"--vid", "zz", "--help"}));
    ASSERT_TRUE(help.options);
    EXPECT_TRUE(help.options->help);
}

TEST(SwitchCommandLine, RefusesWhatItCannotUseAndSaysWhy) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // An id is one to four hexadecimal digits after at most one prefix, so "12345" and "0x10000"
    // are refused, as are signs and spaces. A bus number or address has at most three digits:
    // "0001" fails although its value is 1, while "001" is accepted above. Half a pair is an error
    // too, as it would not identify a device.
    const Case cases[] = {
        {{}, "no device given"},
        {words({"--dry-run"}), "no device given"},
        {words({"--vid", "1234"}), "--vid and --pid go together"},
        {words({"--bus", "1"}), "--bus and --address go together"},
        {words({"--vid", "12345", "--pid", "1"}), "--vid \"12345\" is not a hexadecimal identifier"},
        {words({"--vid", "0x", "--pid", "1"}), "--vid \"0x\" is not"},
        {words({"--vid", "", "--pid", "1"}), "--vid \"\" is not"},
        {words({"--vid", "12g4", "--pid", "1"}), "--vid \"12g4\" is not"},
        {words({"--vid", "-1", "--pid", "1"}), "--vid \"-1\" is not"},
        {words({"--vid", "+12", "--pid", "1"}), "--vid \"+12\" is not"},
        {words({"--vid", "0x0x12", "--pid", "1"}), "--vid \"0x0x12\" is not"},
        {words({"--vid", "1", "--pid", "0x10000"}), "--pid \"0x10000\" is not"},
        {words({"--vid", "1", "--pid", " 12"}), "--pid \" 12\" is not"},
        {words({"--bus", "0", "--address", "1"}), "--bus \"0\" is not a bus number from 1 to 255"},
        {words({"--bus", "256", "--address", "1"}), "--bus \"256\" is not"},
        {words({"--bus", "0001", "--address", "1"}), "--bus \"0001\" is not"},
        {words({"--bus", "0x1", "--address", "1"}), "--bus \"0x1\" is not"},
        {words({"--bus", "1", "--address", "0"}), "--address \"0\" is not a device address from 1 to 127"},
        {words({"--bus", "1", "--address", "128"}), "--address \"128\" is not"},
        {words({"--bus", "1", "--address", "-5"}), "--address \"-5\" is not"},
        {words({"--vid", "1", "--pid", "2", "--vid", "1"}), "--vid is given twice"},
        {words({"--vid", "1", "--pid"}), "--pid needs a value"},
        {words({"--vid=1", "--pid=2"}), "unknown argument \"--vid=1\""},
        {words({"--vid", "1", "--pid", "2", "extra"}), "unknown argument \"extra\""},
    };
    for (const Case& c : cases) {
        const auto parsed = tessup::parseSwitchArguments(c.arguments);
        EXPECT_FALSE(parsed.options) << c.error;
        // Looks for part of the message, so a row may give just its beginning.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error << " / " << c.error;
    }
}

TEST(SwitchCommandLine, SelectsByPlaceByIdsOrByBoth) {
    const DeviceSelection place = byPlace(1, 5);
    const DeviceSelection ids = byIds(0x1209, 0x7a0f);
    const DeviceSelection both = byIds(0x1209, 0x7a0f, place);
    // A place alone ignores the ids, so any device at bus 1 address 5 matches; ids alone ignore
    // the place in the same way. With both given, both must fit.
    EXPECT_TRUE(tessup::selects(place, 1, 5, 0xdead, 0xbeef));
    EXPECT_FALSE(tessup::selects(place, 1, 6, 0x1209, 0x7a0f));
    EXPECT_FALSE(tessup::selects(place, 2, 5, 0x1209, 0x7a0f));
    EXPECT_TRUE(tessup::selects(ids, 4, 9, 0x1209, 0x7a0f));
    EXPECT_FALSE(tessup::selects(ids, 1, 5, 0x1209, 0x7a00));
    EXPECT_FALSE(tessup::selects(ids, 1, 5, 0x1208, 0x7a0f));
    EXPECT_TRUE(tessup::selects(both, 1, 5, 0x1209, 0x7a0f));
    // Another device that came at the address since udev saw the modem is left alone.
    EXPECT_FALSE(tessup::selects(both, 1, 5, 0x046d, 0xc52b));
    // An empty selection matches nothing, so a missing choice can never mean every device.
    EXPECT_FALSE(tessup::selects(DeviceSelection{}, 1, 5, 0x1209, 0x7a0f));

    EXPECT_EQ(tessup::describeSelection(ids), "1209:7a0f");
    EXPECT_EQ(tessup::describeSelection(place), "bus 1 address 5");
    EXPECT_EQ(tessup::describeSelection(both), "1209:7a0f at bus 1 address 5");
}

// A device found by its place is switched only when the switcher lists it
// (its udev rule's devices); ids on the command line take any device.
TEST(SwitchCommandLine, AnUnlistedDeviceNeedsItsIdsGiven) {
    struct Row {
        const char* what;
        DeviceSelection selection;
        std::uint16_t vendor;
        std::uint16_t product;
        bool switched;
    };
    // 1209:7a0f is a listed pair. 1209:7a00 shares its vendor but is refused, so the whole pair
    // counts. The phone's ids are unlisted, and naming them in the selection is what permits the
    // switch, with or without a place.
    const Row rows[] = {
        {"the rule's modem by its place", byPlace(1, 5), 0x1209, 0x7a0f, true},
        {"a phone of another vendor by its place", byPlace(1, 5), 0x04e8, 0x6860, false},
        {"a simulated modem already in its modem mode", byPlace(1, 5), 0x1209, 0x7a00, false},
        {"an unlisted device by its ids", byIds(0x04e8, 0x6860), 0x04e8, 0x6860, true},
        {"an unlisted device by its place and ids", byIds(0x04e8, 0x6860, byPlace(1, 5)), 0x04e8, 0x6860, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(tessup::maySwitch(row.selection, row.vendor, row.product), row.switched) << row.what;
}

// The options, --help among them, form one block under the description;
// the notes on selection and exit status follow it.
TEST(SwitchCommandLine, TheUsageListsEveryOptionBeforeTheNotes) {
    std::vector<std::string> lines;
    const std::string usage = tessup::kSwitchUsage;
    // Takes one line per round and ends when start reaches the text's length, just after the last
    // line end.
    for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
        end = usage.find('\n', start);
        // Without this stop, a text lacking its last line end would loop for good: npos + 1 wraps
        // to 0 and start would go back to the beginning.
        ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
        lines.push_back(usage.substr(start, end - start));
    }
    // Two lines come before the options, so the searches from index 2 need at least one more line.
    ASSERT_GE(lines.size(), 3u);
    // Option lines begin with two spaces; the first line from index 2 on that does not begins the
    // notes.
    std::size_t firstNote = 2;
    while (firstNote < lines.size() && lines[firstNote].starts_with("  ")) ++firstNote;
    for (const char* option : {"--bus", "--address", "--vid", "--pid", "--dry-run", "--help"}) {
        // Searches the block from index 2 up to the first note, so an option named only in the
        // notes does not count.
        const auto it =
            std::find_if(lines.begin() + 2, lines.begin() + firstNote,
                         [&](const std::string& line) { return line.find(option) != std::string::npos; });
        EXPECT_NE(it, lines.begin() + firstNote) << option << " in the options block of\n" << usage;
    }
    // Makes sure there is a line at this index before it is read below.
    ASSERT_LT(firstNote, lines.size()) << "notes after the options";
    // rfind with position 0 can match at the start alone, so this is a test for a prefix.
    EXPECT_EQ(lines[firstNote].rfind("A device found by its place", 0), 0u) << usage;
    for (std::size_t i = firstNote; i < lines.size(); ++i)
        EXPECT_FALSE(lines[i].starts_with("  ")) << "an option after the notes: " << lines[i];
}

TEST(DryRun, TheDriverWritesOutItsRequestInsteadOfSendingIt) {
    tessup::DryRunProvider provider;
    Tessup driver;
    std::int32_t score = 0;
    // probe returns the driver itself when it accepts the provider; start follows only after that.
    ASSERT_EQ(driver.probe(provider, score), &driver);
    ASSERT_TRUE(driver.start(provider));
    // The eight bytes are type 40, request 01, then value, index and length at two bytes each, low
    // byte first: index 3 is written 03 00. A length of 0 gives "no data".
    EXPECT_EQ(provider.output(),
              "setup packet 40 01 00 00 03 00 00 00\n"
              "bmRequestType 0x40 bRequest 1 wValue 0 wIndex 3 wLength 0, no data, time-out 500 ms\n");
}

TEST(DryRun, TheWireBytesAreLittleEndian) {
    // Every two-byte field has two different bytes, so a swap would show: 0x1234 is written 34 12
    // and 0xabcd is cd ab. The second line gives the same numbers in decimal, 4660 and 43981, and
    // length 0x0102 is 258. Of the two time-outs, 1 and 2000 ms, the text shows the second.
    const tessup::UsbSetupPacket packet{0xc0, 0x33, 0x1234, 0xabcd, 0x0102};
    EXPECT_EQ(
        tessup::describeRequest(packet, {std::chrono::milliseconds(1), std::chrono::milliseconds(2000)}),
        "setup packet c0 33 34 12 cd ab 02 01\n"
        "bmRequestType 0xc0 bRequest 51 wValue 4660 wIndex 43981 wLength 258, with data, time-out 2000 ms\n");
}

}  // namespace
