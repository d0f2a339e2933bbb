#pragma once
// An authority for tests: answers a set verdict and remembers whom it was
// asked about. Nobody is asked.

#include <vector>

#include "sysconfig/PrivExecAuthority.h"

namespace sysconfig {

class RecordingAuthority final : public PrivExecAuthority {
  public:
    explicit RecordingAuthority(PrivExecVerdict verdict = PrivExecVerdict::Authorized) : verdict_(verdict) {}

    PrivExecVerdict check(const PrivExecCaller& caller) override {
        asked_.push_back(caller);
        return verdict_;
    }

    void setVerdict(PrivExecVerdict verdict) { verdict_ = verdict; }
    const std::vector<PrivExecCaller>& asked() const { return asked_; }

  private:
    PrivExecVerdict verdict_;
    std::vector<PrivExecCaller> asked_;
};

}  // namespace sysconfig
