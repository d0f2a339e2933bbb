// The records' layouts, fixed byte for byte, as C++ and a C99 compiler see
// them; and the built library's exports, its C interface and nothing else.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "Sorvik/Internal.h"
#include "Sorvik/PppControllerClient.h"
#include "Sorvik/QmiLink.h"
#include "sorvik/sorvik.h"
#include "tools/layercheck/ElfSymbols.h"

// Pins the binary layout of the records and the names the built library exports. The static
// asserts stop the build when the C++ layout moves, and the first test asks a function compiled as
// C for the same numbers, one index at a time. The second test gathers names from the headers'
// text and from the library's symbols and compares the two sets in both directions.
extern "C" size_t sorvik_c_layout(int index);

namespace {

static_assert(sizeof(ConnectProfile) == 1068);
static_assert(offsetof(ConnectProfile, pppOptionText) == 256);
static_assert(offsetof(ConnectProfile, apn) == 512);
static_assert(offsetof(ConnectProfile, dialNumber) == 640);
static_assert(offsetof(ConnectProfile, userName) == 768);
static_assert(offsetof(ConnectProfile, password) == 896);
static_assert(offsetof(ConnectProfile, reserved) == 1024);
// The last field ends the record without padding: 1064 plus 4 bytes gives the 1068 asserted above.
static_assert(offsetof(ConnectProfile, authType) == 1064);
static_assert(sizeof(ConnectionBaseInfo) == 96);
static_assert(offsetof(ConnectionBaseInfo, ipAddress) == 24);
static_assert(sizeof(RxTxCount) == 24);
static_assert(offsetof(RxTxCount, bytesSent) == 0);
static_assert(offsetof(RxTxCount, bytesReceived) == 8);
static_assert(offsetof(RxTxCount, durationMs) == 16);
static_assert(sizeof(RxTxRate) == 16);
static_assert(offsetof(RxTxRate, receivedPerSecond) == 0);
static_assert(offsetof(RxTxRate, sentPerSecond) == 8);
static_assert(sizeof(ConnectionFunc) == 4 * sizeof(void*));
static_assert(sizeof(sorvik::PppMessageHeader) == 20);
static_assert(offsetof(sorvik::PppMessageHeader, link) == 12);
static_assert(sizeof(sorvik::QmiConnectRequest) == 800);
static_assert(offsetof(sorvik::QmiConnectRequest, apn) == 28);
static_assert(offsetof(sorvik::QmiConnectRequest, timeoutMs) == 796);
static_assert(sizeof(InterfaceStatistics) == 64);

TEST(SorvikAbi, AC99CompilerLaysTheRecordsOutAlike) {
    // Same order as the table in sorvik_c_layout, since the index is the only link between the
    // two. An index past that table answers 0, so a value added only here fails the comparison.
    const std::size_t expected[] = {
        1068, 256, 512, 640, 768, 896, 1024, 1064, 96, 24, 24, 8, 16, 16, 8, 4 * sizeof(void*),
    };
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) EXPECT_EQ(sorvik_c_layout(i), expected[i]) << i;
}

// Every name the library's headers declare with SORVIK_EXPORT.
std::set<std::string> declaredExports() {
    // Captures the identifier right before the first ( or [, so functions and arrays both match.
    // The match runs line by line, so the macro and the name must share a line.
    static const std::regex declaration(R"(^\s*SORVIK_EXPORT\s+[^;(\[]*?([A-Za-z_]\w*)\s*[(\[])");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PN_SOURCE_DIR "/Sorvik")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream header(entry.path());
        std::smatch match;
        for (std::string line; std::getline(header, line);)
            if (std::regex_search(line, match, declaration)) names.insert(match[1]);
    }
    return names;
}

TEST(SorvikAbi, TheLibraryExportsItsDeclaredCInterfaceOnly) {
    const auto exported = layercheck::exportedSymbols(SORVIK_LIBRARY);
    ASSERT_TRUE(exported) << SORVIK_LIBRARY;
    const std::set<std::string> declared = declaredExports();
    // Stops early if the scan missed a known name; otherwise the loops would blame the library for
    // a failed scan.
    ASSERT_TRUE(declared.contains("Con_Connect") && declared.contains("g_ConnectionFunc"));
    const std::set<std::string> names(exported->begin(), exported->end());
    for (const std::string& name : names) EXPECT_TRUE(declared.contains(name)) << "exported, not declared: " << name;
    for (const std::string& name : declared) EXPECT_TRUE(names.contains(name)) << "declared, not exported: " << name;
}

}  // namespace
