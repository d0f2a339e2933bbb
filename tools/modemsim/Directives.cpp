/*
 * Turns lines of text into changes to a simulated modem's state. applyScript cuts a script at line
 * feeds, splitDirective breaks a line into words, and applyDirective looks up the first word in
 * the handlers() table and calls the function found there. Handlers receive the directive's own
 * name as words[0], so one function can serve several related directives. An empty returned string
 * means success and other text is the error to show. Changes live in the Modem passed in; the code
 * here keeps just constant lookup tables between calls.
 */
#include "tools/modemsim/Directives.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "tools/modemsim/Modem.h"
#include "tools/modemsim/SmsPdu.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

// Measured in bytes and checked for one line at a time, so a script as a whole may be longer. A
// line of exactly 8192 bytes is still accepted.
constexpr size_t kMaxDirectiveLength = 8192;
// Tables that the control socket can grow are bounded.
constexpr size_t kMaxTableEntries = 256;

using Words = std::vector<std::string>;
using Handler = std::function<std::string(Modem&, const Words&)>;

// Accepts a word only if the entire text is a decimal integer between min and max inclusive.
// "12x", "+5", an empty word and a value too large for long all give nullopt, so callers need a
// single test for malformed and out-of-range input.
std::optional<long> number(const std::string& word, long min, long max) {
    long value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer must be compared too; otherwise "12x" would pass as 12.
    if (error != std::errc() || end != word.data() + word.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// The empty result keeps a misspelt word distinct from "off". The match is case-sensitive.
std::optional<bool> onOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

// "name=value" options after the fixed words.
std::map<std::string, std::string> options(const Words& words, size_t from) {
    // A repeated name keeps its last value, and callers iterate in name order rather than in the
    // order typed. With several bad options, the error therefore names the alphabetically first
    // one.
    std::map<std::string, std::string> found;
    for (size_t i = from; i < words.size(); ++i) {
        // The split is at the first equals sign, so "a=b=c" gives the name "a" and the value
        // "b=c". A word without one gets an empty value, which number() rejects, so flags and
        // numeric options can share this parser.
        size_t eq = words[i].find('=');
        if (eq == std::string::npos)
            found[words[i]] = "";
        else
            found[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return found;
}

// The limits count the directive's name as a word: a directive with one argument passes 2, 2. The
// empty result means the count fits, and callers return anything else unchanged as their own
// error.
std::string needs(const Words& words, size_t minimum, size_t maximum, const char* usage) {
    if (words.size() < minimum || words.size() > maximum) return std::string("usage: ") + usage;
    return {};
}

// Serves four directives. The last branch of the field choice takes whatever is not one of the
// first three names, so a new name routed here in handlers() would write to the IMEI unless the
// chain is extended.
std::string identityDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "manufacturer|model|revision|imei TEXT"); !e.empty()) return e;
    Identity& id = modem.identity();
    const std::string& word = words[0];
    std::string& field = word == "manufacturer" ? id.manufacturer
                         : word == "model"      ? id.model
                         : word == "revision"   ? id.revision
                                                : id.imei;
    // The check comes before the assignment through the reference, so a rejected IMEI leaves the
    // old one in place. Only the length and the digits are checked, not the check digit.
    if (word == "imei" && (!isDigits(words[1]) || words[1].size() != 15)) return "imei: 15 digits";
    field = words[1];
    return {};
}

// Maps three words onto two flags, present and failed. A failing card counts as present, so
// "failure" sets both.
std::string simDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "sim present|absent|failure"); !e.empty()) return e;
    SimCard& sim = modem.sim();
    if (words[1] == "present") {
        sim.setPresent(true);
        sim.setFailed(false);
    } else if (words[1] == "absent") {
        // The failed flag is left as it was; a later "present" clears it.
        sim.setPresent(false);
    } else if (words[1] == "failure") {
        sim.setPresent(true);
        sim.setFailed(true);
    } else {
        return "sim: present, absent or failure";
    }
    return {};
}

std::string codeDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "pin|puk|network-lock CODE"); !e.empty()) return e;
    const std::string& code = words[1];
    if (words[0] == "network-lock") {
        // Handled before the digit checks below, which apply to the PIN and PUK alone. The word
        // "off" is passed on as an empty code.
        modem.sim().setNetworkLock(code == "off" ? "" : code);
        return {};
    }
    // The PIN may have 4 to 8 digits and the PUK 4 to 16. The same number feeds the test and the
    // error text, so the two cannot drift apart.
    size_t maximum = words[0] == "pin" ? 8 : 16;
    if (!isDigits(code) || code.size() < 4 || code.size() > maximum)
        return words[0] + ": 4 to " + std::to_string(maximum) + " digits";
    if (words[0] == "pin")
        modem.sim().setPin(code);
    else
        modem.sim().setPuk(code);
    return {};
}

std::string triesDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "pin-tries|puk-tries N"); !e.empty()) return e;
    bool pin = words[0] == "pin-tries";
    // The upper limit is the card's own constant for that counter, so a script can lower the
    // remaining tries down to 0 but cannot go beyond the full count.
    std::optional<long> tries = number(words[1], 0, pin ? SimCard::kPinTries : SimCard::kPukTries);
    if (!tries) return words[0] + ": out of range";
    if (pin)
        modem.sim().setPinTries(static_cast<int>(*tries));
    else
        modem.sim().setPukTries(static_cast<int>(*tries));
    return {};
}

std::string pinLockDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "pin-lock on|off"); !e.empty()) return e;
    std::optional<bool> on = onOff(words[1]);
    if (!on) return "pin-lock: on or off";
    modem.sim().setLockEnabled(*on);
    return {};
}

// Validation of the values is left to the SimCard setters, whose false result becomes the error
// text here. The word count is tested again for each name because needs() admits a third word for
// the sake of spn.
std::string simIdentityDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 3, "imsi|iccid|msisdn VALUE, spn NAME [CONDITION]"); !e.empty())
        return e;
    SimCard& sim = modem.sim();
    const std::string& word = words[0];
    if (word == "imsi") {
        if (words.size() != 2 || !sim.setImsi(words[1])) return "imsi: 6 to 15 digits";
        return {};
    }
    if (word == "iccid") return words.size() == 2 && sim.setIccid(words[1]) ? "" : "iccid: 10 to 20 digits";
    if (word == "msisdn")
        return words.size() == 2 && sim.setMsisdn(words[1] == "none" ? "" : words[1]) ? ""
                                                                                      : "msisdn: a number";
    // The condition is optional and defaults to 0. A third word that is not a number from 0 to 255
    // leaves it empty, and the test below reports that with the same message as a bad name.
    std::optional<long> condition = words.size() == 3 ? number(words[2], 0, 255) : 0;
    if (!condition || !sim.setSpn(words[1], static_cast<int>(*condition)))
        return "spn: up to 16 GSM characters";
    return {};
}

// Builds the complete SimFile first and stores it last, so an error leaves the card's file system
// unchanged. The limit of 64 words leaves room for at most 62 contents after the name and the
// path.
std::string simFileDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 64, "sim-file PATH HEX [open] | sim-records PATH HEX..."); !e.empty())
        return e;
    // The normalized form is used for both the lookup and the store below, so the size limit and
    // the replacement work on the same key.
    std::optional<std::string> path = SimFileSystem::normalizePath(words[1]);
    if (!path) return "bad file path " + words[1];
    SimFile file;
    size_t end = words.size();
    // "open" is recognised only as the last word and is then excluded from the contents. Anywhere
    // else it goes through fromHex like other content words.
    if (words.back() == "open") {
        file.needsPin = false;
        --end;
    }
    std::vector<std::string> contents;
    for (size_t i = 2; i < end; ++i) {
        std::optional<std::string> bytes = fromHex(words[i]);
        // Each content must hold 1 to 255 bytes once decoded, that is 2 to 510 hex digits.
        if (!bytes || bytes->empty() || bytes->size() > 255) return "bad file contents " + words[i];
        contents.push_back(*bytes);
    }
    // Reached with "sim-file PATH open", which satisfies the minimum of three words but carries no
    // data.
    if (contents.empty()) return "no file contents";
    if (words[0] == "sim-file") {
        if (contents.size() != 1) return "sim-file takes one content";
        file.data = contents.front();
    } else {
        file.structure = SimFile::Structure::LinearFixed;
        // A linear fixed file has a single record length, so the first record sets it and the
        // others must match. Records of 10, 10 and 8 bytes are refused.
        for (const std::string& record : contents)
            if (record.size() != contents.front().size()) return "records must have one length";
        file.records = contents;
    }
    SimFileSystem& files = modem.sim().files();
    // Replacing an existing path does not grow the table, so it is still allowed when the table is
    // full.
    if (!files.find(*path) && files.size() >= kMaxTableEntries) return "too many SIM files";
    files.put(*path, std::move(file));
    return {};
}

std::optional<std::vector<Rat>> ratsOf(const std::string& list) {
    std::vector<Rat> rats;
    size_t start = 0;
    // The comparison includes the end so that a trailing comma hands an empty name to ratFromName
    // instead of being skipped. For "gsm,lte" the names start at 0 and 4; then start becomes 8,
    // past the size of 7, and the loop ends.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::optional<Rat> rat = ratFromName(list.substr(start, comma - start));
        if (!rat) return std::nullopt;
        rats.push_back(*rat);
        start = comma + 1;
    }
    return rats;
}

std::string operatorDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 4, 6, "operator NUMERIC LONG SHORT [forbidden] [rats=gsm,umts,lte]");
        !e.empty())
        return e;
    // A network code is a three-digit country code followed by a two- or three-digit network code,
    // hence 5 or 6 digits.
    if (!isDigits(words[1]) || words[1].size() < 5 || words[1].size() > 6) return "operator: 5 or 6 digits";
    if (words[2].size() > 32 || words[3].size() > 16) return "operator: names too long";
    // Without options the operator is allowed and offers all three radio technologies; rats=
    // replaces that list rather than adding to it.
    Operator op{words[1], words[2], words[3], false, {Rat::Gsm, Rat::Umts, Rat::Lte}};
    for (const auto& [name, value] : options(words, 4)) {
        if (name == "forbidden") {
            // The presence of the name decides; a value after an equals sign is ignored.
            op.forbidden = true;
        } else if (name == "rats") {
            std::optional<std::vector<Rat>> rats = ratsOf(value);
            if (!rats) return "operator: rats are gsm, umts, lte";
            op.rats = *rats;
        } else {
            return "operator: unknown option " + name;
        }
    }
    // Operators have their own lower limit of 32. Redefining a known numeric code passes even when
    // the list is full.
    if (!modem.network().findOperator(op.numeric) && modem.network().operators().size() >= 32)
        return "operator: too many";
    modem.network().putOperator(std::move(op));
    return {};
}

std::string networkChoiceDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "home-network|serving NUMERIC"); !e.empty()) return e;
    if (words[0] == "home-network") {
        if (!isDigits(words[1]) || words[1].size() < 5 || words[1].size() > 6)
            return "home-network: 5 or 6 digits";
        modem.network().setHomeNetwork(words[1]);
        return {};
    }
    // The operator must have been defined by an earlier operator directive or already be in the
    // network, so the order of lines in a script matters.
    if (!modem.network().setAutomaticOperator(words[1])) return "serving: unknown operator " + words[1];
    // Registration is restarted for a change of serving operator; setting the home network above
    // returns without doing so.
    modem.restartRegistration();
    return {};
}

std::string technologyDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 3, "technology gsm|umts|lte NAME|none"); !e.empty()) return e;
    std::optional<Rat> rat = ratFromName(words[1]);
    if (!rat) return "technology: gsm, umts or lte";
    if (words[2] == "none") {
        // An empty value marks this radio technology as having no layer, as opposed to naming a
        // particular one.
        modem.network().setLayer(*rat, std::nullopt);
        return {};
    }
    std::optional<Tech> tech = techFromName(words[2]);
    // The named technology must belong to the radio layer it is assigned to; a name that is valid
    // for another layer is refused with the same message as an unknown one.
    if (!tech || ratOf(*tech) != *rat)
        return "technology: " + words[2] + " is not a " + words[1] + " technology";
    modem.network().setLayer(*rat, tech);
    return {};
}

// The bit error rate is optional and becomes 99 when left out. Both values are replaced together,
// so "signal 20" also discards a rate set earlier.
std::string signalDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 3, "signal RSSI [BER]"); !e.empty()) return e;
    std::optional<long> rssi = number(words[1], 0, 99);
    std::optional<long> ber = words.size() == 3 ? number(words[2], 0, 99) : 99;
    // number() lets through 0 to 99, and this removes the gap in the middle: for the first value 0
    // to 31 and 99 remain, so 50 is refused, and for the second 0 to 7 and 99.
    if (!rssi || (*rssi > 31 && *rssi != 99) || !ber || (*ber > 7 && *ber != 99))
        return "signal: 0-31 or 99, 0-7 or 99";
    modem.network().setSignal(static_cast<int>(*rssi), static_cast<int>(*ber));
    return {};
}

std::string registrationDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "registration auto|home|roaming|searching|denied"); !e.empty())
        return e;
    static const std::map<std::string, RegistrationOverride> kValues = {
        {"auto", RegistrationOverride::Auto},       {"home", RegistrationOverride::Home},
        {"roaming", RegistrationOverride::Roaming}, {"searching", RegistrationOverride::Searching},
        {"denied", RegistrationOverride::Denied},
    };
    auto it = kValues.find(words[1]);
    if (it == kValues.end()) return "registration: auto, home, roaming, searching or denied";
    modem.network().setOverride(it->second);
    return {};
}

// One range check of up to ten minutes serves four directives, and the name then selects the
// field. A further name needs its own branch below, otherwise it would be accepted with no effect.
std::string millisDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "register-delay|ussd-delay|sms-report-delay|guard-time MS");
        !e.empty())
        return e;
    std::optional<long> millis = number(words[1], 0, 600000);
    if (!millis) return words[0] + ": 0 to 600000 ms";
    if (words[0] == "register-delay") modem.network().registerDelayMillis = static_cast<int>(*millis);
    if (words[0] == "ussd-delay") modem.ussd().delayMillis = static_cast<int>(*millis);
    if (words[0] == "sms-report-delay") modem.messageSettings().reportDelayMillis = static_cast<int>(*millis);
    if (words[0] == "guard-time") {
        // S12 counts in fiftieths of a second, so the time is rounded up to units of 20 ms and
        // capped at 255. 1000 ms gives 1019 / 20 = 50, 1010 ms gives 51, and anything from 5081 ms
        // upward gives 255.
        int units = static_cast<int>(std::min(255L, (*millis + 19) / 20));
        modem.changeSettings([units](Settings& settings) { settings.sRegisters[12] = units; });
    }
    return {};
}

std::string actStyleDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "act-style basic|detailed"); !e.empty()) return e;
    // Both words are tested so that a typing error is reported instead of silently selecting the
    // basic style.
    if (words[1] != "basic" && words[1] != "detailed") return "act-style: basic or detailed";
    modem.network().setDetailedAccessTechnology(words[1] == "detailed");
    return {};
}

std::string lteReportsDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "lte-reports all|eps"); !e.empty()) return e;
    if (words[1] != "all" && words[1] != "eps") return "lte-reports: all or eps";
    modem.network().setLteReportedOnlyInEps(words[1] == "eps");
    return {};
}

std::string settingsDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "cmee 0|1|2, echo on|off"); !e.empty()) return e;
    // Echo takes the path after this block because the table sends just these two names here.
    if (words[0] == "cmee") {
        std::optional<long> mode = number(words[1], 0, 2);
        if (!mode) return "cmee: 0, 1 or 2";
        modem.changeSettings([mode](Settings& settings) { settings.style.cmee = static_cast<int>(*mode); });
        return {};
    }
    std::optional<bool> on = onOff(words[1]);
    if (!on) return "echo: on or off";
    modem.changeSettings([on](Settings& settings) { settings.echo = *on; });
    return {};
}

std::string smscDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "smsc NUMBER|none"); !e.empty()) return e;
    if (words[1] == "none") {
        // Clears the number alone; centreType keeps its last value until another number is set.
        modem.messageSettings().centre.clear();
        return {};
    }
    // The encoded form is thrown away; the call serves to prove that the number can be written
    // into a PDU before it is stored.
    if (!encodeAddress(words[1])) return "smsc: a number";
    modem.messageSettings().centre = words[1];
    // The type octet follows from the spelling: 145 marks an international number written with a
    // plus sign, 129 a number of unknown type.
    modem.messageSettings().centreType = words[1].starts_with("+") ? 145 : 129;
    return {};
}

// Takes either a word or the number 0 to 3 directly. The words are tried first, and anything that
// is neither gives nullopt.
std::optional<int> messageStat(const std::string& word) {
    static const std::map<std::string, int> kStats = {
        {"unread", msgstat::kReceivedUnread},
        {"read", msgstat::kReceivedRead},
        {"unsent", msgstat::kStoredUnsent},
        {"sent", msgstat::kStoredSent},
    };
    auto it = kStats.find(word);
    if (it != kStats.end()) return it->second;
    std::optional<long> value = number(word, 0, 3);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// Decodes hex and rejects what cannot be a usable PDU: fewer than 2 or more than 200 bytes, or a
// length of 0 from tpduLengthOf. The bytes are returned unchanged, so a script can supply a PDU
// exactly as it should be seen.
std::optional<std::string> pduOf(const std::string& hex) {
    std::optional<std::string> pdu = fromHex(hex);
    if (!pdu || pdu->size() < 2 || pdu->size() > 200 || tpduLengthOf(*pdu) == 0) return std::nullopt;
    return pdu;
}

std::string storedMessageDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 4, 4, "sms STORAGE STAT PDU"); !e.empty()) return e;
    // All three arguments are parsed before any is judged, and the tests below then report the
    // first bad one in the order the words were typed.
    MessageStorage* storage = modem.messages().find(words[1]);
    std::optional<int> stat = messageStat(words[2]);
    std::optional<std::string> pdu = pduOf(words[3]);
    if (!storage) return "sms: unknown storage " + words[1];
    if (!stat) return "sms: stat is unread, read, unsent or sent";
    if (!pdu) return "sms: bad PDU";
    if (!storage->store(StoredMessage{*stat, *pdu})) return "sms: storage full";
    return {};
}

// "order=3,1,2": the parts to deliver, by number, in that order (each from 1 to `total`).
std::optional<std::vector<size_t>> partOrder(const std::string& list, size_t total) {
    std::vector<size_t> order;
    size_t from = 0;
    // For "3,1,2" and a total of 3, from moves through 0, 2 and 4 and ends at 6, past the size of
    // 5, giving 3, 1, 2. Parts may be repeated or left out, which lets a script imitate duplicated
    // or lost segments.
    while (from <= list.size() && order.size() < 255) {
        // find returns npos after the last comma, and min turns that into the end of the list.
        size_t comma = std::min(list.find(',', from), list.size());
        std::optional<long> part = number(list.substr(from, comma - from), 1, static_cast<long>(total));
        if (!part) return std::nullopt;
        order.push_back(static_cast<size_t>(*part));
        from = comma + 1;
    }
    // True when the loop stopped at its limit of 255 entries with text still left, so a longer
    // list is refused instead of being cut short.
    if (from <= list.size()) return std::nullopt;
    return order;
}

// Both forms first fill a list of PDUs and then share one delivery loop. A malformed hex word or a
// bad option is therefore reported before any message has reached the modem.
std::string deliverDirective(Modem& modem, const Words& words) {
    static const char* kUsage =
        "usage: deliver pdu HEX... | deliver from NUMBER TEXT [ref=N] [order=P,P,...]";
    if (words.size() < 3) return kUsage;
    std::vector<std::string> pdus;
    if (words[1] == "pdu") {
        for (size_t i = 2; i < words.size(); ++i) {
            std::optional<std::string> raw = pduOf(words[i]);
            if (!raw) return "deliver: bad PDU " + words[i];
            pdus.push_back(*raw);
        }
    } else if (words[1] == "from" && words.size() >= 4) {
        MessageSettings& settings = modem.messageSettings();
        // Starts from the modem's running counter; ref= replaces it for this message.
        int reference = settings.nextConcatenationReference;
        std::optional<std::string> order;
        for (const auto& [name, value] : options(words, 4)) {
            // Parsed for each option but needed by ref alone. A value such as "3,1,2" simply
            // yields nothing here, and the name test for order below does not look at it.
            std::optional<long> n = number(value, 0, 255);
            if (name == "ref" && n) {
                reference = static_cast<int>(*n);
            } else if (name == "order") {
                order = value;
            } else {
                return "deliver: options are ref=0-255 and order=P,P,...";
            }
        }
        std::optional<std::vector<DeliverPdu>> delivers =
            deliversOfText(settings.centre, words[2], words[3], modem.wallTime(), reference);
        if (!delivers) return "deliver: the text exceeds 255 parts or the sender is unusable";
        // The counter moves on only if the text was split and used the counter's current value, so
        // single messages and a differing ref= leave it alone. It wraps within one byte: after 255
        // comes 0.
        if (delivers->size() > 1 && reference == settings.nextConcatenationReference)
            settings.nextConcatenationReference = (reference + 1) % 256;
        // The default is every part once, in ascending order. An order= list replaces it entirely,
        // and its numbers are checked against the real number of parts, which is known only after
        // the text has been split.
        std::vector<size_t> parts;
        for (size_t part = 1; part <= delivers->size(); ++part) parts.push_back(part);
        if (order) {
            std::optional<std::vector<size_t>> chosen = partOrder(*order, delivers->size());
            if (!chosen)
                return "deliver: order lists part numbers from 1 to " + std::to_string(delivers->size());
            parts = *chosen;
        }
        // Part numbers start at 1 and the vector at 0, hence the subtraction; the ranges above
        // guarantee a valid index.
        for (size_t part : parts) pdus.push_back(composeDeliver((*delivers)[part - 1]));
    } else {
        return kUsage;
    }
    // Stops at the first message the modem refuses. Messages before it have already been delivered
    // and are not taken back.
    for (const std::string& pdu : pdus) {
        if (std::string error = modem.deliverMessage(pdu); !error.empty()) return error;
    }
    return {};
}

// Stores the delivery status to be reported for one number; a second directive for the same number
// overwrites the first.
std::string smsReportDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 3, "sms-report NUMBER delivered|pending|failed|0xHH"); !e.empty())
        return e;
    static const std::map<std::string, int> kStatuses = {
        {"delivered", reportstatus::kDelivered},
        {"pending", reportstatus::kPending},
        {"failed", reportstatus::kFailed},
    };
    if (!encodeAddress(words[1])) return "sms-report: a number";
    std::optional<int> status;
    if (auto it = kStatuses.find(words[2]); it != kStatuses.end()) {
        status = it->second;
    } else if (words[2].size() == 4 && words[2].starts_with("0x")) {
        std::optional<std::string> octet = fromHex(words[2].substr(2));
        // The cast through unsigned char keeps octets from 0x80 upward positive: 0xC0 becomes 192
        // and not -64 on platforms where char is signed.
        if (octet) status = static_cast<unsigned char>(octet->front());
    }
    if (!status) return "sms-report: delivered, pending, failed or 0xHH";
    auto& statuses = modem.messageSettings().reportStatuses;
    // An existing number may be updated when the table is full, since that adds no entry.
    if (!statuses.count(words[1]) && statuses.size() >= kMaxTableEntries) return "sms-report: too many";
    statuses[words[1]] = *status;
    return {};
}

std::string smsCapacityDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "sms-capacity N"); !e.empty()) return e;
    std::optional<long> capacity = number(words[1], 1, 255);
    if (!capacity) return "sms-capacity: 1 to 255";
    MessageStorage* sim = modem.messages().find("SM");
    // The map is ordered by index, so its last key is the highest one in use. With a message at
    // index 30, a capacity of 20 is refused, because that message would lie outside the storage,
    // while 30 is accepted.
    if (!sim->messages.empty() && sim->messages.rbegin()->first > *capacity)
        return "sms-capacity: a message is stored at index " + std::to_string(sim->messages.rbegin()->first);
    sim->capacity = static_cast<int>(*capacity);
    // Must follow the new capacity, so that messages held back earlier can use the room just
    // gained.
    modem.storeHeldMessages();
    return {};
}

std::string smsReplyDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 3, "sms-reply NUMBER TEXT"); !e.empty()) return e;
    if (!encodeAddress(words[1])) return "sms-reply: a number";
    // A trial encoding with a timestamp of 0 whose result is discarded. It reports a text that
    // does not fit one message now, while the script is being read, rather than when the reply is
    // due.
    if (!deliverOfText(modem.messageSettings().centre, words[1], words[2], 0))
        return "sms-reply: text too long";
    auto& replies = modem.messageSettings().autoReplies;
    if (!replies.count(words[1]) && replies.size() >= kMaxTableEntries) return "sms-reply: too many";
    replies[words[1]] = words[2];
    return {};
}

std::string phonebookDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 4, 5, "phonebook [STORAGE] INDEX NUMBER TEXT"); !e.empty()) return e;
    // The optional storage name shifts the remaining words by one, so the index is at position 2
    // with a storage and at 1 without. The number and the text follow it.
    size_t at = words.size() == 5 ? 2 : 1;
    PhonebookStorage* storage = modem.phonebook().find(words.size() == 5 ? words[1] : "SM");
    if (!storage) return "phonebook: unknown storage";
    // The limit is the storage's current capacity, so a phonebook-sample line that changes the
    // capacity affects which indexes later lines may use.
    std::optional<long> index = number(words[at], 1, storage->capacity);
    if (!index) return "phonebook: index out of range";
    const std::string& phone = words[at + 1];
    // Decoded only to count characters instead of bytes and to reject invalid UTF-8; "é" counts as
    // one although it takes two bytes. The entry itself keeps the UTF-8 form.
    std::optional<std::u32string> text = decodeUtf8(words[at + 2]);
    if (phone.size() > Phonebook::kNumberLength || !text || text->size() > Phonebook::kTextLength)
        return "phonebook: number or text too long";
    storage->entries[static_cast<int>(*index)] =
        PhonebookEntry{phone, phone.starts_with("+") ? 145 : 129, words[at + 2]};
    return {};
}

// Sets the capacity and replaces the storage's contents with generated entries, so it has to come
// before phonebook lines whose entries should survive.
std::string phonebookSampleDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 3, "phonebook-sample [STORAGE] N"); !e.empty()) return e;
    PhonebookStorage* storage = modem.phonebook().find(words.size() == 3 ? words[1] : "SM");
    if (!storage) return "phonebook-sample: unknown storage";
    std::optional<long> capacity = number(words.back(), 0, Phonebook::kMaxCapacity);
    if (!capacity) return "phonebook-sample: 0 to " + std::to_string(Phonebook::kMaxCapacity);
    storage->capacity = static_cast<int>(*capacity);
    storage->entries = samplePhonebookEntries(storage->capacity);
    return {};
}

// A menu's line breaks as networks send them: each line feed after a carriage return.
std::string networkLineBreaks(const std::string& text) {
    std::string sent;
    for (size_t i = 0; i < text.size(); ++i) {
        // Existing pairs are left alone: "a\nb" gains a carriage return, "a\r\nb" stays as it is,
        // and two line feeds in a row become two full pairs.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) sent += '\r';
        sent += text[i];
    }
    return sent;
}

std::string ussdDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 5, "ussd CODE TEXT [dcs=15|72] [status=N]"); !e.empty()) return e;
    // The defaults, 15 for dcs and 0 for status, hold unless an option overrides them.
    UssdAnswer answer{networkLineBreaks(words[2]), 15, 0};
    for (const auto& [name, value] : options(words, 3)) {
        std::optional<long> n = number(value, 0, 255);
        if (name == "dcs" && n && (*n == 15 || *n == 72)) {
            answer.dcs = static_cast<int>(*n);
        } else if (name == "status" && n && *n <= 5) {
            answer.status = static_cast<int>(*n);
        } else {
            return "ussd: options are dcs=15|72 and status=0-5";
        }
    }
    // The text is measured after the line breaks were expanded, so a menu of 990 characters with
    // 20 bare line feeds counts as 1010 and is refused.
    if (words[1].empty() || words[1].size() > 182 || answer.text.size() > 1000)
        return "ussd: code or text too long";
    auto& answers = modem.ussd().answers;
    if (!answers.count(words[1]) && answers.size() >= kMaxTableEntries) return "ussd: too many";
    answers[words[1]] = answer;
    return {};
}

std::string vendorDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 3, 3, "vendor KEY VALUE"); !e.empty()) return e;
    // The key and the value are stored as given without any check of their form; the number of
    // different keys is the only limit.
    if (!modem.vendor().count(words[1]) && modem.vendor().size() >= kMaxTableEntries)
        return "vendor: too many";
    modem.vendor()[words[1]] = words[2];
    return {};
}

std::string unsolicitedDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 2, 2, "unsolicited TEXT"); !e.empty()) return e;
    modem.queueUnsolicited(words[1]);
    return {};
}

std::string carrierLossDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 1, 1, "carrier-loss"); !e.empty()) return e;
    // A false result means there was no call to drop, which the script author sees as an error
    // instead of a silent success.
    return modem.dropCarrier() ? "" : "no data call";
}

std::string resetDirective(Modem& modem, const Words& words) {
    if (std::string e = needs(words, 1, 1, "reset"); !e.empty()) return e;
    modem.powerCycle(modem.now());
    return {};
}

// Parses in three stages that share the position next: the action's fixed arguments, then
// name=value options, then the hand-over to the modem's controls. The rule is a local object until
// the end, so an error in any stage adds nothing.
std::string ruleDirective(Modem& modem, const Words& words) {
    static const char* kUsage =
        "on KEY delay MS | busy [N] | silence | error | chunks SIZE GAP | unsolicited TEXT [after=MS] | "
        "reply BYTES | "
        "inject BYTES | hangup; then [times=N]";
    if (words.size() < 3) return std::string("usage: ") + kUsage;
    Rule rule;
    rule.key = words[1];
    // A key longer than the longest line the modem accepts is refused here, as is an empty one.
    if (rule.key.empty() || rule.key.size() > Modem::kMaxLineLength) return "on: bad key";
    const std::string& action = words[2];
    size_t next = 3;
    // Reads the next word as a number and moves past it, even if it is malformed. Callers must
    // return on an empty result, because that word will not be offered again.
    auto take = [&](long min, long max) -> std::optional<long> {
        if (next >= words.size()) return std::nullopt;
        return number(words[next++], min, max);
    };
    if (action == "delay") {
        std::optional<long> millis = take(0, 600000);
        if (!millis) return "on: delay MS";
        rule.kind = Rule::Kind::Delay;
        rule.millis = static_cast<int>(*millis);
    } else if (action == "busy") {
        rule.kind = Rule::Kind::Busy;
        // Without a count the rule applies once. A times= option is read later and overrides both
        // this and an explicit count.
        rule.remaining = 1;
        // A word containing an equals sign is an option and not the count, so "busy times=3"
        // leaves it for the option loop below.
        if (next < words.size() && words[next].find('=') == std::string::npos) {
            std::optional<long> count = take(1, 1000);
            if (!count) return "on: busy N";
            rule.remaining = static_cast<int>(*count);
        }
    } else if (action == "silence" || action == "error") {
        rule.kind = action == "silence" ? Rule::Kind::Silence : Rule::Kind::Error;
    } else if (action == "hangup") {
        rule.kind = Rule::Kind::HangUp;
        rule.remaining = 1;
    } else if (action == "chunks") {
        // The two arguments are read in separate statements because take() advances next; their
        // order here is the order of the words.
        std::optional<long> size = take(1, 4096);
        std::optional<long> gap = take(0, 60000);
        if (!size || !gap) return "on: chunks SIZE GAP";
        rule.kind = Rule::Kind::Chunks;
        rule.size = static_cast<int>(*size);
        rule.millis = static_cast<int>(*gap);
    } else if (action == "unsolicited" || action == "reply" || action == "inject") {
        if (next >= words.size()) return "on: " + action + " needs a text";
        rule.kind = action == "unsolicited" ? Rule::Kind::Unsolicited
                    : action == "reply"     ? Rule::Kind::Reply
                                            : Rule::Kind::Inject;
        rule.text = words[next++];
    } else {
        return std::string("usage: ") + kUsage;
    }
    for (const auto& [name, value] : options(words, next)) {
        // The bounds depend on the name: 1 to 100000 for times, 0 to 600000 for the rest. An
        // unknown name is still parsed but ends in the error branch, as does a known name with a
        // bad value.
        std::optional<long> n = number(value, name == "times" ? 1 : 0, name == "times" ? 100000 : 600000);
        if (name == "times" && n) {
            rule.remaining = static_cast<int>(*n);
        } else if (name == "after" && n && rule.kind == Rule::Kind::Unsolicited) {
            rule.millis = static_cast<int>(*n);
        } else {
            return "on: unknown option " + name;
        }
    }
    // Rules are added and not keyed, so a repeated key counts again towards the limit until
    // clear-rules empties the list.
    if (modem.controls().size() >= kMaxTableEntries) return "on: too many rules";
    modem.controls().add(std::move(rule));
    return {};
}

// Built once on first use and constant afterwards. Where several names share a function, that
// function tells them apart by words[0], so adding a name here usually means adding a branch there
// as well.
const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table = {
        {"manufacturer", identityDirective},
        {"model", identityDirective},
        {"revision", identityDirective},
        {"imei", identityDirective},
        {"sim", simDirective},
        {"pin", codeDirective},
        {"puk", codeDirective},
        {"network-lock", codeDirective},
        {"pin-tries", triesDirective},
        {"puk-tries", triesDirective},
        {"pin-lock", pinLockDirective},
        {"imsi", simIdentityDirective},
        {"iccid", simIdentityDirective},
        {"msisdn", simIdentityDirective},
        {"spn", simIdentityDirective},
        {"sim-file", simFileDirective},
        {"sim-records", simFileDirective},
        {"operator", operatorDirective},
        {"home-network", networkChoiceDirective},
        {"serving", networkChoiceDirective},
        {"technology", technologyDirective},
        {"act-style", actStyleDirective},
        {"lte-reports", lteReportsDirective},
        {"signal", signalDirective},
        {"registration", registrationDirective},
        {"register-delay", millisDirective},
        {"ussd-delay", millisDirective},
        {"guard-time", millisDirective},
        {"cmee", settingsDirective},
        {"echo", settingsDirective},
        {"smsc", smscDirective},
        {"sms", storedMessageDirective},
        {"deliver", deliverDirective},
        {"sms-reply", smsReplyDirective},
        {"sms-report", smsReportDirective},
        {"sms-report-delay", millisDirective},
        {"sms-capacity", smsCapacityDirective},
        {"phonebook", phonebookDirective},
        {"phonebook-sample", phonebookSampleDirective},
        {"ussd", ussdDirective},
        {"vendor", vendorDirective},
        {"unsolicited", unsolicitedDirective},
        {"carrier-loss", carrierLossDirective},
        {"reset", resetDirective},
        {"on", ruleDirective},
        {"clear-rules",
         [](Modem& modem, const Words&) {
             modem.controls().clear();
             return std::string();
         }},
        {"ping", [](Modem&, const Words&) { return std::string(); }},
    };
    return table;
}

}  // namespace

// Splits at blanks outside quotes and drops a trailing comment. On failure it returns nullopt and,
// if the caller passed a pointer, sets the error text. An empty list is a success and stands for a
// blank or comment line.
std::optional<std::vector<std::string>> splitDirective(std::string_view line, std::string* error) {
    std::vector<std::string> words;
    if (line.size() > kMaxDirectiveLength) {
        if (error) *error = "line too long";
        return std::nullopt;
    }
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A hash starts a comment only where a word would begin; inside a bare or quoted word it
        // is an ordinary character.
        if (c == '#') break;
        if (c == '"') {
            // The scan steps over a backslash together with the character after it, so an escaped
            // quote does not end the word. A backslash as the last character pushes end beyond the
            // line, which the test below reports as an open quote.
            size_t end = i + 1;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size()) {
                if (error) *error = "open quote";
                return std::nullopt;
            }
            // Escapes are resolved after the closing quote has been found, on the text between the
            // quotes.
            std::optional<std::string> word = unescape(line.substr(i + 1, end - i - 1));
            if (!word) {
                if (error) *error = "bad escape";
                return std::nullopt;
            }
            words.push_back(*word);
            // Scanning resumes right after the closing quote without requiring a blank, so "a"b
            // gives the two words a and b.
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '\n')
            ++end;
        // Bare words are taken literally: backslashes and quotes inside them have no special
        // meaning. An option whose value contains a blank must be quoted as a whole, name
        // included.
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

std::string applyDirective(Modem& modem, const std::vector<std::string>& words) {
    // Blank and comment lines arrive as an empty list and count as success, which also protects
    // the access to words[0] below.
    if (words.empty()) return {};
    auto it = handlers().find(words[0]);
    if (it == handlers().end()) return "unknown directive " + words[0];
    return it->second(modem, words);
}

// Applies the lines in order and stops at the first error. Lines before it stay in effect, so a
// failed script leaves the modem partly configured.
std::string applyScript(Modem& modem, std::string_view script) {
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < script.size()) {
        // Lines are cut before quotes are looked at, so a quoted word cannot span two lines; a
        // line feed in a text has to be written as an escape.
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        ++lineNumber;
        std::string error;
        std::optional<std::vector<std::string>> words =
            splitDirective(script.substr(start, end - start), &error);
        // If splitting failed, error already holds the reason and is kept; otherwise the
        // directive's result takes its place.
        if (words) error = applyDirective(modem, *words);
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        if (!error.empty()) return "line " + std::to_string(lineNumber) + ": " + error;
        start = end + 1;
    }
    return {};
}

}  // namespace modemsim
