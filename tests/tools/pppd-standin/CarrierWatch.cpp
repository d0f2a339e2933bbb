#include "CarrierWatch.h"

namespace pppd_standin {

namespace {

constexpr std::string_view kNoCarrier = "NO CARRIER";

}  // namespace

bool CarrierWatch::lost(std::string_view bytes) {
    tail_.append(bytes);
    if (tail_.find(kNoCarrier) != std::string::npos) return true;
    // Only what could begin the text is kept.
    if (tail_.size() >= kNoCarrier.size()) tail_.erase(0, tail_.size() - (kNoCarrier.size() - 1));
    return false;
}

}  // namespace pppd_standin
