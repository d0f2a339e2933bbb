/*
 * Works out which operator, technology and registration state the simulated modem reports, from a
 * table of operators, one layer per radio technology and the user's selections. servingOperator
 * picks the operator, currentTech matches what that operator offers against the layers that are
 * set, and registration builds on both. Nothing is cached, so a changed field shows in the next
 * query. Time enters only as the argument of registration, which is compared with searchingUntil_.
 */
#include "tools/modemsim/Network.h"

#include <algorithm>

#include "tools/modemsim/Text.h"

namespace modemsim {

Network::Network() {
    operators_ = {
        {"99901", "Norvane", "Norvane", false, {Rat::Gsm, Rat::Umts, Rat::Lte}},
        {"99902", "Other Net", "Other", false, {Rat::Gsm, Rat::Umts}},
        {"99903", "Barred Net", "Barred", true, {Rat::Gsm}},
    };
}

// An entry with the same numeric code is replaced in place, so a code stays unique in the table.
// Adding a new one can reallocate the vector, after which pointers obtained from findOperator or
// servingOperator are invalid.
void Network::putOperator(Operator op) {
    for (Operator& existing : operators_) {
        if (existing.numeric == op.numeric) {
            existing = std::move(op);
            return;
        }
    }
    operators_.push_back(std::move(op));
}

const Operator* Network::findOperator(const std::string& numeric) const {
    for (const Operator& op : operators_)
        if (op.numeric == numeric) return &op;
    return nullptr;
}

const Operator* Network::findOperator(int nameFormat, const std::string& name) const {
    for (const Operator& op : operators_) {
        // Any format other than 0 or 1 compares the numeric code.
        const std::string& candidate = nameFormat == 0   ? op.longName
                                       : nameFormat == 1 ? op.shortName
                                                         : op.numeric;
        if (toUpper(candidate) == toUpper(name)) return &op;
    }
    return nullptr;
}

bool Network::setAutomaticOperator(const std::string& numeric) {
    if (!findOperator(numeric)) return false;
    automatic_ = numeric;
    return true;
}

void Network::setLayer(Rat rat, std::optional<Tech> tech) {
    switch (rat) {
        case Rat::Gsm:
            gsm_ = tech;
            break;
        case Rat::Umts:
            umts_ = tech;
            break;
        case Rat::Lte:
            lte_ = tech;
            break;
    }
}

std::optional<Tech> Network::layer(Rat rat) const {
    switch (rat) {
        case Rat::Gsm:
            return gsm_;
        case Rat::Umts:
            return umts_;
        case Rat::Lte:
            return lte_;
    }
    return std::nullopt;
}

void Network::powerOn() {
    functionality = 1;
    selectionMode = 0;
    format = 0;
    manualOperator.clear();
    manualRat.reset();
}

// Mode 2 also yields the automatic operator; registration rules that mode out before it asks. The
// result is null when the manual choice is not in the table.
const Operator* Network::servingOperator() const {
    return findOperator(selectionMode == 1 ? manualOperator : automatic_);
}

std::optional<Tech> Network::currentTech() const {
    const Operator* op = servingOperator();
    if (!op) return std::nullopt;
    auto available = [&](Rat rat) -> std::optional<Tech> {
        // A manual technology limits the ordered preferences too: with manualRat Gsm and LteFirst,
        // only the GSM layer can answer.
        if (selectionMode == 1 && manualRat && *manualRat != rat) return std::nullopt;
        if (std::find(op->rats.begin(), op->rats.end(), rat) == op->rats.end()) return std::nullopt;
        return layer(rat);
    };
    auto firstOf = [&](std::initializer_list<Rat> order) -> std::optional<Tech> {
        for (Rat rat : order)
            if (std::optional<Tech> tech = available(rat)) return tech;
        return std::nullopt;
    };
    switch (preference) {
        case RatPreference::Auto:
        case RatPreference::LteFirst:
            // With the constructor's operators and the default layers, 99901 has no LTE layer set,
            // so this falls through to UMTS and returns Tech::Hspa.
            return firstOf({Rat::Lte, Rat::Umts, Rat::Gsm});
        case RatPreference::UmtsFirst:
            return firstOf({Rat::Umts, Rat::Lte, Rat::Gsm});
        case RatPreference::GsmFirst:
            return firstOf({Rat::Gsm, Rat::Umts, Rat::Lte});
        case RatPreference::GsmOnly:
            return available(Rat::Gsm);
        case RatPreference::UmtsOnly:
            return available(Rat::Umts);
        case RatPreference::LteOnly:
            return available(Rat::Lte);
    }
    return std::nullopt;
}

int Network::registration(bool simReady, bool packet, Millis now) const {
    // The order of these checks is their priority. A Denied override shows only once now reaches
    // searchingUntil_, and a Home override on a forbidden operator still reports searching.
    if (functionality != 1 || !simReady || selectionMode == 2) return reg::kNotRegistered;
    if (override_ == RegistrationOverride::Searching || now < searchingUntil_) return reg::kSearching;
    if (override_ == RegistrationOverride::Denied) return reg::kDenied;
    const Operator* op = servingOperator();
    if (!op || op->forbidden || !currentTech()) return reg::kSearching;
    if ((packet && domain == ServiceDomain::CsOnly) || (!packet && domain == ServiceDomain::PsOnly))
        return reg::kNotRegistered;
    if (override_ == RegistrationOverride::Home) return reg::kHome;
    if (override_ == RegistrationOverride::Roaming) return reg::kRoaming;
    return op->numeric == home_ ? reg::kHome : reg::kRoaming;
}

}  // namespace modemsim
