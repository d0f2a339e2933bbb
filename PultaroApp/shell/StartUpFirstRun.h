#pragma once
// The start-up options' first-run values as the zone gives them. The launch
// writes them once the regional document is read, before a modem can
// register, drop or connect: the connect at launch, the reconnection and the
// news fetch read them from the first start on, and most users never open the
// preferences window whose General pane writes the same values.

#include "PultaroApp/preferences/general/GeneralPaneFirstRun.h"

class KVRegionalMananager;

namespace platform {
class Defaults;
}

// The regional manager's answers: its news default and the policies
// "connect-startup" and "reconnect".
pn::general::FirstRunValues zoneFirstRunValues(const KVRegionalMananager& regional);

// What the General pane's set-up writes, with the zone's values.
void writeStartUpFirstRunValues(platform::Defaults& defaults, const KVRegionalMananager& regional);
