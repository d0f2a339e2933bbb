#pragma once
// The system's authority on Linux desktops: polkit, asked through its
// checking program for the process that started the helper tool. The policy
// of the action decides: allowed in the active local session, an
// administrator's password elsewhere (asked by the session's agent).

#include <string>

#include "sysconfig/PrivExecAuthority.h"

namespace sysconfig {

inline constexpr const char* kPolkitCheckProgram = "/usr/bin/pkcheck";

class PolkitAuthority final : public PrivExecAuthority {
  public:
    // `checkProgram` is an absolute path, compiled into the tool.
    explicit PolkitAuthority(std::string checkProgram = kPolkitCheckProgram,
                             std::string action = kPrivExecChangeNetworkAction);

    // Runs the checking program with an empty environment, nothing on its
    // standard input and output, and - when this process can become root -
    // as root, so that the caller can't trace or signal it. It ends with
    // this process. Its exit status: 0 authorized; 1 not authorized, 2 no
    // agent could ask for the password: denied; 3 dismissed; anything else,
    // or a program that can't be run: unavailable.
    PrivExecVerdict check(const PrivExecCaller& caller) override;

  private:
    std::string checkProgram_;
    std::string action_;
};

}  // namespace sysconfig
