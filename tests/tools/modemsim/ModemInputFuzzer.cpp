// Feeds arbitrary terminal bytes to the whole modem of every family, piece by piece on its three
// ports, with time moving on between pieces.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/modemsim/Family.h"
#include "tools/modemsim/Modem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<std::string_view> names = modemsim::familyNames();
    const modemsim::Family* family = modemsim::findFamily(names[data[0] % names.size()]);
    modemsim::Modem modem(*family, 3, 1);
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    modemsim::Modem::Millis now = 0;
    // Pieces of up to 64 bytes; the first byte of each picks its port and the jump in time after it.
    while (!input.empty()) {
        std::string_view piece = input.substr(0, 64);
        input.remove_prefix(piece.size());
        modem.receive(static_cast<unsigned char>(piece.front()) % modem.portCount(), piece, now);
        now += static_cast<unsigned char>(piece.front()) * 10;
        modem.advance(now);
    }
    for (size_t port = 0; port < modem.portCount(); ++port) modem.lineDropped(port, now);
    return 0;
}
