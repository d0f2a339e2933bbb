// Radio access technologies as the network serves them, and the user's preference among them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

enum class Tech { Gsm, Gprs, Edge, Umts, Hsdpa, Hsupa, Hspa, HspaPlus, DcHspaPlus, Lte };

// The three radio layers: GSM (2G), UMTS (3G) and LTE (4G).
enum class Rat { Gsm, Umts, Lte };

enum class RatPreference { Auto, GsmOnly, UmtsOnly, LteOnly, GsmFirst, UmtsFirst, LteFirst };

Rat ratOf(Tech tech);
// Names as the script uses them: GSM GPRS EDGE UMTS HSDPA HSUPA HSPA HSPA+ DC-HSPA+ LTE.
std::string_view techName(Tech tech);
std::optional<Tech> techFromName(std::string_view name);
std::optional<Rat> ratFromName(std::string_view name);

// Access technology of +COPS and +CREG: the layer only (0, 2, 7) in the basic style that most
// modems use, or the refined value (0, 3, 2, 4, 5, 6, 7) in the detailed style.
int accessTechnology(Tech tech, bool detailed);
// The layer of an access technology value; none for values outside 0 to 7.
std::optional<Rat> ratOfAccessTechnology(long act);

}  // namespace modemsim
