#pragma once
// The user defaults the sections read and write; the accounting and the
// dock read the same keys.

namespace pn::sections {

inline constexpr const char* kPayAndGoKey = "billing_is_pay_and_go";
inline constexpr const char* kBillingDayKey = "billing_day";
inline constexpr const char* kBillingDayUKKey = "billing_dayUK";
inline constexpr const char* kFirstTimeKey = "notisFirstTimeExecute";
// Kept by the accounting: the SIM last registered and whether it was prepaid.
inline constexpr const char* kRememberedImsiKey = "ultimaIMSIRegistrado";
inline constexpr const char* kRememberedPrepaidKey = "ultimaIMSIRegistradoisPrePay";
inline constexpr const char* kPhoneNumberKey = "billing_mobile_number";
inline constexpr const char* kBroadbandNumberKey = "billing_mobile_broadband_number";
// "YES" once the my-details tab was brought to the front; the dock reads it.
inline constexpr const char* kDetailsBroughtToFrontKey = "DeboPonerFrenteUserDetails";

}  // namespace pn::sections
