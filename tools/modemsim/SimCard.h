// The simulated SIM: presence, PIN and PUK with their try counters, the PIN lock, the
// network personalisation lock, and the identity files (ICCID, IMSI, SPN, MSISDN).
#pragma once

#include <string>

#include "tools/modemsim/SimFileSystem.h"

namespace modemsim {

enum class SimState { Absent, Failure, PinRequired, PukRequired, NetworkPinRequired, Ready, Blocked };

enum class SimResult {
    Ok,
    WrongCode,   // the code did not match; a try was used
    NotAllowed,  // the operation does not apply in this state
    BadNewPin,   // the new PIN is not 4 to 8 digits
    WrongState,  // another code is wanted first
};

class SimCard {
  public:
    static constexpr int kPinTries = 3;
    static constexpr int kPukTries = 10;

    SimCard();

    void setPresent(bool present) { present_ = present; }
    void setFailed(bool failed) { failed_ = failed; }
    void setPin(std::string pin) { pin_ = std::move(pin); }
    void setPuk(std::string puk) { puk_ = std::move(puk); }
    void setPinTries(int tries);
    void setPukTries(int tries);
    void setLockEnabled(bool enabled) { lockEnabled_ = enabled; }
    void setNetworkLock(std::string code) { networkLock_ = std::move(code); }
    bool setImsi(const std::string& imsi);
    bool setIccid(const std::string& iccid);
    bool setMsisdn(const std::string& number);
    bool setSpn(const std::string& name, int displayCondition);

    // Starts a session as after power-up: the PIN and the network code must be given again.
    void powerOn();

    SimState state() const;
    int pinTries() const { return pinTries_; }
    int pukTries() const { return pukTries_; }
    bool lockEnabled() const { return lockEnabled_; }
    const std::string& imsi() const { return imsi_; }
    const std::string& iccid() const { return iccid_; }
    const std::string& msisdn() const { return msisdn_; }

    SimResult enterPin(const std::string& code);
    SimResult enterPuk(const std::string& puk, const std::string& newPin);
    SimResult setLock(bool enable, const std::string& pin);
    SimResult changePin(const std::string& oldPin, const std::string& newPin);

    // Whether the file may be read now (PIN-protected files need a verified PIN).
    bool canRead(const SimFile& file) const { return !file.needsPin || state() == SimState::Ready; }
    SimFileSystem& files() { return files_; }
    // State of the generic access channel (+CSIM): the selected file and the response waiting.
    std::string selectedPath = "3F00";
    std::string pendingResponse;

    const SimFileSystem& files() const { return files_; }

  private:
    SimResult verifyPin(const std::string& code);

    bool present_ = true;
    bool failed_ = false;
    std::string pin_ = "1234";
    std::string puk_ = "12345678";
    int pinTries_ = kPinTries;
    int pukTries_ = kPukTries;
    bool lockEnabled_ = false;
    bool pinVerified_ = false;
    std::string networkLock_;
    bool networkUnlocked_ = false;
    std::string imsi_;
    std::string iccid_;
    std::string msisdn_;
    SimFileSystem files_;
};

// Semi-octet (swapped nibble) form of a digit string, padded with F.
std::string swappedDigits(const std::string& digits);

}  // namespace modemsim
