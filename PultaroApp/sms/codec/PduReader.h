#pragma once
// A cursor over a PDU's octets that never reads past their end: every read
// answers none once the octets run out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pn::sms {

class PduReader {
  public:
    explicit PduReader(std::span<const std::uint8_t> octets) : octets_(octets) {}

    std::size_t remaining() const { return octets_.size() - at_; }

    std::optional<std::uint8_t> octet() {
        if (remaining() < 1) return std::nullopt;
        return octets_[at_++];
    }

    std::optional<std::span<const std::uint8_t>> take(std::size_t count) {
        if (remaining() < count) return std::nullopt;
        const auto taken = octets_.subspan(at_, count);
        at_ += count;
        return taken;
    }

    std::span<const std::uint8_t> rest() const { return octets_.subspan(at_); }

  private:
    std::span<const std::uint8_t> octets_;
    std::size_t at_ = 0;
};

}  // namespace pn::sms
