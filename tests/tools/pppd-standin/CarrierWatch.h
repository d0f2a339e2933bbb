#pragma once
// What the modem says on the data line once the link is up. The stand-in
// speaks no PPP, so the modem's "NO CARRIER" (its data call dropped, which a
// real modem signals by dropping its carrier line) ends the link, as pppd
// ends it when the modem hangs up. Bytes arrive in pieces: the end of the
// last piece is kept, so a text split between two reads is still found.

#include <string>
#include <string_view>

namespace pppd_standin {

class CarrierWatch {
  public:
    // True once the bytes read so far hold "NO CARRIER".
    bool lost(std::string_view bytes);

  private:
    std::string tail_;
};

}  // namespace pppd_standin
