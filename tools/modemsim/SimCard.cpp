/*
 * Keeps the card's codes and identity files and answers the code operations. The setters check a
 * value first, then store its encoded form in files_; the IMSI, ICCID and number are also kept as
 * plain text for the getters, so both forms change together. state() works out the card's
 * condition from the flags and try counters on each call, and the code operations ask it first
 * whether they apply. enterPin, setLock and changePin share verifyPin, so a wrong PIN in one of
 * them counts against the others too.
 */
#include "tools/modemsim/SimCard.h"

#include <algorithm>

#include "tools/modemsim/Charset.h"
#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

bool isValidPin(const std::string& pin) { return pin.size() >= 4 && pin.size() <= 8 && isDigits(pin); }

// Anything but '*' and '#' is taken for a digit, so callers check the string beforehand; a letter
// would give a value wider than four bits.
int nibble(char c) {
    switch (c) {
        case '*':
            return 0xA;
        case '#':
            return 0xB;
        default:
            return c - '0';
    }
}

}  // namespace

// The first digit of each pair goes into the low nibble: "123" becomes the octets 21 F3, where F
// fills the place of the missing fourth digit.
std::string swappedDigits(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 2) {
        int low = nibble(digits[i]);
        int high = i + 1 < digits.size() ? nibble(digits[i + 1]) : 0xF;
        out.push_back(static_cast<char>((high << 4) | low));
    }
    return out;
}

SimCard::SimCard() {
    setImsi("999010123456789");
    setIccid("8999901000000000019");
    setMsisdn("07123456789");
    setSpn("Norvane", 0);
    // Group identifier level 1 and the service table, both readable with the PIN.
    files_.put("3F00/7F20/6F3E", SimFile{SimFile::Structure::Transparent, std::string(1, '\xFF'), {}, true});
    files_.put("3F00/7F20/6F38", SimFile{SimFile::Structure::Transparent, *fromHex("8E2A3A0000"), {}, true});
    powerOn();
}

// Zero is accepted and leads to PukRequired even with the PIN lock off, because state() tests the
// counter before the lock.
void SimCard::setPinTries(int tries) { pinTries_ = std::clamp(tries, 0, kPinTries); }

void SimCard::setPukTries(int tries) { pukTries_ = std::clamp(tries, 0, kPukTries); }

bool SimCard::setImsi(const std::string& imsi) {
    if (imsi.size() < 6 || imsi.size() > 15 || !isDigits(imsi)) return false;
    imsi_ = imsi;
    // Length, then the identity digits with the odd/even and type nibble first.
    std::string digits = (imsi.size() % 2 ? "9" : "1") + imsi;
    // An odd count gets "9" and an even one "1": 15 digits become 16, which fill 8 octets, while 6
    // become 7 and leave F in the last high nibble. The longest IMSI plus the length octet makes
    // the 9 octets of the file.
    std::string content = swappedDigits(digits);
    std::string data(1, static_cast<char>(content.size()));
    data += content;
    data.resize(9, '\xFF');
    files_.put("3F00/7F20/6F07", SimFile{SimFile::Structure::Transparent, data, {}, true});
    return true;
}

bool SimCard::setIccid(const std::string& iccid) {
    if (iccid.size() < 10 || iccid.size() > 20 || !isDigits(iccid)) return false;
    iccid_ = iccid;
    std::string data = swappedDigits(iccid);
    data.resize(10, '\xFF');
    // Needs no PIN, so canRead allows it in every state.
    files_.put("3F00/2FE2", SimFile{SimFile::Structure::Transparent, data, {}, false});
    return true;
}

bool SimCard::setMsisdn(const std::string& number) {
    bool international = !number.empty() && number.front() == '+';
    std::string digits = international ? number.substr(1) : number;
    if (digits.size() > 20 || (!digits.empty() && !isDigits(digits))) return false;
    msisdn_ = number;
    constexpr size_t kAlphaLength = 8;
    std::string empty(kAlphaLength + 14, '\xFF');
    std::string record(kAlphaLength, '\xFF');
    if (digits.empty()) {
        record = empty;
    } else {
        std::string bcd = swappedDigits(digits);
        // Counts the type octet and the digits in use, so it is taken before bcd is padded: 11
        // digits fill 6 octets and give 7.
        record.push_back(static_cast<char>(1 + bcd.size()));
        record.push_back(static_cast<char>(international ? 0x91 : 0x81));
        bcd.resize(10, '\xFF');
        record += bcd;
        record += "\xFF\xFF";
    }
    // Both records are 22 octets long, as recordLength() looks at the first one only.
    files_.put("3F00/7F10/6F40", SimFile{SimFile::Structure::LinearFixed, {}, {record, empty}, true});
    return true;
}

bool SimCard::setSpn(const std::string& name, int displayCondition) {
    std::optional<std::u32string> text = decodeUtf8(name);
    if (!text) return false;
    std::optional<std::string> septets = gsm7FromText(*text);
    if (!septets || septets->size() > 16 || displayCondition < 0 || displayCondition > 255) return false;
    std::string data(1, static_cast<char>(displayCondition));
    // One septet per octet, not packed; 16 of them and the display condition fill the 17 octets.
    data += *septets;
    data.resize(17, '\xFF');
    files_.put("3F00/7F20/6F46", SimFile{SimFile::Structure::Transparent, data, {}, true});
    return true;
}

// The try counters are left alone, so a restart gives no fresh tries.
void SimCard::powerOn() {
    pinVerified_ = false;
    networkUnlocked_ = false;
    selectedPath = "3F00";
    pendingResponse.clear();
}

SimState SimCard::state() const {
    if (!present_) return SimState::Absent;
    if (failed_) return SimState::Failure;
    // The order decides which code is asked for: a used-up PUK hides a used-up PIN, and the
    // network code is wanted only once the PIN is settled.
    if (pukTries_ == 0) return SimState::Blocked;
    if (pinTries_ == 0) return SimState::PukRequired;
    if (lockEnabled_ && !pinVerified_) return SimState::PinRequired;
    if (!networkLock_.empty() && !networkUnlocked_) return SimState::NetworkPinRequired;
    return SimState::Ready;
}

SimResult SimCard::verifyPin(const std::string& code) {
    if (code == pin_) {
        pinTries_ = kPinTries;
        pinVerified_ = true;
        return SimResult::Ok;
    }
    // Stays at zero or above because callers come here only in PinRequired or Ready, and state()
    // reports neither with no tries left.
    --pinTries_;
    return SimResult::WrongCode;
}

SimResult SimCard::enterPin(const std::string& code) {
    switch (state()) {
        case SimState::PinRequired:
            return verifyPin(code);
        case SimState::NetworkPinRequired:
            // The network code has no try counter, so a wrong one changes nothing.
            if (code != networkLock_) return SimResult::WrongCode;
            networkUnlocked_ = true;
            return SimResult::Ok;
        case SimState::Ready:
            return SimResult::NotAllowed;
        default:
            return SimResult::WrongState;
    }
}

SimResult SimCard::enterPuk(const std::string& puk, const std::string& newPin) {
    SimState current = state();
    if (current == SimState::Ready) return SimResult::NotAllowed;
    if (current != SimState::PukRequired) return SimResult::WrongState;
    // Checked before the PUK, so a malformed new PIN costs no PUK try.
    if (!isValidPin(newPin)) return SimResult::BadNewPin;
    if (puk != puk_) {
        --pukTries_;
        return SimResult::WrongCode;
    }
    pin_ = newPin;
    pinTries_ = kPinTries;
    pukTries_ = kPukTries;
    pinVerified_ = true;
    return SimResult::Ok;
}

SimResult SimCard::setLock(bool enable, const std::string& pin) {
    if (state() != SimState::Ready) return SimResult::WrongState;
    // Success also marks the PIN verified, so switching the lock on leaves the card Ready instead
    // of asking for the PIN at once.
    SimResult result = verifyPin(pin);
    if (result == SimResult::Ok) lockEnabled_ = enable;
    return result;
}

SimResult SimCard::changePin(const std::string& oldPin, const std::string& newPin) {
    if (state() != SimState::Ready) return SimResult::WrongState;
    // A disabled PIN can't be changed, as on real cards.
    if (!lockEnabled_) return SimResult::NotAllowed;
    // Comes before verifyPin, so a malformed new PIN uses no try.
    if (!isValidPin(newPin)) return SimResult::BadNewPin;
    SimResult result = verifyPin(oldPin);
    if (result == SimResult::Ok) pin_ = newPin;
    return result;
}

}  // namespace modemsim
