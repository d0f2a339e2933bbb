// The radio network as the modem sees it: operators, the serving layers, signal, and the
// user's selections (functionality, operator selection, technology preference, service domain).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/modemsim/Technology.h"

namespace modemsim {

struct Operator {
    std::string numeric;
    std::string longName;
    std::string shortName;
    bool forbidden = false;
    std::vector<Rat> rats;  // layers the operator offers
};

// Registration states of +CREG and +CGREG.
namespace reg {
constexpr int kNotRegistered = 0;
constexpr int kHome = 1;
constexpr int kSearching = 2;
constexpr int kDenied = 3;
constexpr int kRoaming = 5;
// Registered, at home or roaming: the network gives service.
constexpr bool inService(int stat) { return stat == kHome || stat == kRoaming; }
}  // namespace reg

enum class RegistrationOverride { Auto, Home, Roaming, Searching, Denied };
enum class ServiceDomain { CsOnly, PsOnly, Both };

class Network {
  public:
    using Millis = std::int64_t;

    Network();

    // Configuration of the simulated network.
    void putOperator(Operator op);
    const std::vector<Operator>& operators() const { return operators_; }
    const Operator* findOperator(const std::string& numeric) const;
    // Looks an operator up by name in the +COPS format (0 long, 1 short, 2 numeric).
    const Operator* findOperator(int nameFormat, const std::string& name) const;
    void setHomeNetwork(std::string numeric) { home_ = std::move(numeric); }
    const std::string& homeNetwork() const { return home_; }
    bool setAutomaticOperator(const std::string& numeric);
    void setLayer(Rat rat, std::optional<Tech> tech);
    std::optional<Tech> layer(Rat rat) const;
    void setSignal(int rssi, int ber) {
        rssi_ = rssi;
        ber_ = ber;
    }
    int rssi() const { return rssi_; }
    int ber() const { return ber_; }
    void setOverride(RegistrationOverride value) { override_ = value; }
    void setDetailedAccessTechnology(bool detailed) { detailedAct_ = detailed; }
    bool detailedAccessTechnology() const { return detailedAct_; }
    // On LTE, the registration shows in +CEREG alone: +CREG and +CGREG report 0.
    void setLteReportedOnlyInEps(bool only) { lteOnlyInEps_ = only; }
    bool lteReportedOnlyInEps() const { return lteOnlyInEps_; }
    void setSearchingUntil(Millis when) { searchingUntil_ = when; }
    Millis searchingUntil() const { return searchingUntil_; }

    // The user's selections, reset by powerOn except the technology preference and domain,
    // which modems keep in non-volatile memory.
    int functionality = 1;  // +CFUN
    int selectionMode = 0;  // +COPS: 0 automatic, 1 manual, 2 deregistered
    int format = 0;         // +COPS: 0 long, 1 short, 2 numeric
    std::string manualOperator;
    std::optional<Rat> manualRat;
    RatPreference preference = RatPreference::Auto;
    ServiceDomain domain = ServiceDomain::Both;
    // How long the modem searches before it registers after the radio, SIM or selection changed.
    int registerDelayMillis = 0;

    void powerOn();

    // The operator the modem camps on: the manual choice, or the automatic one.
    const Operator* servingOperator() const;
    // The technology in use given the preference and the layers of the serving operator.
    std::optional<Tech> currentTech() const;
    // +CREG (circuit) or +CGREG (packet) state.
    int registration(bool simReady, bool packet, Millis now) const;

  private:
    std::vector<Operator> operators_;
    std::string home_ = "99901";
    std::string automatic_ = "99901";
    std::optional<Tech> gsm_ = Tech::Edge;
    std::optional<Tech> umts_ = Tech::Hspa;
    std::optional<Tech> lte_;
    int rssi_ = 20;
    int ber_ = 99;
    RegistrationOverride override_ = RegistrationOverride::Auto;
    bool detailedAct_ = false;
    bool lteOnlyInEps_ = false;
    Millis searchingUntil_ = 0;
};

}  // namespace modemsim
