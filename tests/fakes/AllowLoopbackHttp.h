#pragma once
// The developer setting (a stand-in for the user default) that lets the bounded fetch use plain http to a
// loopback address, on while this object lives: for suites whose loopback
// server stands for an https one on its plain port.

#include "PultaroApp/foundation/network/FetchRules.h"

namespace pn::testing {

struct AllowLoopbackHttp {
    AllowLoopbackHttp() { pn::net::setLoopbackHttpAllowed(true); }
    ~AllowLoopbackHttp() { pn::net::setLoopbackHttpAllowed(false); }
    AllowLoopbackHttp(const AllowLoopbackHttp&) = delete;
    AllowLoopbackHttp& operator=(const AllowLoopbackHttp&) = delete;
};

}  // namespace pn::testing
