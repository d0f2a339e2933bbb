#pragma once
// The modem's technology selection modes and the device menu's items for
// them: 0 automatic, 1 UMTS only, 2 UMTS preferred, 3 GPRS only, 4 GPRS
// preferred, 5 LTE only, 6 LTE preferred.

#include <QString>
#include <optional>

namespace pn {

inline constexpr int kTechnologyModeAutomatic = 0;
inline constexpr int kTechnologyModeLteOnly = 5;
inline constexpr int kTechnologyModeLtePreferred = 6;
inline constexpr int kTechnologyModeCount = 7;

// Device menu tags.
inline constexpr int kTagPinManagement = 0;
inline constexpr int kTagChangePin = 1;
inline constexpr int kTagTechnologyMenu = 99;
inline constexpr int kTagCarrierAutomatic = 7;
inline constexpr int kTagCarrierManual = 8;
inline constexpr int kTagTurnOn = 9;
inline constexpr int kTagTurnOff = 10;

int tagForTechnologyMode(int mode);
// Tags 2-6 give modes 0-4, 70 and 71 modes 5 and 6.
std::optional<int> technologyModeForTag(int tag);
// The regional default technology's mode: "wcdma" 1, "wcdma_first" 2,
// "gsm" 3, "gsm_first" 4, anything else automatic.
int technologyModeForRegionalName(const QString& name);
// The preferences window's index: 0 and 2 automatic, 3-6 modes 1-4, else none.
std::optional<int> technologyModeForPreferencesIndex(int index);
// The item's title key; the LTE items have their own wording in the German zones.
QString technologyModeTitleKey(int mode, bool isDE);

}  // namespace pn
