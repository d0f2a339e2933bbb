/*
 * Reads four one-number files from an interface's statistics folder and returns them as a single
 * value. The name is checked before it becomes part of a path, and each file is opened, read and
 * parsed by itself. A failure in one of them gives up the whole result.
 */
#include "platform/dynamicstore/InterfaceCounters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace platform {

namespace {

// A counter file holds a decimal number and a line feed.
std::optional<std::uint64_t> readCounter(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[32];
    ssize_t size;
    do {
        size = ::read(fd, text, sizeof text);
    } while (size < 0 && errno == EINTR);
    ::close(fd);
    // The largest 64-bit value takes 20 digits, 21 bytes with its line feed, so a full 32-byte
    // buffer cannot be a plain counter.
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof text) return std::nullopt;
    std::size_t end = static_cast<std::size_t>(size);
    if (text[end - 1] == '\n') --end;
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text, text + end, value);
    // The whole text must be digits: "12a" stops at the 'a' and is refused, and a number beyond 64
    // bits sets the error.
    if (error != std::errc() || stop != text + end || end == 0) return std::nullopt;
    return value;
}

}  // namespace

bool isInterfaceName(std::string_view name) {
    if (name.empty() || name.size() > 15 || name == "." || name == "..") return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte <= ' ' || byte == 0x7f) return false;
    }
    return true;
}

std::optional<InterfaceCounters> readInterfaceCounters(std::string_view interfaceName,
                                                       const std::string& classRoot) {
    if (!isInterfaceName(interfaceName)) return std::nullopt;
    const std::string folder = classRoot + '/' + std::string(interfaceName) + "/statistics/";
    const auto receivedBytes = readCounter(folder + "rx_bytes");
    const auto sentBytes = readCounter(folder + "tx_bytes");
    const auto receivedPackets = readCounter(folder + "rx_packets");
    const auto sentPackets = readCounter(folder + "tx_packets");
    // The files are read one after another, so the four numbers need not belong to the same
    // instant.
    if (!receivedBytes || !sentBytes || !receivedPackets || !sentPackets) return std::nullopt;
    return InterfaceCounters{*receivedBytes, *sentBytes, *receivedPackets, *sentPackets};
}

}  // namespace platform
