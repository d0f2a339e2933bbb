#pragma once
// SQLite store files damaged the ways a crash, a failing disk or a stray copy
// leaves them, for the tests of setting a damaged store aside.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "support/FileContents.h"

namespace testing_support {

enum class StoreDamage {
    RandomBytes,      // the file holds no store at all
    TruncatedHeader,  // the file ends inside the store's header
    GarbageLog,       // a valid store whose -wal file puts garbage in its first page
};

inline std::string randomBytes(std::size_t size, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// A write-ahead log framed and checksummed as SQLite writes one, whose one
// committed frame replaces the store's first page with random bytes: unlike
// a log of mere random bytes (which SQLite ignores), one that it reads.
inline std::string logWithGarbageFirstPage(std::uint32_t pageSize) {
    constexpr std::uint32_t kMagic = 0x377f0682;  // checksums of little-endian words
    constexpr std::uint32_t kFormat = 3007000;
    constexpr std::uint32_t kSalt1 = 0x01234567, kSalt2 = 0x89abcdef;
    auto put = [](std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    };
    std::uint32_t s0 = 0, s1 = 0;
    auto sum = [&](std::string_view data) {
        auto word = [&](std::size_t at) {
            return std::uint32_t(std::uint8_t(data[at])) | std::uint32_t(std::uint8_t(data[at + 1])) << 8 |
                   std::uint32_t(std::uint8_t(data[at + 2])) << 16 | std::uint32_t(std::uint8_t(data[at + 3])) << 24;
        };
        for (std::size_t at = 0; at + 8 <= data.size(); at += 8) {
            s0 += word(at) + s1;
            s1 += word(at + 4) + s0;
        }
    };
    std::string log;
    for (std::uint32_t field : {kMagic, kFormat, pageSize, 0u, kSalt1, kSalt2}) put(log, field);
    sum(log);
    put(log, s0);
    put(log, s1);
    const std::string page = randomBytes(pageSize);
    std::string frame;
    for (std::uint32_t field : {1u, 1u, kSalt1, kSalt2}) put(frame, field);  // page 1, a commit of 1 page
    sum(std::string_view(frame).substr(0, 8));
    sum(page);
    put(frame, s0);
    put(frame, s1);
    return log + frame + page;
}

// Damages the store at `path`, which holds a valid store no one has open
// (except for RandomBytes, which needs none).
inline void damageStore(const std::string& path, StoreDamage damage) {
    const std::string store = readFile(path);
    switch (damage) {
        case StoreDamage::RandomBytes:
            writeFile(path, randomBytes(4096));
            return;
        case StoreDamage::TruncatedHeader:
            writeFile(path, store.substr(0, 50));
            return;
        case StoreDamage::GarbageLog: {
            // The page size is the header's big-endian 16-bit value at offset 16 (1 for 65536).
            const std::uint32_t size = std::uint32_t(std::uint8_t(store.at(16))) << 8 | std::uint8_t(store.at(17));
            writeFile(path + "-wal", logWithGarbageFirstPage(size == 1 ? 65536 : size));
            return;
        }
    }
}

}  // namespace testing_support
